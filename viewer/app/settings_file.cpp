#include "viewer/app/settings_file.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/program_folder.h"

namespace sonarod::viewer {

std::filesystem::path settings_file_path() {
  const std::filesystem::path folder = platform::program_folder();
  if (::access(folder.c_str(), W_OK) == 0) return folder / SettingsFileName;
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return folder / SettingsFileName;
  }
  std::error_code ignored;
  std::filesystem::create_directories(config / "SonaroD", ignored);
  return config / "SonaroD" / SettingsFileName;
}

std::string read_midi_port(const IniFile& f) { return f.read_string("MIDI", "Port", ""); }

ViewerSettings read_settings(const IniFile& f, const ViewerSettings& d) {
  ViewerSettings s;
  s.DefaultDir = f.read_string("Dir", "DefaultDir", d.DefaultDir);
  s.Loudness = f.read_bool("View", "Loudness", d.Loudness);
  s.GroupingColor = f.read_bool("View", "GroupingColor", d.GroupingColor);
  s.LeftNote = f.read_bool("View", "LeftNote", d.LeftNote);
  s.RightNote = f.read_bool("View", "RightNote", d.RightNote);
  s.HelpFreq = f.read_bool("View", "HelpFreq", d.HelpFreq);
  s.HelpNote = f.read_bool("View", "HelpNote", d.HelpNote);
  s.Forward = f.read_integer("Player", "Forward", d.Forward);
  s.Back1 = f.read_integer("Player", "Back1", d.Back1);
  s.Back2 = f.read_integer("Player", "Back2", d.Back2);
  s.ScrollSpeed = f.read_integer("Graphics", "ScrollSpeed", d.ScrollSpeed);
  s.Sensitivity = f.read_integer("Graphics", "Sensitivity", d.Sensitivity);
  s.Color = f.read_integer("Graphics", "Color", d.Color);
  s.Delay = f.read_integer("MIDI", "Delay", d.Delay);
  s.Program = f.read_integer("MIDI", "Program", d.Program);
  s.Volume = f.read_integer("MIDI", "Volume", d.Volume);
  s.Port = f.read_string("MIDI", "Port", d.Port);
  s.LineWidth = f.read_integer("Window", "LineWidth", d.LineWidth);
  s.Width = f.read_integer("Window", "Width", d.Width);
  s.Left = f.read_integer("Window", "Left", d.Left);
  s.Top = f.read_integer("Window", "Top", d.Top);
  s.Maximized = f.read_bool("Window", "Maximized", d.Maximized);
  return s;
}

void write_settings(IniFile& f, const ViewerSettings& s) {
  f.write_string("Dir", "DefaultDir", s.DefaultDir);
  f.write_bool("View", "Loudness", s.Loudness);
  f.write_bool("View", "GroupingColor", s.GroupingColor);
  f.write_bool("View", "LeftNote", s.LeftNote);
  f.write_bool("View", "RightNote", s.RightNote);
  f.write_bool("View", "HelpFreq", s.HelpFreq);
  f.write_bool("View", "HelpNote", s.HelpNote);
  f.write_integer("Player", "Forward", s.Forward);
  f.write_integer("Player", "Back1", s.Back1);
  f.write_integer("Player", "Back2", s.Back2);
  f.write_integer("Graphics", "ScrollSpeed", s.ScrollSpeed);
  f.write_integer("Graphics", "Sensitivity", s.Sensitivity);
  f.write_integer("Graphics", "Color", s.Color);
  f.write_integer("MIDI", "Delay", s.Delay);
  f.write_integer("MIDI", "Program", s.Program);
  f.write_integer("MIDI", "Volume", s.Volume);
  f.write_integer("Window", "LineWidth", s.LineWidth);
  f.write_integer("Window", "Width", s.Width);
  f.write_integer("Window", "Left", s.Left);
  f.write_integer("Window", "Top", s.Top);
  f.write_bool("Window", "Maximized", s.Maximized);
}

}  // namespace sonarod::viewer
