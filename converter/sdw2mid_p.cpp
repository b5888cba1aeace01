/*
 * Builds a fixed-size window by hand, at pixel positions and without layouts, and turns what its
 * controls show into a ConversionOptions. FormCreate sets the starting choices once the combo
 * boxes are filled, and the two radio buttons switch the metre controls on and off. Opening a file
 * goes from the options through the input dialog, the check of the drawing and the output dialog
 * to the writing, and ends early when no name is given or the check fails. Dialogs and messages go
 * through dialogs_, so another Dialogs implementation can replace the Qt one.
 */
#include "converter/sdw2mid_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>

#include "converter/colour_grid.h"
#include "converter/conversion.h"
#include "converter/midi_writer.h"
#include "converter/qt_dialogs.h"

namespace sonarod::converter {
namespace {

constexpr const char* AboutText =
    "sdw2mid  Ver.0.90  by the SonaroD developers\n"
    "\n"
    "User guide: SonaroD-guide.html, installed with SonaroD";

// No layout manages these labels, so each is sized to its text once, here, with the font it has at
// this moment. The parent owns the result.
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

// The read-only flag goes on the inner line edit, because on the spin box itself it would stop the
// arrows as well.
void SpinEdit::setTypingAllowed(bool allowed) { lineEdit()->setReadOnly(!allowed); }

bool SpinEdit::typingAllowed() const { return !lineEdit()->isReadOnly(); }

TForm1::TForm1(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
  // The default dialogs take this window as their parent, so they are made in the body, when the
  // QMainWindow part already exists.
  if (!dialogs_) dialogs_ = std::make_unique<QtDialogs>(this);
  setObjectName("Form1");
  setWindowTitle(QStringLiteral("sdw2mid"));
  // Only the system menu (with its close command) in the title bar; the size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(455, 499);
  // The font is set before any label is made: adjustSize in label() measures with the inherited
  // font, and a later change would leave the labels at their old size.
  QFont form_font;
  form_font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
  form_font.setPixelSize(12);
  setFont(form_font);

  QMenu* file_menu = menuBar()->addMenu(QString::fromUtf8("ファイル (&F)"));
  Open1 = file_menu->addAction(QString::fromUtf8("開く (&O)"));
  Exit1 = file_menu->addAction(QString::fromUtf8("終了 (&X)"));
  QMenu* help_menu = menuBar()->addMenu(QString::fromUtf8("ヘルプ (&H)"));
  About1 = help_menu->addAction(QString::fromUtf8("バージョン情報 (&A)"));

  auto* client = new QWidget(this);
  setCentralWidget(client);
  Bevel1 = new QFrame(client);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(0, 0, 455, 2);

  Label1 = label("タイムベース", client, 24, 22);
  TimeBaseComboBox = combo_box({"120", "240", "480", "960"}, client, QRect(112, 18, 80, 22));
  RhythmButton1 = new QRadioButton(QString::fromUtf8("拍子を無視する"), client);
  RhythmButton1->setGeometry(24, 56, 300, 20);
  // Both radio buttons have the same parent, so Qt keeps them exclusive: checking one unchecks the
  // other.
  RhythmButton1->setChecked(true);
  RhythmButton2 = new QRadioButton(QString::fromUtf8("拍子の情報を縦線で与える"), client);
  RhythmButton2->setGeometry(24, 80, 300, 20);

  GroupBox1 = new QGroupBox(client);
  GroupBox1->setGeometry(16, 104, 421, 300);
  RhythmComboBox1 = combo_box({"1", "2", "4", "8", "16"}, GroupBox1, QRect(24, 24, 52, 22));
  Label2 = label("分の", GroupBox1, 82, 28);
  SpinEdit1 = new SpinEdit(GroupBox1);
  SpinEdit1->setRange(1, 16);
  SpinEdit1->setValue(4);
  SpinEdit1->setTypingAllowed(false);
  SpinEdit1->setGeometry(110, 24, 52, 22);
  Label3 = label("拍子", GroupBox1, 168, 28);

  ColorGrid1 = new ColorGrid(GroupBox1);
  ColorGrid1->setGeometry(24, 68, 160, 40);
  Label4 = label("色の縦線を", GroupBox1, 192, 80);
  RhythmComboBox2 = combo_box({QString::fromUtf8("１拍子"), QString::fromUtf8("１小節")}, GroupBox1,
                              QRect(262, 76, 80, 22));
  Label5 = label("とする", GroupBox1, 348, 80);

  CheckBox1 = new QCheckBox(QString::fromUtf8("途中でテンポを変更する"), GroupBox1);
  CheckBox1->setGeometry(24, 128, 300, 20);
  ColorGrid2 = new ColorGrid(GroupBox1);
  ColorGrid2->setGeometry(24, 156, 160, 40);
  Label6 = label("色の縦線を境にテンポを変更する", GroupBox1, 192, 168);

  Label7 = label("クォンタイズ", GroupBox1, 24, 224);
  Label8 = label("tick を", GroupBox1, 24, 252);
  QuantizeSpinEdit = new SpinEdit(GroupBox1);
  QuantizeSpinEdit->setRange(1, 960);
  QuantizeSpinEdit->setValue(1);
  QuantizeSpinEdit->setTypingAllowed(true);
  QuantizeSpinEdit->setGeometry(72, 248, 64, 22);
  Label9 = label("の倍数にそろえる", GroupBox1, 142, 252);

  // Matches the button checked above. setChecked does not emit clicked, so the slots connected
  // below are no help for the starting state.
  set_metre_controls_enabled(false);

  connect(RhythmButton1, &QRadioButton::clicked, this, &TForm1::RhythmButton1Click);
  connect(RhythmButton2, &QRadioButton::clicked, this, &TForm1::RhythmButton2Click);
  connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
  FormCreate();
}

// dialogs_ is destroyed before the QMainWindow part, so dialogs that refer to this window go while
// it still exists.
TForm1::~TForm1() = default;

// Must run after the combo boxes have their items, since an index needs an item behind it.
void TForm1::FormCreate() {
  TimeBaseComboBox->setCurrentIndex(2);  // 480
  RhythmComboBox1->setCurrentIndex(2);   // 4: with SpinEdit1 at 4 the metre is 4/4
  RhythmComboBox2->setCurrentIndex(1);   // one bar per line
}

// A disabled control keeps its value, so switching between the modes loses none of the choices.
void TForm1::set_metre_controls_enabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{RhythmComboBox1, RhythmComboBox2, ColorGrid1, ColorGrid2,
                                                          SpinEdit1, QuantizeSpinEdit, CheckBox1}) {
    control->setEnabled(enabled);
  }
}

