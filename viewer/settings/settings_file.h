// The viewer's settings file SonaroD.ini: what it holds, where it lives, how it is read and
// written. It is read once at start and written only by "設定を保存 (&S)".
#pragma once

#include <filesystem>
#include <string>

#include "converter/core/options.h"
#include "viewer/session/reference_pitch.h"
#include "viewer/settings/ini_file.h"

namespace sonarod::viewer {

inline constexpr const char* SettingsFileName = "SonaroD.ini";

// Every key of the file, by section; the file's key name is beside each member where it differs.
struct ViewerSettings {
  std::string default_folder;  // [Dir] DefaultDir: starting folder of the open dialog
  // [View] ticks of menu items
  bool loudness = false;          // Loudness
  bool grouping_colour = false;   // GroupingColor
  bool left_scale = true;         // LeftNote
  bool right_scale = false;       // RightNote
  bool show_frequency = false;    // HelpFreq
  bool show_note_number = false;  // HelpNote
  // The reference pitch recordings are analysed at: "auto" (each recording's own tuning) or A4
  // in Hz, 415..466; 440 unless chosen.
  ReferenceChoice reference;  // Reference
  // [Player] steps of the skip buttons
  int forward_step_ms = 5000;      // Forward
  int back_step_ms = -5000;        // Back1
  int second_back_step_ms = -500;  // Back2
  // [Graphics]
  int frame_pixels = 1;       // ScrollSpeed: pixels per frame
  int sensitivity = 40;       // Sensitivity
  int colour_adjustment = 0;  // Color
  // [MIDI]
  int midi_delay_frames = 0;  // Delay
  int program = 0;            // Program: channel 0's
  int velocity = 127;         // Volume: channel 0's
  // The ALSA sequencer port ("client:port") that plays MIDI; empty: the embedded synthesiser.
  // Our addition to the file: read only, never written (saving keeps the line as it is).
  std::string midi_port;  // Port
  // [Playback] speed with the pitch kept, pitch shift, and the stretcher's engine
  int speed_percent = 100;    // Speed: 25..200
  int semitones = 0;          // Pitch: −12..12
  bool finer_stretch = true;  // Engine: "finer" or "faster"
  // The interface's language, "ja" or "en"; empty (or anything else) follows the locale. Read
  // only, like Port: the window never changes it.
  std::string language;  // [View] Language
  // [Window]
  int row_height_px = 8;      // LineWidth
  int window_width_px = 804;  // Width: the outer width
  int left_px = 0;            // Left
  int top_px = 0;             // Top
  bool maximized = false;     // Maximized
};

// The file in the program's folder, or in the user's configuration folder (~/.config/SonaroD)
// when the program is installed or its folder is not writable (platform::program_files_folder).
std::filesystem::path settings_file_path();

// Every key of `file` that holds a readable value, over `defaults`, each number brought into the
// range the viewer works with (a hand-edited file may hold anything): steps within ±10 minutes,
// ScrollSpeed 1..4, Sensitivity and Color 0..100, Delay 0..30 frames, Program and Volume 0..127,
// Speed 25..200 %, Pitch −12..12 semitones,
// LineWidth 4..12, Width 600..8192, Left and Top within ±100000. The window's place is fitted to
// the screen later, by fit_window_to_screen.
ViewerSettings read_settings(const IniFile& file, const ViewerSettings& defaults);

inline constexpr int MaxStepMs = 10 * 60 * 1000;

// The screen area a window may take (the screen without panels and docks), in pixels.
struct ScreenArea {
  int left_px = 0;
  int top_px = 0;
  int width_px = 0;
  int height_px = 0;
};

// Makes the stored outer width no wider than `screen` (but never below the narrowest window) and
// moves the stored place so that the window's top-left part lies on it: a window stored for a
// larger screen, or on a screen no longer attached, opens where it can be seen and moved.
void fit_window_to_screen(ViewerSettings& settings, const ScreenArea& screen);
// Whether `file` stores the window's width or place (the design place is used as it is).
bool stores_window_place(const IniFile& file);
// [MIDI] Port alone, read before the rest because the MIDI output opens early in the start.
std::string read_midi_port(const IniFile& file);

// The Language key of the settings file at settings_file_path() ("ja", "en", or as written), read
// at start before the windows exist; empty when there is none.
std::string read_language_setting();
// Writes every key except [MIDI] Port into `file` (not yet saved).
void write_settings(IniFile& file, const ViewerSettings& settings);
// Writes the [Playback] keys alone: speed and pitch are remembered whenever the window closes.
void write_playback_settings(IniFile& file, const ViewerSettings& settings);

// The choices of the MIDI export, section [MidiExport]: TimeBase (120, 240, 480, 960), Metre (0 free
// time, 1 metre from lines), Numerator (1..16), Denominator (1, 2, 4, 8, 16), LinePer (0 beat, 1 bar),
// RhythmColour and TempoColour (colour codes 1..16), TempoChanges (0, 1), Quantize (1..960 ticks).
// A missing key or a value out of its range gives the converter's start choice. The export writes
// them whenever the user confirms an export, apart from "設定を保存 (&S)".
converter::ConversionOptions read_export_options(const IniFile& file);
void write_export_options(IniFile& file, const converter::ConversionOptions& options);

}  // namespace sonarod::viewer
