#include "viewer/ui/midi_export_dialog.h"

#include <QPushButton>

#include "converter/core/conversion.h"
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
  export_button_->setGeometry(width - 2 * (ButtonWidth + 16), top, ButtonWidth, ButtonHeight);
  cancel_button_->setGeometry(width - (ButtonWidth + 16), top, ButtonWidth, ButtonHeight);
  export_button_->setDefault(true);
  connect(export_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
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
  if (exec() != QDialog::Accepted) return;
  const converter::ConversionOptions chosen = options();
  settings.save_export_options(chosen);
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