void TForm1::RhythmButton1Click() { set_metre_controls_enabled(false); }

void TForm1::RhythmButton2Click() { set_metre_controls_enabled(true); }

ConversionOptions TForm1::current_options() const {
  ConversionOptions options;
  // The items double from 120, so the index serves as the shift: index 2 gives 120 << 2 = 480. A
  // change to the list must keep this order.
  options.time_base = 120 << TimeBaseComboBox->currentIndex();
  options.metre_mode = RhythmButton2->isChecked();
  // The list holds the powers of two in order, so the index is the exponent: item "8" has index 3,
  // and 1 << 3 = 8.
  options.denominator_power = RhythmComboBox1->currentIndex();
  options.numerator = SpinEdit1->value();
  options.line_unit = RhythmComboBox2->currentIndex() == 0 ? LineUnit::Beat : LineUnit::Bar;
  // Grid cells count from 0 but colour codes from 1: cell 0 gives code 1, cell 15 gives code 16.
  options.rhythm_colour = std::uint8_t(ColorGrid1->ForegroundIndex() + 1);
  options.tempo_changes = CheckBox1->isChecked();
  options.tempo_colour = std::uint8_t(ColorGrid2->ForegroundIndex() + 1);
  options.quantize = QuantizeSpinEdit->value();
  return options;
}

void TForm1::Open1Click() {
  // The options are taken before any dialog, as the window shows them when Open is chosen.
  const ConversionOptions options = current_options();
  const std::optional<std::string> input = dialogs_->open_file_name(DrawingFilter);
  if (!input) return;
  Drawing drawing;
  // The drawing is loaded and checked before an output name is asked for, so an unsuitable one is
  // reported without a second dialog.
  const InputCheck check = load_for_conversion(*input, options, drawing);
  if (check != InputCheck::Ready) {
    dialogs_->show_message(message_for(check));
    return;
  }
  const std::optional<std::string> output = dialogs_->save_file_name(MidiFilter, proposed_midi_name(*input));
  if (!output) return;
  dialogs_->show_message(write_midi(*output, drawing, options) ? MessageWritten : MessageOutputFailed);
}

void TForm1::Exit1Click() { close(); }

void TForm1::About1Click() { dialogs_->show_information(AboutText); }

}  // namespace sonarod::converter
