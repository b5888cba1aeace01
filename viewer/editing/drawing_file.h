// The drawing layer's selection and the drawing file beside the WAV file.
//
// The drawing file (extension .sdw) has the layout of common/drawing_format.h: the header with the
// frame count of the WAV file it belongs to, the instrument block of channels 1..8, then the rows
// exactly as in the drawing, selection flag clear. The converter reads the same layout.
//
// These functions work on the session (the drawing, the frame count, the playback state, the
// drawing path, the MIDI programs and velocities) and show their messages through
// platform::show_message; what they need of the MIDI output and of the graph they reach through
// the DrawingHooks the caller gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/translated_text.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// The messages, each shown after the full path of the drawing file.
inline constexpr const char* DrawingNotWritableText = SONAROD_TEXT("Messages", "  に書けません");
inline constexpr const char* DrawingMissingText = SONAROD_TEXT("Messages", "  が見つかりません");
inline constexpr const char* DrawingUnreadableText = SONAROD_TEXT("Messages", "  が読めません");

// What the drawing file operations call outside the session, given by the caller. Each may be
// empty (then skipped).
struct DrawingHooks {
  std::function<void()> midi_off;          // silence every sounding MIDI note
  std::function<void()> set_midi_program;  // send the programs of channels 0..8 to the device
  std::function<void()> write_graph;       // redraw the graph
};

// Clears the selection flag of every cell, lines and pen marks, of rows 0..frame_count − 1. Does not
// redraw; the caller redraws.
void reset_draw_select(Session& session);

// Bytes of the file that saving the current drawing writes: the header with n = frame_count, the
// instrument block from the programs and velocities of channels 1..8 (each taken modulo 256), and the
// rows 0..n − 1 of the drawing with the selection flag left out.
std::string drawing_file_bytes(const Session& session);

// The Save button: does nothing while no file is open (the no-file state). Otherwise clears the
// selection and redraws, then writes the drawing to the drawing path through a temporary file that
// replaces the old drawing only once it is completely written. If the file cannot be created or a
// write fails, shows the drawing path followed by "  に書けません", leaves an existing drawing file as it
// was and returns false. True when the file was written.
bool save_drawing(Session& session, const DrawingHooks& hooks);

// Reads the drawing file into the drawing and the instrument setup of channels 1..8. False, with the
// layer and the instrument setup unchanged, when the file cannot be opened, ends inside its header
// or instrument block, or announces another frame count than frame_count. Otherwise silences the
// sounding notes (midi_off) before the new programs are taken, sends them (set_midi_program) and
// reads the cell rows over rows 0..n − 1; a file that ends inside the rows loads the rows it holds
// (the rest keep their content) and is still accepted. Values the viewer never writes are made
// harmless: a cell whose colour (value AND 0xDF) is not 1..16 becomes empty, selection flags are
// cleared, the reserved byte 1 of a row becomes 0, a program byte above 127 gives program 0 and a
// velocity byte above 127 velocity 0. Shows no message.
bool read_drawing_file(Session& session, const DrawingHooks& hooks);

// The Load button: does nothing while no file is open. Otherwise, if the drawing file does not exist,
// shows the path followed by "  が見つかりません"; else loads it with read_drawing_file and, when that is
// refused, shows the path followed by "  が読めません". Redraws in both cases. Returns the result of
// the load (false also when nothing was loaded).
bool load_drawing(Session& session, const DrawingHooks& hooks);

// The opening of a WAV file, once the drawing path is set: loads that file if it exists, silently, and
// ignores whether it fitted.
void load_drawing_at_open(Session& session, const DrawingHooks& hooks);

}  // namespace sonarod::viewer
