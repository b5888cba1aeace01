/*
 * Chooses where the settings file lives and carries the viewer's settings between an IniFile and a
 * ViewerSettings. Reading and writing pair the same section and key for each value, so a key
 * renamed on one side alone would lose what users have saved. The path is worked out afresh at
 * each call, from the program's folder first and the environment after it.
 */
#include "viewer/app/settings_file.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/program_folder.h"

namespace sonarod::viewer {

std::filesystem::path settings_file_path() {
  const std::filesystem::path folder = platform::program_folder();
  // The folder is tested, not the file, because a first save has to create the file there. A
  // folder that does not exist fails the test too.
  if (::access(folder.c_str(), W_OK) == 0) return folder / SettingsFileName;
  std::filesystem::path config;
  // A variable that is set but empty counts as unset; otherwise the path would become relative to
  // the working directory. With /tmp/c here the result is /tmp/c/SonaroD/SonaroD.ini.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = std::filesystem::path(home) / ".config";
  } else {
    // With neither variable there is nowhere else to go, so the unwritable folder is named after
    // all: a file already there can still be found.
    return folder / SettingsFileName;
  }
  std::error_code ignored;
  // The error_code form does not throw when the folder cannot be made; the path is returned
  // regardless.
  std::filesystem::create_directories(config / "SonaroD", ignored);
  return config / "SonaroD" / SettingsFileName;
}

std::string read_midi_port(const IniFile& f) { return f.read_string("MIDI", "Port", ""); }

// Each value falls back to the same field of d, so d must be complete before the call.
ViewerSettings read_settings(const IniFile& f, const ViewerSettings& d) {
  ViewerSettings s;
  s.default_folder = f.read_string("Dir", "DefaultDir", d.default_folder);
  s.loudness = f.read_bool("View", "Loudness", d.loudness);
  s.grouping_colour = f.read_bool("View", "GroupingColor", d.grouping_colour);
  s.left_scale = f.read_bool("View", "LeftNote", d.left_scale);
  s.right_scale = f.read_bool("View", "RightNote", d.right_scale);
  s.show_frequency = f.read_bool("View", "HelpFreq", d.show_frequency);
  s.show_note_number = f.read_bool("View", "HelpNote", d.show_note_number);
  s.forward_step_ms = f.read_integer("Player", "Forward", d.forward_step_ms);
  s.back_step_ms = f.read_integer("Player", "Back1", d.back_step_ms);
  s.second_back_step_ms = f.read_integer("Player", "Back2", d.second_back_step_ms);
  s.frame_pixels = f.read_integer("Graphics", "ScrollSpeed", d.frame_pixels);
  s.sensitivity = f.read_integer("Graphics", "Sensitivity", d.sensitivity);
  s.colour_adjustment = f.read_integer("Graphics", "Color", d.colour_adjustment);
  s.midi_delay_frames = f.read_integer("MIDI", "Delay", d.midi_delay_frames);
  s.program = f.read_integer("MIDI", "Program", d.program);
  s.velocity = f.read_integer("MIDI", "Volume", d.velocity);
  s.midi_port = f.read_string("MIDI", "Port", d.midi_port);
  s.row_height_px = f.read_integer("Window", "LineWidth", d.row_height_px);
  s.window_width_px = f.read_integer("Window", "Width", d.window_width_px);
  s.left_px = f.read_integer("Window", "Left", d.left_px);
  s.top_px = f.read_integer("Window", "Top", d.top_px);
  s.maximized = f.read_bool("Window", "Maximized", d.maximized);
  return s;
}

// A new setting needs a line both here and in read_settings.
void write_settings(IniFile& f, const ViewerSettings& s) {
  f.write_string("Dir", "DefaultDir", s.default_folder);
  f.write_bool("View", "Loudness", s.loudness);
  f.write_bool("View", "GroupingColor", s.grouping_colour);
  f.write_bool("View", "LeftNote", s.left_scale);
  f.write_bool("View", "RightNote", s.right_scale);
  f.write_bool("View", "HelpFreq", s.show_frequency);
  f.write_bool("View", "HelpNote", s.show_note_number);
  f.write_integer("Player", "Forward", s.forward_step_ms);
  f.write_integer("Player", "Back1", s.back_step_ms);
  f.write_integer("Player", "Back2", s.second_back_step_ms);
  f.write_integer("Graphics", "ScrollSpeed", s.frame_pixels);
  f.write_integer("Graphics", "Sensitivity", s.sensitivity);
  f.write_integer("Graphics", "Color", s.colour_adjustment);
  f.write_integer("MIDI", "Delay", s.midi_delay_frames);
  f.write_integer("MIDI", "Program", s.program);
  f.write_integer("MIDI", "Volume", s.velocity);
  f.write_integer("Window", "LineWidth", s.row_height_px);
  f.write_integer("Window", "Width", s.window_width_px);
  f.write_integer("Window", "Left", s.left_px);
  f.write_integer("Window", "Top", s.top_px);
  f.write_bool("Window", "Maximized", s.maximized);
}

}  // namespace sonarod::viewer
