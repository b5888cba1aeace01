// The MIDI export dialog: the converter's choices (its own panel of controls) with the buttons
// "出力" (export) and "キャンセル". The main window shows it with the choices of the last export and
// stores the choices of an export the user confirms.
#pragma once

#include <QCoreApplication>
#include <QDialog>

#include "converter/core/options.h"

class QPushButton;

namespace sonarod::converter {
class ConversionOptionsPanel;
}

namespace sonarod::viewer {

class MidiExportDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(MidiExportDialog)

 public:
  explicit MidiExportDialog(QWidget* parent = nullptr);

  // Shows `options` in the controls.
  void show_options(const converter::ConversionOptions& options);
  // The options as the controls show them.
  converter::ConversionOptions options() const;

  converter::ConversionOptionsPanel* options_panel() const { return panel_; }
  QPushButton* export_button() const { return export_button_; }
  QPushButton* cancel_button() const { return cancel_button_; }

 private:
  converter::ConversionOptionsPanel* panel_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace sonarod::viewer
