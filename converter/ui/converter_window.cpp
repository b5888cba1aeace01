/*
 * Builds a fixed-size window around an options panel and runs the conversion from its Open
 * command. The panel holds the option values, and the window reads them or pushes changed ones
 * back through it. convert() is one straight run: options, input name, loading and check, output
 * name, writing, then a single message with the outcome. File dialogs and messages go through
 * dialogs_, so that run works the same with any implementation passed to the constructor.
 */
#include "converter/ui/converter_window.h"

#include <QFrame>
#include <QMenuBar>

#include "converter/core/conversion.h"
#include "platform/qt/qt_dialogs.h"

namespace sonarod::converter {
namespace {

constexpr const char* ProgramName = "sdw2mid";

}  // namespace

ConverterWindow::ConverterWindow(std::unique_ptr<platform::Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
  if (!dialogs_) dialogs_ = std::make_unique<platform::QtDialogs>(this);
  setObjectName("ConverterWindow");
  setWindowTitle(ProgramName);
  // Only the system menu (with its close command) in the title bar; the size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The separator below repeats the width 455, so the two must change together.
  setFixedSize(455, 499);
  QFont window_font;
  // The families are tried in order: the second is used where the first is not installed. The size
  // is in pixels, so the text does not grow with the screen's DPI inside the fixed window.
  window_font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
  window_font.setPixelSize(12);
  setFont(window_font);

  QMenu* file_menu = menuBar()->addMenu(tr("ファイル (&F)"));
  open_action_ = file_menu->addAction(tr("開く (&O)"));
  exit_action_ = file_menu->addAction(tr("終了 (&X)"));
  QMenu* help_menu = menuBar()->addMenu(tr("ヘルプ (&H)"));
  about_action_ = help_menu->addAction(tr("バージョン情報 (&A)"));

  auto* client = new QWidget(this);
  setCentralWidget(client);
  menu_separator_ = new QFrame(client);
  menu_separator_->setFrameShape(QFrame::HLine);
  menu_separator_->setFrameShadow(QFrame::Sunken);
  menu_separator_->setGeometry(0, 0, 455, 2);

  options_panel_ = new ConversionOptionsPanel(client);
  options_panel_->move(0, 0);
  // The panel was created after the line and also sits at (0, 0), so it would cover the line
  // without this.
  menu_separator_->raise();

  connect(open_action_, &QAction::triggered, this, &ConverterWindow::convert);
  connect(exit_action_, &QAction::triggered, this, &ConverterWindow::close);
  connect(about_action_, &QAction::triggered, this, &ConverterWindow::show_about);
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::choose_free_time() {
  options_panel_->choose_free_time();
}

void ConverterWindow::choose_metre_lines() {
  options_panel_->choose_metre_lines();
}

ConversionOptions ConverterWindow::current_options() const {
  return options_panel_->options();
}

std::optional<std::string> ConverterWindow::choose_input_file() {
  return dialogs_->open_file({start_file_, common::translated(DrawingFilter)});
}

std::optional<std::string> ConverterWindow::choose_output_file(const std::string& input) {
  return dialogs_->save_file({proposed_midi_name(input), output_filter()});
}

void ConverterWindow::convert() {
  // The options are taken before any dialog, as the window shows them when Open is chosen.
  ConversionOptions options = current_options();
  const std::optional<std::string> input = choose_input_file();
  if (!input) return;
  Drawing drawing;
  InputCheck check = load_for_conversion(*input, options, drawing);
  // A window still at its start choices takes the metre the drawing keeps, and shows it.
  if (check != InputCheck::Missing && check != InputCheck::Unreadable && options == ConversionOptions{} &&
      drawing.metre.kept()) {
    options = with_drawing_metre(options, drawing.metre);
    options_panel_->show_options(options);
    // The first result belongs to the options before the metre was taken over, so the drawing is
    // loaded and checked again with the new ones.
    check = load_for_conversion(*input, options, drawing);
  }
  if (check != InputCheck::Ready) {
    dialogs_->message(message_for(check));
    return;
  }
  const std::optional<std::string> output = choose_output_file(*input);
  if (!output) return;
  // Never over the drawing just read, nor over a FIFO or device. The chosen name's extension says
  // whether a MIDI file or a score is written.
  const OutputFormat format = format_of_name(*output).value_or(OutputFormat::Midi);
  // The && keeps write_output() from running unless the output passed its check. A refused name
  // and a failed write give the same message.
  const bool written = check_output(*input, *output) == OutputCheck::Writable &&
                       write_output(*output, format, *input, drawing, options);
  std::string message = written ? written_message(*output) : common::translated(MessageOutputFailed);
  // What was left out is mentioned only after a successful write, as a second line of the same
  // message.
  if (const std::string left_out = left_out_message(marks_left_out(drawing, options)); written && !left_out.empty())
    message += "\n" + left_out;
  dialogs_->message(message);
}

void ConverterWindow::show_about() {
  dialogs_->information(ProgramName,
                        tr("sdw2mid  Ver.0.90  by the SonaroD developers\n"
                           "\n"
                           "ユーザーガイド: SonaroD の ヘルプ(H) → サポートページ (S), または F1")
                            .toStdString());
}

}  // namespace sonarod::converter
