// The session: everything the viewer knows about the open recording and how it is shown and
// played. One Session is made at start and passed by reference to every part that reads or
// changes it; tests make their own.
//
// The level matrix and the drawing are sized once for the longest recording (FrameCapacity
// frames) and never reallocated: opening a file only overwrites them. Everything is used on the
// user-interface thread, except that the play-line thread reads the playback state (hence atomic)
// and the analysis worker writes the levels while the window shows nothing of them.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/session/note_grid.h"
#include "viewer/session/reference_pitch.h"

namespace sonarod::platform {
class MidiOut;
}

namespace sonarod::viewer {

// A table of FrameCapacity rows of ColumnCount cells on the heap, indexed table[frame][column].
template <typename Cell>
class FrameTable {
 public:
  explicit FrameTable(Cell fill) : cells_(std::make_unique_for_overwrite<Cell[]>(CellCount)) {
    this->fill(fill);
  }
  FrameTable(const FrameTable&) = delete;
  FrameTable& operator=(const FrameTable&) = delete;

  static constexpr std::size_t CellCount = std::size_t{FrameCapacity} * ColumnCount;
  static constexpr std::size_t Bytes = CellCount * sizeof(Cell);

  Cell* operator[](int frame) { return cells_.get() + std::size_t(frame) * ColumnCount; }
  const Cell* operator[](int frame) const { return cells_.get() + std::size_t(frame) * ColumnCount; }
  Cell* data() { return cells_.get(); }
  const Cell* data() const { return cells_.get(); }
  void fill(Cell value) { std::fill(cells_.get(), cells_.get() + CellCount, value); }

 private:
  std::unique_ptr<Cell[]> cells_;
};

// The recording that is open: its levels and the files that belong to it.
struct Recording {
  // Levels in dB of every note column of every frame, row after row (304 bytes a row; the same
  // layout as the level block of the cache file). Columns 0 and 1 always hold ResetLevel.
  FrameTable<float> levels{ResetLevel};
  std::int32_t frame_count = 1;      // frames of the open file; 1 while no file is open
  std::int32_t file_size_bytes = 0;  // bytes of the recording when analysed or its cache tested
  std::string cache_path;            // the analysis cache in use, or empty
  std::string drawing_path;          // the drawing file beside the recording
  std::string path;                  // the recording's own file, once its levels are there
  ReferencePitch reference;          // the reference pitch the levels were made at
  // How far the recording's A4 lies from 440 Hz in cents, once estimated (nothing when it was not
  // estimated or no pitched sound was found).
  std::optional<double> tuning_cents;
};

// The user's drawing, by frame: cell 0 the vertical line code of the frame, cell 1 unused (0),
// cells 2..75 the pen marks. 0 is nothing, else colour 1..16, plus SelectedFlag while selected.
using DrawingLayer = FrameTable<std::uint8_t>;

// Loudness corrections in dB by column; entries 0 and 1 are 0.
using LoudnessTable = std::array<float, ColumnCount>;

// What part of the recording the graph shows, and how large.
struct ViewState {
  std::int32_t first_frame = 0;    // frame at the left edge of the graph
  std::int32_t frame_pixels = 1;   // pixels per frame: 1, 2 or 4
  std::int32_t row_height_px = 8;  // pixels per note row, 4..12
};

enum class PlaybackState : std::int32_t { NoFile = 0, Ready = 1, Playing = 2, Paused = 3 };

// The A–B loop playback goes round: frames [first, end); the loop is set when end > first ≥ 0.
// A set alone (end −1) waits for its B.
struct PlaybackLoop {
  std::int32_t first = -1;
  std::int32_t end = -1;
  bool active() const { return first >= 0 && end > first; }
  bool operator==(const PlaybackLoop&) const = default;
};

inline constexpr int MidiChannels = 9;   // channel 0 plays clicked notes, 1..8 the drawn colours
inline constexpr int SoundingSlots = 8;  // notes that may sound at once on one channel

// The MIDI set-up: the output, the channels' programs and velocities, the notes sounding.
struct MidiSetup {
  platform::MidiOut* output = nullptr;  // owned by the window; null while none is open
  bool opened = false;
  std::array<std::int32_t, MidiChannels> velocity{127, 127, 127, 127, 127, 127, 127, 127, 127};
  std::array<std::int32_t, MidiChannels> program{};
  std::int32_t delay_frames = 0;  // frames between the play line and the drawn-note player
  // Note columns sounding per channel; 0 is a free slot.
  std::int32_t sounding[MidiChannels][SoundingSlots] = {};
  std::uint8_t clicked_notes[ColumnCount] = {};  // note columns chosen by clicking (channel 0)
};

// The show and sound switches of the drawing tool, which the graph and playback read.
struct DrawToolSwitches {
  bool pen_show = true;   // down: pen marks are shown
  bool line_show = true;  // down: coloured vertical lines are shown
  bool pen_midi = true;   // down: drawn pen marks sound during playback
  bool click = false;     // on: the rhythm lines tick during playback (a percussion note)
};

// Told around a reset of the file state: before (stop playback and the play-line thread, silence
// the notes) and after (caption, controls and time text of the no-file state).
class FileStateListener {
 public:
  virtual ~FileStateListener() = default;
  virtual void before_file_reset() = 0;
  virtual void after_file_reset() = 0;
};

// What a notice of the session says changed.
enum class SessionChange {
  FileReset,   // the no-file state (reset_file_state)
  FileOpened,  // a recording's levels and drawing are there to be shown (complete_opening)
  View,        // the view set: first frame shown, pixels per frame or row height
  Shown,       // what the graph shows of the same frames: the show switches, the loop, the colours,
               // the loudness correction, the sensitivity and colour sliders
  Selection,   // marks or lines selected or unselected, which makes no undo step
};

// Told of the session's changes that everything showing it must follow (the graph view redraws).
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  virtual void session_changed(SessionChange change) = 0;
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Recording recording;
  DrawingLayer drawing{0};
  LoudnessTable loudness{};
  ViewState view;
  std::atomic<PlaybackState> playback{PlaybackState::NoFile};
  PlaybackLoop loop;
  MidiSetup midi;
  DrawToolSwitches tool_switches;
  // The metre the drawing's rhythm lines were drawn for (kept in the drawing file; the beat draft
  // sets it, the MIDI export takes it as its start choice); none kept by default.
  common::DrawingMetre drawing_metre;

