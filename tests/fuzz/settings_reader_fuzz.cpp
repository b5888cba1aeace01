// Feeds arbitrary text to the settings reader as SonaroD.ini. Every setting must come out in its
// range, the window must fit the screen, and what is written back must read back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/settings/ini_file.h"
#include "viewer/settings/settings_file.h"

namespace {

using sonarod::viewer::ViewerSettings;

// Both ends count as in range, so the limits passed below are the smallest and largest values
// allowed.
bool in(int value, int low, int high) { return value >= low && value <= high; }

// Compares field by field, so the round trip below only notices a lost setting that is listed
// here. A field added to ViewerSettings needs its own line.
bool same(const ViewerSettings& a, const ViewerSettings& b) {
  return a.default_folder == b.default_folder && a.loudness == b.loudness && a.grouping_colour == b.grouping_colour &&
         a.left_scale == b.left_scale && a.right_scale == b.right_scale && a.show_frequency == b.show_frequency &&
         a.show_note_number == b.show_note_number && a.forward_step_ms == b.forward_step_ms &&
         a.back_step_ms == b.back_step_ms && a.second_back_step_ms == b.second_back_step_ms &&
         a.frame_pixels == b.frame_pixels && a.sensitivity == b.sensitivity &&
         a.colour_adjustment == b.colour_adjustment && a.midi_delay_frames == b.midi_delay_frames &&
         a.program == b.program && a.velocity == b.velocity && a.row_height_px == b.row_height_px &&
         a.window_width_px == b.window_width_px && a.left_px == b.left_px && a.top_px == b.top_px &&
         a.maximized == b.maximized;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sonarod::viewer;
  // The length is passed explicitly because the fuzzer's bytes have no terminator and may contain
  // zeros.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile file("SonaroD.ini", text);
  ViewerSettings s = read_settings(file, ViewerSettings{});
  // The result is dropped: this call only has to survive the input, and the port takes no part in
  // the comparisons below.
  read_midi_port(file);
  const bool ranged = in(s.forward_step_ms, -MaxStepMs, MaxStepMs) && in(s.back_step_ms, -MaxStepMs, MaxStepMs) &&
                      in(s.second_back_step_ms, -MaxStepMs, MaxStepMs) && in(s.frame_pixels, 1, 4) &&
                      in(s.sensitivity, 0, 100) && in(s.colour_adjustment, 0, 100) && in(s.midi_delay_frames, 0, 30) &&
                      in(s.program, 0, 127) && in(s.velocity, 0, 127) && in(s.row_height_px, 4, 12) &&
                      in(s.window_width_px, 600, 8192);
  if (!ranged) __builtin_trap();

  // Written back (while far from the size cap) and read again: the same settings.
  if (size < IniFile::MaxBytes / 2) {
    // The file still holds the fuzzer's text, so the written values must win over whatever lines
    // it already had for the same settings.
    write_settings(file, s);
    // Starts from defaults again, so a setting that was not written comes back as its default and
    // differs from s.
    const ViewerSettings again = read_settings(IniFile("SonaroD.ini", file.text()), ViewerSettings{});
    if (!same(s, again)) __builtin_trap();
  }

  ViewerSettings fitted = s;
  fit_window_to_screen(fitted, ScreenArea{0, 0, 1600, 900});
  // The limit for the left edge depends on the fitted width: 600 pixels allow 0 to 1000, the full
  // 1600 only 0.
  if (!in(fitted.window_width_px, 600, 1600) || !in(fitted.left_px, 0, 1600 - fitted.window_width_px) ||
      !in(fitted.top_px, 0, 700))
    __builtin_trap();
  return 0;
}
