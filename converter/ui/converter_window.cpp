#include "converter/ui/converter_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>

#include "common/palette.h"
#include "common/ui/colour_grid.h"
#include "converter/core/conversion.h"
#include "converter/core/midi_writer.h"
#include "platform/qt_dialogs.h"

namespace sonarod::converter {
namespace {

constexpr const char* ProgramName = "sdw2mid";
constexpr const char* AboutText =
    "sdw2mid  Ver.0.90  by the SonaroD developers\n"
    "\n"
    "User guide: SonaroD-guide.html, installed with SonaroD";

QLabel* label(const char* text, QWidget* parent, int x, int y) {
  auto* result = new QLabel(QString::fromUtf8(text), parent);
  result->move(x, y);
  result->adjustSize();
  return result;
}

QComboBox* combo_box(const QStringList& items, QWidget* parent, const QRect& geometry) {
  auto* result = new QComboBox(parent);  // not editable: only its items can be chosen
  result->addItems(items);
  result->setGeometry(geometry);
  return result;
}

}  // namespace

void StepSpinBox::set_typing_allowed(bool allowed) {
  lineEdit()->setReadOnly(!allowed);
}

bool StepSpinBox::typing_allowed() const {
  return !lineEdit()->isReadOnly();
}

ConverterWindow::ConverterWindow(std::unique_ptr<platform::Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
  if (!dialogs_) dialogs_ = std::make_unique<platform::QtDialogs>(this);
  setObjectName("ConverterWindow");
  setWindowTitle(ProgramName);
  // Only the system menu (with its close command) in the title bar; the size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(455, 499);
  QFont window_font;
  window_font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
  window_font.setPixelSize(12);
  setFont(window_font);

  QMenu* file_menu = menuBar()->addMenu(QString::fromUtf8("ファイル (&F)"));
  open_action_ = file_menu->addAction(QString::fromUtf8("開く (&O)"));
  exit_action_ = file_menu->addAction(QString::fromUtf8("終了 (&X)"));
  QMenu* help_menu = menuBar()->addMenu(QString::fromUtf8("ヘルプ (&H)"));
  about_action_ = help_menu->addAction(QString::fromUtf8("バージョン情報 (&A)"));

  auto* client = new QWidget(this);
  setCentralWidget(client);
  menu_separator_ = new QFrame(client);
  menu_separator_->setFrameShape(QFrame::HLine);
  menu_separator_->setFrameShadow(QFrame::Sunken);
  menu_separator_->setGeometry(0, 0, 455, 2);

  time_base_label_ = label("タイムベース", client, 24, 22);
  time_base_box_ = combo_box({"120", "240", "480", "960"}, client, QRect(112, 18, 80, 22));
  free_time_button_ = new QRadioButton(QString::fromUtf8("拍子を無視する"), client);
  free_time_button_->setGeometry(24, 56, 300, 20);
  free_time_button_->setChecked(true);
  metre_lines_button_ = new QRadioButton(QString::fromUtf8("拍子の情報を縦線で与える"), client);
  metre_lines_button_->setGeometry(24, 80, 300, 20);

  metre_group_ = new QGroupBox(client);
  metre_group_->setGeometry(16, 104, 421, 300);
  denominator_box_ = combo_box({"1", "2", "4", "8", "16"}, metre_group_, QRect(24, 24, 52, 22));
  denominator_label_ = label("分の", metre_group_, 82, 28);
  numerator_spin_ = new StepSpinBox(metre_group_);
  numerator_spin_->setRange(1, 16);
  numerator_spin_->setValue(4);
  numerator_spin_->set_typing_allowed(false);
  numerator_spin_->setGeometry(110, 24, 52, 22);
  metre_label_ = label("拍子", metre_group_, 168, 28);

  rhythm_colour_grid_ = new common::ColourGrid(metre_group_);
  rhythm_colour_grid_->set_arrow_keys_allowed(true);
  rhythm_colour_grid_->setGeometry(24, 68, 160, 40);
  rhythm_colour_label_ = label("色の縦線を", metre_group_, 192, 80);
  line_unit_box_ = combo_box({QString::fromUtf8("１拍子"), QString::fromUtf8("１小節")}, metre_group_,
                             QRect(262, 76, 80, 22));
  line_unit_label_ = label("とする", metre_group_, 348, 80);

  tempo_changes_check_ = new QCheckBox(QString::fromUtf8("途中でテンポを変更する"), metre_group_);
  tempo_changes_check_->setGeometry(24, 128, 300, 20);
  tempo_colour_grid_ = new common::ColourGrid(metre_group_);
  tempo_colour_grid_->set_arrow_keys_allowed(true);
  tempo_colour_grid_->setGeometry(24, 156, 160, 40);
  tempo_colour_label_ = label("色の縦線を境にテンポを変更する", metre_group_, 192, 168);

  quantize_label_ = label("クォンタイズ", metre_group_, 24, 224);
  quantize_ticks_label_ = label("tick を", metre_group_, 24, 252);
  quantize_spin_ = new StepSpinBox(metre_group_);
  quantize_spin_->setRange(1, 960);
  quantize_spin_->setValue(1);
  quantize_spin_->set_typing_allowed(true);
  quantize_spin_->setGeometry(72, 248, 64, 22);
  quantize_multiple_label_ = label("の倍数にそろえる", metre_group_, 142, 252);

  set_metre_controls_enabled(false);

  connect(free_time_button_, &QRadioButton::clicked, this, &ConverterWindow::choose_free_time);
  connect(metre_lines_button_, &QRadioButton::clicked, this, &ConverterWindow::choose_metre_lines);
  connect(open_action_, &QAction::triggered, this, &ConverterWindow::convert);
  connect(exit_action_, &QAction::triggered, this, &ConverterWindow::close);
  connect(about_action_, &QAction::triggered, this, &ConverterWindow::show_about);
  show_start_options();
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::show_start_options() {
  time_base_box_->setCurrentIndex(2);    // 480 ticks per quarter note
  denominator_box_->setCurrentIndex(2);  // 4: with the numerator at 4 the metre is 4/4
  line_unit_box_->setCurrentIndex(1);    // one bar per line
}

void ConverterWindow::set_metre_controls_enabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           denominator_box_, line_unit_box_, rhythm_colour_grid_, tempo_colour_grid_, numerator_spin_,
           quantize_spin_, tempo_changes_check_}) {
    control->setEnabled(enabled);
  }
}