  // The listener told around reset_file_state (the transport); null for none.
  void set_file_state_listener(FileStateListener* listener) { listener_ = listener; }

  // Listeners of the change notices, in the order they were added; each stays until removed.
  void add_listener(SessionListener* listener) { change_listeners_.push_back(listener); }
  void remove_listener(SessionListener* listener) { std::erase(change_listeners_, listener); }
  // Tells every listener of `change`.
  void notify(SessionChange change) const {
    for (SessionListener* listener : change_listeners_) listener->session_changed(change);
  }

  // The view's parts, each followed by the View notice, also when the value is the one it was: a
  // command that sets the view (STOP back to the first frame) shows the graph anew.
  void set_first_frame(std::int32_t frame) {
    view.first_frame = frame;
    notify(SessionChange::View);
  }
  void set_frame_pixels(std::int32_t frame_pixels) {
    view.frame_pixels = frame_pixels;
    notify(SessionChange::View);
  }
  void set_row_height_px(std::int32_t row_height_px) {
    view.row_height_px = row_height_px;
    notify(SessionChange::View);
  }
  // The A–B loop, followed by the Shown notice (the graph shows the loop's band).
  void set_loop(const PlaybackLoop& new_loop) {
    loop = new_loop;
    notify(SessionChange::Shown);
  }

  // Returns to the no-file state: playback NoFile, no loop, first frame 0, frame count 1, every cell
  // of the levels ResetLevel and of the drawing 0 (the whole capacity, not only the last file's rows),
  // no drawing metre.
  // Leaves the loudness table, the pixels per frame, the row height, the MIDI set-up, the clicked
  // notes and the file paths alone. Then the FileReset notice.
  void reset_file_state();

 private:
  FileStateListener* listener_ = nullptr;
  std::vector<SessionListener*> change_listeners_;
};

}  // namespace sonarod::viewer
