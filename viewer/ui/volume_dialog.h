// "音量": the balance between the recording and the notes (drawn and clicked), two sliders in per
// cent of each one's usual level (0..200 %, 100 % at first). A move applies at once: the recording's
// level to the player's stream, the notes' level to the synthesiser. The values are remembered with
// the playback settings when the window closes.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;

namespace sonarod::viewer {

class VolumeDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(VolumeDialog)

 public:
  // `recording_level` and `notes_level` receive each new level (1.0 at 100 %).
  VolumeDialog(std::function<void(float)> recording_level, std::function<void(float)> notes_level,
               QWidget* parent = nullptr);

  // Shows the volumes (per cent, kept to 0..200) and applies them.
  void set_volumes(int recording_percent, int notes_percent);
  int recording_volume() const;
  int notes_volume() const;

  QSlider* recording_slider() const { return recording_slider_; }
  QSlider* notes_slider() const { return notes_slider_; }
  QPushButton* close_button() const { return close_button_; }

 private:
  void apply();

  std::function<void(float)> recording_level_;
  std::function<void(float)> notes_level_;
  QSlider* recording_slider_ = nullptr;
  QSlider* notes_slider_ = nullptr;
  QLabel* recording_value_ = nullptr;
  QLabel* notes_value_ = nullptr;
  QPushButton* close_button_ = nullptr;
};

}  // namespace sonarod::viewer
