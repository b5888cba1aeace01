// The converter's window: the options of the conversion and the File and Help menus. Open converts
// a chosen drawing file into a MIDI file and reports the result in a message box.
#pragma once

#include <QMainWindow>
#include <QSpinBox>
#include <memory>
#include <optional>
#include <string>

#include "converter/core/options.h"
#include "platform/dialogs.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace sonarod::common {
class ColourGrid;
}

namespace sonarod::converter {

// A spin box whose text can be made read-only while its arrows still step the value.
class StepSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  void set_typing_allowed(bool allowed);
  bool typing_allowed() const;
};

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
  QComboBox* time_base_box() const { return time_base_box_; }
  QRadioButton* free_time_button() const { return free_time_button_; }
  QRadioButton* metre_lines_button() const { return metre_lines_button_; }
  QComboBox* denominator_box() const { return denominator_box_; }
  QLabel* denominator_label() const { return denominator_label_; }
  StepSpinBox* numerator_spin() const { return numerator_spin_; }
  common::ColourGrid* rhythm_colour_grid() const { return rhythm_colour_grid_; }
  QComboBox* line_unit_box() const { return line_unit_box_; }
  QCheckBox* tempo_changes_check() const { return tempo_changes_check_; }
  common::ColourGrid* tempo_colour_grid() const { return tempo_colour_grid_; }
  QLabel* tempo_colour_label() const { return tempo_colour_label_; }
  StepSpinBox* quantize_spin() const { return quantize_spin_; }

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

 private:
  void show_start_options();
  void set_metre_controls_enabled(bool enabled);
  std::optional<std::string> choose_input_file();
  std::optional<std::string> choose_output_file(const std::string& input);

  std::unique_ptr<platform::Dialogs> dialogs_;

  // File and Help menus.
  QAction* open_action_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* about_action_ = nullptr;
  // The sunken line under the menu bar.
  QFrame* menu_separator_ = nullptr;
  // Ticks per quarter note: 120, 240, 480 or 960.
  QLabel* time_base_label_ = nullptr;
  QComboBox* time_base_box_ = nullptr;
  // The two modes: free time (the metre is ignored) or metre given by vertical lines.
  QRadioButton* free_time_button_ = nullptr;
  QRadioButton* metre_lines_button_ = nullptr;
  // The metre mode's options.
  QGroupBox* metre_group_ = nullptr;
  QComboBox* denominator_box_ = nullptr;  // 1, 2, 4, 8 or 16
  QLabel* denominator_label_ = nullptr;
  StepSpinBox* numerator_spin_ = nullptr;  // beats of a bar, 1..16
  QLabel* metre_label_ = nullptr;
  common::ColourGrid* rhythm_colour_grid_ = nullptr;  // the colour of the beat or bar lines
  QLabel* rhythm_colour_label_ = nullptr;
  QComboBox* line_unit_box_ = nullptr;  // one line is a beat or a bar
  QLabel* line_unit_label_ = nullptr;
  QCheckBox* tempo_changes_check_ = nullptr;
  common::ColourGrid* tempo_colour_grid_ = nullptr;  // the colour of the lines that start a new tempo
  QLabel* tempo_colour_label_ = nullptr;
  QLabel* quantize_label_ = nullptr;
  QLabel* quantize_ticks_label_ = nullptr;
  StepSpinBox* quantize_spin_ = nullptr;  // ticks, 1..960
  QLabel* quantize_multiple_label_ = nullptr;
};

}  // namespace sonarod::converter
