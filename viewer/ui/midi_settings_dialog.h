// TForm3, the MIDI settings window: program and velocity of the nine channels, the two drawing
// colours of each drawn-note channel, and the look-ahead of drawn-note playback.
//
// Program and velocity changes apply at once; a program change previews middle C on its channel
// for one second. The look-ahead applies when the window hides. While the window is shown,
// drawn-note playback is off (the drawing window's pen-MIDI switch is raised and restored).
#pragma once

#include <QColor>
#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

#include "viewer/session/session.h"

class QFrame;
class QSlider;
class QSpinBox;

namespace sonarod::viewer {

// The drawing window's pen-MIDI switch (PenMidiSwitch), as the settings window sees it.
struct PenMidiSwitchAccess {
  std::function<bool()> is_down;
  std::function<void(bool down)> set_down;
};

class TForm3 : public QDialog {
 public:
  // `palette`: the sixteen colours of the drawing window's colour grid, index 0..15.
  TForm3(Session& session, const std::array<QColor, 16>& palette, PenMidiSwitchAccess pen_midi,
         QWidget* parent = nullptr);

  // Handlers.
  void Form3Show();
  void Form3Hide();
  void ChangeMidiProgram(int channel);
  void ChangeMidiVol();
  void Timer1Timer();

  QSpinBox* SpinEdit[9];      // SpinEdit1..SpinEdit9: program of channel 0..8
  QSlider* TrackBar[9];       // TrackBar1..TrackBar9: velocity of channel 0..8
  QFrame* Panel[16];          // Panel1..Panel16: Panel(2k-1), Panel(2k) left of channel k's row
  QSpinBox* MidiDelaySpinEdit1;
  QTimer Timer1;              // ends the preview note
  int Tag = 0;                // -1 while the window sets its own controls

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Session& session_;
  PenMidiSwitchAccess pen_midi_;
  bool SavedPenMidi = false;
};

}  // namespace sonarod::viewer
