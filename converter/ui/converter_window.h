// The converter's window: the options of the conversion and the File and Help menus. Open converts
// a chosen drawing file into a MIDI file and reports the result in a message box.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "converter/core/options.h"
#include "converter/ui/conversion_options_panel.h"
#include "platform/files/dialogs.h"

class QAction;
class QFrame;

namespace sonarod::converter {

class ConverterWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `dialogs` shows the file dialogs and messages; null shows them with Qt on this window.
  explicit ConverterWindow(std::unique_ptr<platform::Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
  ~ConverterWindow() override;

  // The options as the controls show them now.
  ConversionOptions current_options() const;

  // --- The controls, for the code that drives the window (tests) ------------------------------------
  QAction* open_action() const { return open_action_; }
  QAction* exit_action() const { return exit_action_; }
  QAction* about_action() const { return about_action_; }
  ConversionOptionsPanel* options_panel() const { return options_panel_; }
  QComboBox* time_base_box() const { return options_panel_->time_base_box(); }
  QRadioButton* free_time_button() const { return options_panel_->free_time_button(); }
  QRadioButton* metre_lines_button() const { return options_panel_->metre_lines_button(); }
  QComboBox* denominator_box() const { return options_panel_->denominator_box(); }
  QLabel* denominator_label() const { return options_panel_->denominator_label(); }
  StepSpinBox* numerator_spin() const { return options_panel_->numerator_spin(); }
  common::ColourGrid* rhythm_colour_grid() const { return options_panel_->rhythm_colour_grid(); }
  QComboBox* line_unit_box() const { return options_panel_->line_unit_box(); }
  QCheckBox* tempo_changes_check() const { return options_panel_->tempo_changes_check(); }
  common::ColourGrid* tempo_colour_grid() const { return options_panel_->tempo_colour_grid(); }
  QLabel* tempo_colour_label() const { return options_panel_->tempo_colour_label(); }
  StepSpinBox* quantize_spin() const { return options_panel_->quantize_spin(); }

 public slots:
  // The Open command: asks for a drawing file, checks it, asks for the MIDI file to write and
  // converts with the options shown when the command was chosen. Each outcome is reported in a
  // message box; cancelling either dialog ends the command quietly.
  void convert();
  // The free-time mode: the metre controls are disabled.
  void choose_free_time();
  // The metre mode: the vertical lines give the beats or bars; the metre controls are enabled.
  void choose_metre_lines();
  // The About box.
  void show_about();

 public:
  // The drawing file the open dialog starts on (chosen, in its folder), as when the program was
  // started on that file from the file manager (`sdw2mid --window FILE`); empty: no file.
  void set_start_file(const std::string& path) { start_file_ = path; }

 private:
  std::optional<std::string> choose_input_file();
  std::optional<std::string> choose_output_file(const std::string& input);

  std::unique_ptr<platform::Dialogs> dialogs_;
  std::string start_file_;

  // File and Help menus.
  QAction* open_action_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* about_action_ = nullptr;
  // The sunken line under the menu bar.
  QFrame* menu_separator_ = nullptr;
  // The options of the conversion, under the line.
  ConversionOptionsPanel* options_panel_ = nullptr;
};

}  // namespace sonarod::converter
