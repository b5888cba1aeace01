// The shared model of the open file.
//
// SonaroD works on one WAV file at a time. Everything it knows about that file lives in these
// process-wide single instances, which every part of the viewer reads and writes directly. The two
// matrices are sized once for the largest file and never reallocated; opening a file only
// overwrites them. All access happens on the user-interface thread, except that the play-line
// thread reads PlayState (hence atomic).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "common/drawing_format.h"

namespace sonarod::viewer {

// --- Geometry shared by all structures ---------------------------------------------------------

// Rows of LevelMatrix and DrawLayer (frames 0..60000), columns per frame: the drawing file's.
inline constexpr int FrameCapacity = common::MaxDrawingFrames;
inline constexpr int ColumnCount = common::DrawingRowBytes;
inline constexpr int FirstNoteColumn = common::FirstPenColumn;  // B1
inline constexpr int LastNoteColumn = common::LastPenColumn;    // C8
inline constexpr int NoteCount = 74;
inline constexpr int FrameMs = 20;           // one frame is 20 ms, 50 frames per second
inline constexpr float ResetLevel = -100.0f;  // dB; LevelMatrix after a reset, and columns 0 and 1
// DrawLayer code bit of a selected line or mark.
inline constexpr std::uint8_t SelectedFlag = common::SelectionFlag;

// Frame of a media position in ms, and the position in ms of a frame.
constexpr int frame_of_position(int position_ms) { return position_ms / FrameMs; }
constexpr int position_of_frame(int frame) { return frame * FrameMs; }

// MIDI note number of note column c (35 for B1 up to 108 for C8).
using common::midi_note_of_column;
// Octave number of note column c (column 2 is B1, 3 is C2, 36 is A4).
constexpr int octave_of_column(int c) { return (c + 21) / 12; }
// Note name of column c without octave: "C", "C#", ... "B".
const char* note_name_of_column(int c);
// Nominal equal-tempered frequency of column c in Hz: 55 × 2^(c/12); column 36 is 440 Hz.
double nominal_frequency_of_column(int c);
// Graph row (0 at the top) of column c and back: row 0 shows C8, row 73 shows B1.
constexpr int graph_row_of_column(int c) { return 75 - c; }
constexpr int column_of_graph_row(int row) { return 75 - row; }
// Column of a pixel line y of the note area, with rows `line_width` pixels high.
constexpr int column_of_pixel_line(int y, int line_width) { return 75 - y / line_width; }
// Frame of a pixel column x of the graph.
constexpr int frame_of_pixel_column(int x, int first_frame, int frame_pixels) {
  return first_frame + x / frame_pixels;
}
// Colour (1..16, or 0) of a DrawLayer code, without its selection flag.
using common::colour_of_code;

// --- The shared structures --------------------------------------------------------------------

// Levels in dB of every note column of every frame, row after row (304 bytes a row; the same
// layout as the level block of the cache file). Columns 0 and 1 always hold ResetLevel.
extern float LevelMatrix[FrameCapacity][ColumnCount];
// The user's drawing: byte 0 the vertical line code of the frame, byte 1 unused (0), bytes 2..75
// the pen marks. 0 is nothing, else colour 1..16, plus SelectedFlag while selected.
extern std::uint8_t DrawLayer[FrameCapacity][ColumnCount];
// Loudness corrections in dB by column; entries 0 and 1 are 0.
extern float LoudnessTable[ColumnCount];

extern std::int32_t FrameCount;             // frames of the open file; 1 while no file is open
extern std::atomic<std::int32_t> PlayState;  // 0 no file, 1 ready, 2 playing, 3 paused
extern std::int32_t FirstFrame;             // frame at the left edge of the graph
extern std::int32_t FramePixels;            // pixels per frame: 1, 2 or 4
extern std::int32_t LineWidth;              // pixels per note row, 4..12
extern std::int32_t WavFileSize;            // bytes of the WAV file when analysed or its cache tested
extern std::string CacheFileName;           // path of the analysis cache in use, or empty
extern std::string DrawFileName;            // path of the drawing file (WAV path with ".sdw")

// MIDI state: channel 0 plays clicked notes, channels 1..8 the drawn colours.
extern bool MidiOpened;
extern std::int32_t ChannelVolume[9];    // note-on velocity per channel
extern std::int32_t ChannelProgram[9];   // program per channel
extern std::int32_t MidiDelay;           // frames between the play line and the drawn-note player
extern std::int32_t SoundingNotes[9][8];  // note columns sounding per channel; 0 is a free slot
extern std::uint8_t ClickedNotes[ColumnCount];  // note columns chosen by clicking (channel 0)

// --- Resets -------------------------------------------------------------------------------------

// What the transport and the window add to a reset of the file state. `stop` runs first (stop
// playback and the play-line thread when playing or paused, silence MIDI notes); `after` runs last
// (caption "SonaroD", transport controls disabled, slider and time text reset). Either may be empty.
struct FileStateHooks {
  std::function<void()> stop;
  std::function<void()> after;
};
extern FileStateHooks FileStateResetHooks;

// Returns the viewer to the no-file state: PlayState 0, FirstFrame 0, FrameCount 1, every cell of
// LevelMatrix ResetLevel and of DrawLayer 0 (the whole capacity, not only the last file's rows).
// Leaves LoudnessTable, FramePixels, LineWidth, the MIDI settings, ClickedNotes, CacheFileName and
// DrawFileName alone.
void reset_file_state();

}  // namespace sonarod::viewer
