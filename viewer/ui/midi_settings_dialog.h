// The MIDI settings dialog: program (with its General MIDI instrument name) and velocity of the
// nine channels, the two drawing colours of each drawn-note channel, and the look-ahead of
// drawn-note playback.
//
// Program and velocity changes apply at once; a program change previews middle C on its channel
// for one second. The look-ahead applies when the dialog hides. While the dialog is shown,
// drawn-note playback is off (the drawing tool's pen-MIDI switch is raised and restored).
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

#include "viewer/session/session.h"

class QFrame;
class QLabel;
class QSlider;
class QPushButton;
class QSpinBox;

namespace sonarod::viewer {

// The drawing tool's pen-MIDI switch, as the settings dialog sees it.
struct PenMidiSwitchAccess {
  std::function<bool()> is_down;
  std::function<void(bool down)> set_down;
};

class MidiSettingsDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(MidiSettingsDialog)

 public:
  // `palette`: the sixteen colours of the drawing tool's colour grid, index 0..15.
  MidiSettingsDialog(Session& session, const std::array<QColor, 16>& palette, PenMidiSwitchAccess pen_midi,
                     QWidget* parent = nullptr);

  // The program (0..127) of channel 0..8.
  QSpinBox* program_spin_box(int channel) const { return program_spin_boxes_[std::size_t(channel)]; }
  // The instrument name shown beside the program of channel 0..8.
  QLabel* program_name(int channel) const { return program_names_[std::size_t(channel)]; }
  // The velocity (0..127) of channel 0..8.
  QSlider* velocity_slider(int channel) const { return velocity_sliders_[std::size_t(channel)]; }
  // The swatches left of the drawn-note channels' rows: 2k and 2k + 1 beside channel k + 1 show
  // the grid colours k and k + 8.
  QFrame* colour_swatch(int index) const { return colour_swatches_[std::size_t(index)]; }
  // The look-ahead of drawn-note playback, in frames (0..30).
  QSpinBox* look_ahead_spin_box() const { return look_ahead_spin_box_; }
  QPushButton* close_button() const { return close_button_; }
  // Ends the preview note one second after the first program change.
  const QTimer& preview_timer() const { return preview_timer_; }

  // The preview's second is over: the note stops.
  void end_preview();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void take_session_values();
  void apply_on_hiding();
  void change_program(int channel);
  void change_velocities();

  Session& session_;
  PenMidiSwitchAccess pen_midi_;
  bool pen_midi_before_showing_ = false;
  std::array<QSpinBox*, 9> program_spin_boxes_{};
  std::array<QLabel*, 9> program_names_{};  // the General MIDI name of each program
  std::array<QSlider*, 9> velocity_sliders_{};
  std::array<QFrame*, 16> colour_swatches_{};
  QSpinBox* look_ahead_spin_box_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QTimer preview_timer_;
};

}  // namespace sonarod::viewer
