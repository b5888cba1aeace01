/*
 * Builds a fixed-size window around the converter's option panel and carries one export through
 * from the choices to the written file. The panel holds the choices: options() reads them back
 * from it, both for the line beside the buttons and for the conversion. That line is worked out
 * against a session borrowed while the dialog runs, and signals from the panel refresh it. Without
 * a session it stays empty and hidden.
 */
#include "viewer/ui/midi_export_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "converter/core/conversion.h"
#include "common/ui/colour_grid.h"
#include "converter/ui/conversion_options_panel.h"
#include "viewer/editing/midi_export.h"
#include "viewer/session/session.h"
#include "viewer/ui/settings_binder.h"

namespace sonarod::viewer {
namespace {

constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int ButtonRowHeight = 44;

}  // namespace

MidiExportDialog::MidiExportDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("MIDI出力"));
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  panel_ = new converter::ConversionOptionsPanel(this);
  panel_->move(0, 0);
  const int width = converter::ConversionOptionsPanel::Width;
  const int height = converter::ConversionOptionsPanel::Height;
  setFixedSize(width, height + ButtonRowHeight);
  export_button_ = new QPushButton(tr("出力"), this);
  cancel_button_ = new QPushButton(tr("キャンセル"), this);
  const int top = height + (ButtonRowHeight - ButtonHeight) / 2;
  // Each button takes its width plus 16 pixels, counted from the right edge: export starts at
  // width - 208 and cancel at width - 104, which leaves 16 pixels between them and 16 at the edge.
  export_button_->setGeometry(width - 2 * (ButtonWidth + 16), top, ButtonWidth, ButtonHeight);
  cancel_button_->setGeometry(width - (ButtonWidth + 16), top, ButtonWidth, ButtonHeight);
  export_button_->setDefault(true);
  connect(export_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);

  // Left of the buttons: the marks the chosen options leave out, hidden while there are none.
  left_out_label_ = new QLabel(this);
  left_out_label_->setObjectName("left_out_label");
  left_out_label_->setWordWrap(true);
  // Starting at 12 with a width of the export button's x - 20, the label ends 8 pixels before that
  // button, so the button must be placed first.
  left_out_label_->setGeometry(12, height + 2, export_button_->x() - 20, ButtonRowHeight - 4);
  left_out_label_->hide();
  // The first and last rhythm lines follow the mode, the rhythm colour and the tempo lines.
  connect(panel_->metre_lines_button(), &QRadioButton::toggled, this, [this] { update_left_out(); });
  connect(panel_->rhythm_colour_grid(), &common::ColourGrid::foreground_changed, this, [this] { update_left_out(); });
  connect(panel_->tempo_changes_check(), &QCheckBox::toggled, this, [this] { update_left_out(); });
  connect(panel_->tempo_colour_grid(), &common::ColourGrid::foreground_changed, this, [this] { update_left_out(); });
}

// The pointer is borrowed, not owned: pass null before the session goes away, because a later
// change in the panel would read through it.
void MidiExportDialog::show_left_out_for(const Session* session) {
  left_out_session_ = session;
  update_left_out();
}

void MidiExportDialog::update_left_out() {
  const std::string text = left_out_session_ ? midi_export_left_out(*left_out_session_, options()) : std::string();
  left_out_label_->setText(QString::fromStdString(text));
  left_out_label_->setVisible(!text.empty());
}

void MidiExportDialog::show_options(const converter::ConversionOptions& options) {
  panel_->show_options(options);
}

converter::ConversionOptions MidiExportDialog::options() const {
  return panel_->options();
}

void MidiExportDialog::export_drawing(Session& session, SettingsBinder& settings, platform::Dialogs& dialogs) {
  if (session.playback == PlaybackState::NoFile) return;
  // The remembered choices, with the metre the drawing keeps for its lines over them.
  show_options(converter::with_drawing_metre(settings.export_options(), session.drawing_metre));
  show_left_out_for(&session);
  // exec() runs its own event loop, so the panel's signals keep updating the line until the dialog
  // closes. The session is let go right after, whatever the answer.
  const int answer = exec();
  show_left_out_for(nullptr);
  if (answer != QDialog::Accepted) return;
  const converter::ConversionOptions chosen = options();
  // Stored before the refusal check and the file dialog, so confirmed choices are remembered even
  // when the export is refused or no file is chosen.
  settings.save_export_options(chosen);
  // An empty text means the export may go ahead.
  if (const std::string refusal = midi_export_refusal(session, chosen); !refusal.empty()) {
    dialogs.message(refusal);
    return;
  }
  const std::optional<std::string> path =
      dialogs.save_file({converter::proposed_midi_name(session.recording.drawing_path), converter::output_filter()});
  if (!path) return;
  dialogs.message(export_midi(session, *path, chosen));
}

}  // namespace sonarod::viewer
