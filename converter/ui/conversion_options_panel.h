// The conversion's choices as controls: time base, free time or metre from vertical lines, the
// time signature, the colour of the beat or bar lines and whether one line is a beat or a bar, tempo
// changes at lines of another colour, quantising. The converter's window shows it under its menu;
// the viewer's MIDI export dialog shows the same panel.
#pragma once

#include <QCoreApplication>
#include <QSpinBox>
#include <QWidget>

#include "converter/core/options.h"

class QCheckBox;
class QComboBox;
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

class ConversionOptionsPanel : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(ConversionOptionsPanel)

 public:
  // Width and height of the panel, pixels.
  static constexpr int Width = 455;
  static constexpr int Height = 420;

  explicit ConversionOptionsPanel(QWidget* parent = nullptr);

  // The options as the controls show them now.
  ConversionOptions options() const;
  // Shows `options` (each value out of its range keeps the control as it is); the metre controls
  // are enabled in metre mode.
  void show_options(const ConversionOptions& options);
  // The start state: free time, 480, 4/4, one bar per line, both colours code 1, quantising 1.
  void show_start_options();

  // The free-time mode: the metre controls are disabled.
  void choose_free_time();
  // The metre mode: the vertical lines give the beats or bars; the metre controls are enabled.
  void choose_metre_lines();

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

 private:
  void set_metre_controls_enabled(bool enabled);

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
