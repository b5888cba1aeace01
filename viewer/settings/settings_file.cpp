/*
 * Translates between the lines of an IniFile and the viewer's settings and MIDI export options.
 * Reading takes a default for each missing or unusable value and then enforces ranges, so callers
 * get numbers within the limits below even from a file edited by hand. Writing changes only the
 * IniFile in memory, which the caller has to save. The window's place is fitted to the actual
 * screen in a separate step after reading, since the fixed limits know nothing of the screen.
 */
#include "viewer/settings/settings_file.h"

#include <algorithm>
#include <cstdlib>

#include "platform/files/program_folder.h"

namespace sonarod::viewer {

std::filesystem::path settings_file_path() {
  return platform::program_files_folder() / SettingsFileName;
}

namespace {

// The ranges the rest of the viewer works with (view geometry, MIDI, transport).
constexpr int MinRowHeightPx = 4;
constexpr int MaxRowHeightPx = 12;
constexpr int MinWindowWidthPx = 600;
// Far beyond any screen, small enough that the graph's pictures cannot eat the memory.
constexpr int MaxWindowWidthPx = 8192;
// Applied in both directions, as a window on a screen left of or above the main one has negative
// coordinates.
constexpr int MaxPlacePx = 100000;
constexpr int MaxMidiDelayFrames = 30;  // the look-ahead the drawing layer leaves room for

}  // namespace

std::string read_midi_port(const IniFile& f) { return f.read_string("MIDI", "Port", ""); }

// Loads the settings file itself, so it sees what was last saved and not changes waiting in
// another IniFile.
std::string read_language_setting() {
  return IniFile(settings_file_path().string()).read_string("View", "Language", "");
}

// Each key falls back to its own field of `d`, so a partly filled file keeps the defaults for the
// rest.
ViewerSettings read_settings(const IniFile& f, const ViewerSettings& d) {
  ViewerSettings s;
  s.default_folder = f.read_string("Dir", "DefaultDir", d.default_folder);
  s.loudness = f.read_bool("View", "Loudness", d.loudness);
  s.grouping_colour = f.read_bool("View", "GroupingColor", d.grouping_colour);
  s.left_scale = f.read_bool("View", "LeftNote", d.left_scale);
  s.right_scale = f.read_bool("View", "RightNote", d.right_scale);
  s.show_frequency = f.read_bool("View", "HelpFreq", d.show_frequency);
  s.show_note_number = f.read_bool("View", "HelpNote", d.show_note_number);
  // The default goes through its text form when the key is missing; text that cannot be parsed
  // gives `d.reference` directly.
  s.reference = parse_reference_choice(f.read_string("View", "Reference", reference_choice_text(d.reference)))
                    .value_or(d.reference);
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
  s.speed_percent = f.read_integer("Playback", "Speed", d.speed_percent);
  s.semitones = f.read_integer("Playback", "Pitch", d.semitones);
  // Only the exact text "faster" selects the faster engine; any other text, "Faster" included,
  // gives the finer one.
  s.finer_stretch = f.read_string("Playback", "Engine", d.finer_stretch ? "finer" : "faster") != "faster";
  s.language = f.read_string("View", "Language", d.language);
  s.row_height_px = f.read_integer("Window", "LineWidth", d.row_height_px);
  s.window_width_px = f.read_integer("Window", "Width", d.window_width_px);
  s.left_px = f.read_integer("Window", "Left", d.left_px);
  s.top_px = f.read_integer("Window", "Top", d.top_px);
  s.maximized = f.read_bool("Window", "Maximized", d.maximized);

  // From here out-of-range numbers move to the nearest limit rather than to the default: a speed
  // of 300 becomes 200. Values taken from `d` are limited as well.
  s.forward_step_ms = std::clamp(s.forward_step_ms, -MaxStepMs, MaxStepMs);
  s.back_step_ms = std::clamp(s.back_step_ms, -MaxStepMs, MaxStepMs);
  s.second_back_step_ms = std::clamp(s.second_back_step_ms, -MaxStepMs, MaxStepMs);
  s.frame_pixels = std::clamp(s.frame_pixels, 1, 4);
  s.sensitivity = std::clamp(s.sensitivity, 0, 100);
  s.colour_adjustment = std::clamp(s.colour_adjustment, 0, 100);
  s.midi_delay_frames = std::clamp(s.midi_delay_frames, 0, MaxMidiDelayFrames);
  s.program = std::clamp(s.program, 0, 127);
  s.velocity = std::clamp(s.velocity, 0, 127);
  s.speed_percent = std::clamp(s.speed_percent, 25, 200);
  s.semitones = std::clamp(s.semitones, -12, 12);
  s.row_height_px = std::clamp(s.row_height_px, MinRowHeightPx, MaxRowHeightPx);
  s.window_width_px = std::clamp(s.window_width_px, MinWindowWidthPx, MaxWindowWidthPx);
  s.left_px = std::clamp(s.left_px, -MaxPlacePx, MaxPlacePx);
  s.top_px = std::clamp(s.top_px, -MaxPlacePx, MaxPlacePx);
  return s;
}

// Separate from write_settings, which also calls it, so that the playback keys can be written
// without touching the others.
void write_playback_settings(IniFile& f, const ViewerSettings& s) {
  f.write_integer("Playback", "Speed", s.speed_percent);
  f.write_integer("Playback", "Pitch", s.semitones);
  f.write_string("Playback", "Engine", s.finer_stretch ? "finer" : "faster");
}

bool stores_window_place(const IniFile& f) {
  // Tests whether a key is present, not what it holds: "Left=0" counts as a stored place. One of
  // the three is enough.
  return f.value("Window", "Width") || f.value("Window", "Left") || f.value("Window", "Top");
}

void fit_window_to_screen(ViewerSettings& s, const ScreenArea& screen) {
  // A screen of unknown size leaves the settings as they were read.
  if (screen.width_px <= 0 || screen.height_px <= 0) return;
  // The inner max keeps the upper limit from falling below the lower, which std::clamp does not
  // allow: on a screen 500 wide both are 600.
  s.window_width_px = std::clamp(s.window_width_px, MinWindowWidthPx, std::max(MinWindowWidthPx, screen.width_px));
  // The whole width on the screen; the top edge (with the menu bar to move the window by) on it,
  // with at least the lowest MinVisibleHeightPx of the screen below it.
  constexpr int MinVisibleHeightPx = 200;
  // Uses the width just limited, so it has to come after it. A window 1000 wide on a screen 1920
  // wide starting at 0 gives 920, and a stored left of 1500 moves there. A window wider than the
  // screen gets the screen's left edge.
  const int right_limit = screen.left_px + std::max(0, screen.width_px - s.window_width_px);
  s.left_px = std::clamp(s.left_px, screen.left_px, right_limit);
  // On a screen 1080 high starting at 0 the top edge may lie at 880 at the lowest; a screen under
  // 200 high leaves only its own top.
  const int bottom_limit = screen.top_px + std::max(0, screen.height_px - MinVisibleHeightPx);
  s.top_px = std::clamp(s.top_px, screen.top_px, bottom_limit);
}

// The MIDI port and the language, which read_settings reads, are not written here; their lines in
// `f` stay as they are.
void write_settings(IniFile& f, const ViewerSettings& s) {
  f.write_string("Dir", "DefaultDir", s.default_folder);
  f.write_bool("View", "Loudness", s.loudness);
  f.write_bool("View", "GroupingColor", s.grouping_colour);
  f.write_bool("View", "LeftNote", s.left_scale);
  f.write_bool("View", "RightNote", s.right_scale);
  f.write_bool("View", "HelpFreq", s.show_frequency);
  f.write_bool("View", "HelpNote", s.show_note_number);
  f.write_string("View", "Reference", reference_choice_text(s.reference));
  f.write_integer("Player", "Forward", s.forward_step_ms);
  f.write_integer("Player", "Back1", s.back_step_ms);
  f.write_integer("Player", "Back2", s.second_back_step_ms);
  f.write_integer("Graphics", "ScrollSpeed", s.frame_pixels);
  f.write_integer("Graphics", "Sensitivity", s.sensitivity);
  f.write_integer("Graphics", "Color", s.colour_adjustment);
  f.write_integer("MIDI", "Delay", s.midi_delay_frames);
  f.write_integer("MIDI", "Program", s.program);
  f.write_integer("MIDI", "Volume", s.velocity);
  write_playback_settings(f, s);
  f.write_integer("Window", "LineWidth", s.row_height_px);
  f.write_integer("Window", "Width", s.window_width_px);
  f.write_integer("Window", "Left", s.left_px);
  f.write_integer("Window", "Top", s.top_px);
  f.write_bool("Window", "Maximized", s.maximized);
}

namespace {

constexpr const char* ExportSection = "MidiExport";

// The exponent of 1, 2, 4, 8 or 16, else -1: 8 gives 3, while 6, 32, zero and negative numbers
// give -1.
int power_of_two(int value) {
  for (int power = 0; power <= 4; ++power) {
    if (value == (1 << power)) return power;
  }
  return -1;
}

}  // namespace

// Starts from the converter's own defaults and replaces only what the file holds in valid form.
converter::ConversionOptions read_export_options(const IniFile& f) {
  converter::ConversionOptions o;
  auto in = [&](const char* key, int low, int high, int fallback) {
    const int value = f.read_integer(ExportSection, key, fallback);
    // Unlike read_settings, an out-of-range value is dropped, not limited: a numerator of 20 gives
    // the default, not 16.
    return value >= low && value <= high ? value : fallback;
  };
  const int time_base = f.read_integer(ExportSection, "TimeBase", o.time_base);
  if (time_base == 120 || time_base == 240 || time_base == 480 || time_base == 960) o.time_base = time_base;
  // Accepts just 0 and 1; a 2, which read_bool would take as true, leaves the default.
  o.metre_mode = in("Metre", 0, 1, o.metre_mode ? 1 : 0) == 1;
  o.numerator = in("Numerator", 1, 16, o.numerator);
  // The file holds the denominator as written in a metre, the options its exponent: 8 is stored as
  // power 3. Other numbers leave the default.
  const int power = power_of_two(f.read_integer(ExportSection, "Denominator", o.denominator()));
  if (power >= 0) o.denominator_power = power;
  o.line_unit = in("LinePer", 0, 1, o.line_unit == converter::LineUnit::Bar ? 1 : 0) == 1
                    ? converter::LineUnit::Bar
                    : converter::LineUnit::Beat;
  // The range is checked on the int before it is narrowed; otherwise 257 would wrap to colour 1.
  o.rhythm_colour = std::uint8_t(in("RhythmColour", 1, 16, o.rhythm_colour));
  o.tempo_changes = in("TempoChanges", 0, 1, o.tempo_changes ? 1 : 0) == 1;
  o.tempo_colour = std::uint8_t(in("TempoColour", 1, 16, o.tempo_colour));
  o.quantize = in("Quantize", 1, 960, o.quantize);
  return o;
}

void write_export_options(IniFile& f, const converter::ConversionOptions& o) {
  f.write_integer(ExportSection, "TimeBase", o.time_base);
  f.write_bool(ExportSection, "Metre", o.metre_mode);
  f.write_integer(ExportSection, "Numerator", o.numerator);
  // Writes the denominator itself and not its power, as read_export_options expects.
  f.write_integer(ExportSection, "Denominator", o.denominator());
  f.write_integer(ExportSection, "LinePer", o.line_unit == converter::LineUnit::Bar ? 1 : 0);
  f.write_integer(ExportSection, "RhythmColour", o.rhythm_colour);
  f.write_bool(ExportSection, "TempoChanges", o.tempo_changes);
  f.write_integer(ExportSection, "TempoColour", o.tempo_colour);
  f.write_integer(ExportSection, "Quantize", o.quantize);
}

}  // namespace sonarod::viewer
