// The settings file SonaroD.ini as the window uses it: read once at start and kept, handed to the
// parts that take settings (the View and Playback menus, the transport bar, the session), gathered
// from them again for "設定を保存 (&S)", and written back on that command, for the playback settings
// at close (when they changed), for the MIDI export's confirmed choices and for the list of recent
// files. Each write changes the kept file and saves it whole, so one write never undoes another.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "converter/core/options.h"
#include "viewer/settings/ini_file.h"
#include "viewer/settings/settings_file.h"

namespace sonarod::viewer {

class PlaybackMenu;
class Session;
class TransportBar;
class ViewMenu;

// The parts of the window that take settings at start and give them back for saving.
struct SettingsParts {
  ViewMenu& view_menu;
  PlaybackMenu& playback_menu;
  TransportBar& transport_bar;
  Session& session;
};

// The window's outer width and place when it is neither maximised nor full screen, and whether it
// is maximised.
struct WindowPlace {
  int width_px = 804;
  int left_px = 0;
  int top_px = 0;
  bool maximized = false;
};

class SettingsBinder {
 public:
  // Reads the file at `path` (a missing or unreadable one reads as empty).
  explicit SettingsBinder(std::string path);

  const IniFile& file() const { return file_; }
  // [View] Language, as written; empty when there is none.
  std::string language() const;
  // [MIDI] Port: "client:port", or empty for the embedded synthesiser.
  std::string midi_port() const;

  // At start: the file's settings over `defaults`, the window's place fitted to the screen area
  // `screen` gives when the file stores a place, handed to the parts and the session (the MIDI
  // values and the row height brought into range). Returns them for the window's own use.
  ViewerSettings apply_at_start(const ViewerSettings& defaults, const std::function<ScreenArea()>& screen,
                                const SettingsParts& parts);

  // "設定を保存 (&S)": everything the parts and the session show now, the open dialog's folder and
  // the window's place.
  void save_all(const SettingsParts& parts, const std::string& default_folder, const WindowPlace& place);
  // At close: speed, pitch and the engine, when they changed since start (or the last such write).
  void save_playback_at_close(const SettingsParts& parts);

  // The MIDI export's choices ([MidiExport]); saved each time the user confirms an export.
  converter::ConversionOptions export_options() const;
  void save_export_options(const converter::ConversionOptions& options);

  // The list of recent files ([Recent]): as listed, and without the files that are gone.
  std::vector<std::string> listed_recent_files() const;
  std::vector<std::string> recent_files() const;
  void save_recent_files(const std::vector<std::string>& paths);

 private:
  void save();

  IniFile file_;
  // The settings the playback ones are compared with at close.
  ViewerSettings playback_written_;
};

}  // namespace sonarod::viewer
