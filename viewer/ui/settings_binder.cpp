/*
 * Carries settings between one kept IniFile and the live parts of the window. On the way in,
 * apply_at_start reads them, hands them to the menus and the bar, and puts corrected values into
 * the session. On the way out, each save method changes the kept file first and then calls save.
 * apply_at_start has to run before save_playback_at_close, because it sets playback_written_, the
 * values that the closing comparison starts from.
 */
#include "viewer/ui/settings_binder.h"

#include <algorithm>

#include "viewer/playback/midi.h"
#include "viewer/render/view_geometry.h"
#include "viewer/session/session.h"
#include "viewer/settings/recent_files.h"
#include "viewer/ui/playback_menu.h"
#include "viewer/ui/transport_bar.h"
#include "viewer/ui/view_menu.h"

namespace sonarod::viewer {
namespace {

// Widest window taken from the settings file: far beyond any screen, small enough that a mistyped
// width cannot make the graph bitmaps eat the memory.
constexpr int MaxStartWindowWidth = 8192;

}  // namespace

SettingsBinder::SettingsBinder(std::string path) : file_(std::move(path)) {}

std::string SettingsBinder::language() const { return file_.read_string("View", "Language", ""); }

std::string SettingsBinder::midi_port() const { return read_midi_port(file_); }

ViewerSettings SettingsBinder::apply_at_start(const ViewerSettings& defaults,
                                              const std::function<ScreenArea()>& screen,
                                              const SettingsParts& parts) {
  ViewerSettings s = read_settings(file_, defaults);
  // The screen is asked for only when the file stores a place; otherwise the place from
  // read_settings stands.
  if (stores_window_place(file_)) fit_window_to_screen(s, screen());
  parts.view_menu.apply_settings(s);
  parts.playback_menu.apply_settings(s);
  parts.transport_bar.apply_settings(s);
  // Keeps the values as read, before the width is limited below; the comparison at close looks at
  // five playback fields only.
  playback_written_ = s;
  Session& session = parts.session;
  session.view.frame_pixels = nearest_frame_pixels(s.frame_pixels);
  // A data byte above 127 would break the MIDI stream, a look-ahead beyond 30 frames would read
  // past the drawing layer: these three are brought into range.
  session.midi.delay_frames = clamp_midi_delay(s.midi_delay_frames);
  // Only the session gets the corrected MIDI values and row height; the returned settings still
  // hold them as read.
  session.midi.program[0] = clamp_midi_value(s.program);
  session.midi.velocity[0] = clamp_midi_value(s.velocity);
  session.view.row_height_px = clamp_row_height_px(s.row_height_px);
  // Unlike those, the width is corrected in the returned settings: a stored 20000 becomes 8192.
  s.window_width_px = std::clamp(s.window_width_px, MinWindowWidth, MaxStartWindowWidth);
  return s;
}

void SettingsBinder::save_all(const SettingsParts& parts, const std::string& default_folder,
                              const WindowPlace& place) {
  // Starts from the struct's defaults and not from the file, so a new setting must be filled in
  // here or by a part, or its default is what gets passed on for writing.
  ViewerSettings s;
  s.default_folder = default_folder;
  parts.view_menu.store_settings(s);
  parts.playback_menu.store_settings(s);
  parts.transport_bar.store_settings(s);
  const Session& session = parts.session;
  s.frame_pixels = session.view.frame_pixels;
  s.midi_delay_frames = session.midi.delay_frames;
  s.program = session.midi.program[0];
  s.velocity = session.midi.velocity[0];
  s.row_height_px = session.view.row_height_px;
  s.maximized = place.maximized;
  s.window_width_px = place.width_px;
  s.left_px = place.left_px;
  s.top_px = place.top_px;
  write_settings(file_, s);
  save();
}

void SettingsBinder::save_playback_at_close(const SettingsParts& parts) {
  // Starting from the earlier values keeps the fields that neither part stores.
  ViewerSettings now = playback_written_;
  parts.transport_bar.store_settings(now);
  parts.playback_menu.store_settings(now);
  // The parts also store step sizes and picture sliders in now, but those do not count here: a
  // speed going from 100 to 80 leads to a write, a moved sensitivity slider alone does not.
  if (now.speed_percent == playback_written_.speed_percent && now.semitones == playback_written_.semitones &&
      now.finer_stretch == playback_written_.finer_stretch && now.recording_volume == playback_written_.recording_volume &&
      now.notes_volume == playback_written_.notes_volume) {
    return;
  }
  write_playback_settings(file_, now);
  save();
  // The written values become the new basis, so a second call without a further change writes
  // nothing.
  playback_written_ = now;
}

converter::ConversionOptions SettingsBinder::export_options() const { return read_export_options(file_); }

void SettingsBinder::save_export_options(const converter::ConversionOptions& options) {
  write_export_options(file_, options);
  save();
}

// The viewer:: is needed: inside the class the plain name finds this method, which takes no
// argument, and hides the free function.
std::vector<std::string> SettingsBinder::listed_recent_files() const { return viewer::listed_recent_files(file_); }

std::vector<std::string> SettingsBinder::recent_files() const { return read_recent_files(file_); }

void SettingsBinder::save_recent_files(const std::vector<std::string>& paths) {
  write_recent_files(file_, paths);
  save();
}

void SettingsBinder::save() {
  file_.save();  // a failed write goes unreported, like every settings write
}

}  // namespace sonarod::viewer
