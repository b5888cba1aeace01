// The MIDI export dialog: the converter's choices (its own panel of controls) with the buttons
// "出力" (export) and "キャンセル". export_drawing shows it with the choices of the last export, stores
// the choices of an export the user confirms, asks for the MIDI file and writes it.
#pragma once

#include <QCoreApplication>
#include <QDialog>

#include "converter/core/options.h"
#include "platform/files/dialogs.h"

class QLabel;
class QPushButton;

namespace sonarod::converter {
class ConversionOptionsPanel;
}

namespace sonarod::viewer {

class Session;
class SettingsBinder;

class MidiExportDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(MidiExportDialog)

 public:
  explicit MidiExportDialog(QWidget* parent = nullptr);

  // Shows `options` in the controls.
  void show_options(const converter::ConversionOptions& options);
  // While shown for `session`, the line beside the buttons says how many marks the options on screen
  // leave out (outside the first and last rhythm lines), again at every change of those options.
  void show_left_out_for(const Session* session);
  // The options as the controls show them.
  converter::ConversionOptions options() const;

  // ファイル → "MIDI出力 (&M)...": the dialog with the choices of `settings` (those of the last
  // confirmed export), then the MIDI file to write (proposed: the drawing's name with .mid), then
  // the drawing on screen, saved or not, converted with the converter's core; its message is shown.
  // Nothing while no recording is open.
  void export_drawing(Session& session, SettingsBinder& settings, platform::Dialogs& dialogs);

  converter::ConversionOptionsPanel* options_panel() const { return panel_; }
  QPushButton* export_button() const { return export_button_; }
  QPushButton* cancel_button() const { return cancel_button_; }
  QLabel* left_out_label() const { return left_out_label_; }

 private:
  converter::ConversionOptionsPanel* panel_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QLabel* left_out_label_ = nullptr;
  const Session* left_out_session_ = nullptr;

  void update_left_out();
};

}  // namespace sonarod::viewer