void ConverterWindow::choose_free_time() {
  set_metre_controls_enabled(false);
}

void ConverterWindow::choose_metre_lines() {
  set_metre_controls_enabled(true);
}

ConversionOptions ConverterWindow::current_options() const {
  ConversionOptions options;
  options.time_base = 120 << time_base_box_->currentIndex();
  options.metre_mode = metre_lines_button_->isChecked();
  options.denominator_power = denominator_box_->currentIndex();
  options.numerator = numerator_spin_->value();
  options.line_unit = line_unit_box_->currentIndex() == 0 ? LineUnit::Beat : LineUnit::Bar;
  options.rhythm_colour = common::colour_code_of_grid_cell(rhythm_colour_grid_->foreground_index());
  options.tempo_changes = tempo_changes_check_->isChecked();
  options.tempo_colour = common::colour_code_of_grid_cell(tempo_colour_grid_->foreground_index());
  options.quantize = quantize_spin_->value();
  return options;
}

std::optional<std::string> ConverterWindow::choose_input_file() {
  return dialogs_->open_file({"", DrawingFilter});
}

std::optional<std::string> ConverterWindow::choose_output_file(const std::string& input) {
  return dialogs_->save_file({proposed_midi_name(input), MidiFilter});
}

void ConverterWindow::convert() {
  // The options are taken before any dialog, as the window shows them when Open is chosen.
  const ConversionOptions options = current_options();
  const std::optional<std::string> input = choose_input_file();
  if (!input) return;
  Drawing drawing;
  const InputCheck check = load_for_conversion(*input, options, drawing);
  if (check != InputCheck::Ready) {
    dialogs_->message(message_for(check));
    return;
  }
  const std::optional<std::string> output = choose_output_file(*input);
  if (!output) return;
  // Never over the drawing just read, nor over a FIFO or device.
  const bool written = check_output(*input, *output) == OutputCheck::Writable && write_midi(*output, drawing, options);
  dialogs_->message(written ? MessageWritten : MessageOutputFailed);
}

void ConverterWindow::show_about() {
  dialogs_->information(ProgramName, AboutText);
}

}  // namespace sonarod::converter
