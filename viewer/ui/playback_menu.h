// The Playback menu: play or pause, play from here, the speed with the pitch kept, the pitch, the
// A–B loop, the stretcher's engine, and the volumes of the recording and the notes (VolumeDialog). Each item names its key; the keys themselves are the
// window's (KeyCommands), so the menu and the keys do the same through the transport.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <functional>

class QAction;
class QMenuBar;

namespace sonarod::viewer {

class AudioPlayer;
class VolumeDialog;

class Transport;
struct ViewerSettings;

class PlaybackMenu : public QObject {
  Q_DECLARE_TR_FUNCTIONS(PlaybackMenu)

 public:
  // Adds the menu to `menu_bar`; its items act on the transport `transport` returns (made after
  // the menus) and set the stretcher's engine of `player`.
  PlaybackMenu(QMenuBar& menu_bar, std::function<Transport&()> transport, AudioPlayer& player);

  void apply_settings(const ViewerSettings& settings);
  void store_settings(ViewerSettings& settings) const;

  // Where the notes' level goes (the window's MIDI output, when it has one).
  void set_notes_level_target(std::function<void(float)> target);
  // The notes' level now (1.0 at 100 %), for a MIDI output opened later.
  float notes_level() const;
  VolumeDialog* volume_dialog() const { return volume_dialog_; }
  QAction* volume_action() const { return volume_action_; }

  QAction* finer_action() const { return finer_action_; }
  QAction* faster_action() const { return faster_action_; }

 private:
  void choose_engine(bool finer);

  std::function<Transport&()> transport_;
  AudioPlayer& player_;
  QAction* finer_action_ = nullptr;
  QAction* faster_action_ = nullptr;
  QAction* volume_action_ = nullptr;
  VolumeDialog* volume_dialog_ = nullptr;
  std::function<void(float)> notes_level_target_;
};

}  // namespace sonarod::viewer
