// The Playback menu: play or pause, play from here, the speed with the pitch kept, the pitch, the
// A–B loop, and the stretcher's engine. Each item names its key; the keys themselves are the
// window's (KeyCommands), so the menu and the keys do the same through the transport.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <functional>

class QAction;
class QMenuBar;

namespace sonarod::viewer {

class AudioPlayer;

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

  QAction* finer_action() const { return finer_action_; }
  QAction* faster_action() const { return faster_action_; }

 private:
  void choose_engine(bool finer);

  std::function<Transport&()> transport_;
  AudioPlayer& player_;
  QAction* finer_action_ = nullptr;
  QAction* faster_action_ = nullptr;
};

}  // namespace sonarod::viewer
