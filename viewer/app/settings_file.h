// The viewer's settings file SonaroD.ini: what it holds, where it lives, how it is read and
// written. It is read once at start and written only by "設定を保存 (&S)".
#pragma once

#include <filesystem>
#include <string>

#include "viewer/app/ini_file.h"

namespace sonarod::viewer {

inline constexpr const char* SettingsFileName = "SonaroD.ini";

// Every key of the file, by section.
struct ViewerSettings {
  // [Dir]
  std::string DefaultDir;  // starting folder of the open dialog
  // [View] ticks of menu items
  bool Loudness = false;
  bool GroupingColor = false;
  bool LeftNote = true;
  bool RightNote = false;
  bool HelpFreq = false;
  bool HelpNote = false;
  // [Player] tags of the skip buttons, ms
  int Forward = 5000;
  int Back1 = -5000;
  int Back2 = -500;
  // [Graphics]
  int ScrollSpeed = 1;  // FramePixels
  int Sensitivity = 40;
  int Color = 0;
  // [MIDI]
  int Delay = 0;
  int Program = 0;
  int Volume = 127;
  // The ALSA sequencer port ("client:port") that plays MIDI; empty: the embedded synthesiser.
  // Our addition to the file: read only, never written (saving keeps the line as it is).
  std::string Port;
  // [Window]
  int LineWidth = 8;
  int Width = 804;
  int Left = 0;
  int Top = 0;
  bool Maximized = false;
};

// The file in the program's folder, or in the user's configuration folder (~/.config/SonaroD)
// when the program's folder is not writable.
std::filesystem::path settings_file_path();

// Every key of `file` that holds a readable value, over `defaults`.
ViewerSettings read_settings(const IniFile& file, const ViewerSettings& defaults);
// [MIDI] Port alone, read before the rest because the MIDI output opens early in the start.
std::string read_midi_port(const IniFile& file);
// Writes every key except [MIDI] Port into `file` (not yet saved).
void write_settings(IniFile& file, const ViewerSettings& settings);

}  // namespace sonarod::viewer
