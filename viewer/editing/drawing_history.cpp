/*
 * Compares the session with a copy taken when a gesture opens, stores the difference as a step,
 * and copies the stored bytes back for undo and redo. The position splits the deque into applied
 * steps in front and undone steps behind. The saved position counts on the same scale, so the
 * modified state follows from the steps between the two. Dropping a step from the front therefore
 * has to shift both.
 */
#include "viewer/editing/drawing_history.h"

#include <algorithm>
#include <cstring>

namespace sonarod::viewer {
namespace {

// Unchanged cells between two changed ones that are taken into one run rather than starting a new
// run: a run costs eight bytes of its own.
constexpr std::size_t MergeGapCells = 8;
// Whole blocks are compared only from offsets that are multiples of this, so after a run ends the
// scan goes cell by cell up to the next multiple.
constexpr std::size_t CompareBlock = 64;

constexpr std::uint8_t plain(std::uint8_t cell) {
  return static_cast<std::uint8_t>(cell & ~SelectedFlag);
}

// The clamp keeps the count within the buffer sized in the constructor, whatever frame count the
// recording reports.
std::size_t open_file_cells(const Session& session) {
  return std::size_t(std::clamp<int>(session.recording.frame_count, 0, FrameCapacity)) * ColumnCount;
}

std::array<std::uint8_t, ColumnCount> clicked_notes_of(const Session& session) {
  std::array<std::uint8_t, ColumnCount> notes{};
  std::memcpy(notes.data(), session.midi.clicked_notes, ColumnCount);
  return notes;
}

}  // namespace

// The session's arrays are indexed by channel number and the setup's from 0, so channel 1 goes to
// element 0 and channel 8 to element 7.
InstrumentSetup instrument_setup_of(const Session& session) {
  InstrumentSetup setup;
  for (int channel = 1; channel <= 8; ++channel) {
    setup.program[std::size_t(channel - 1)] = session.midi.program[std::size_t(channel)];
    setup.velocity[std::size_t(channel - 1)] = session.midi.velocity[std::size_t(channel)];
  }
  setup.metre = session.drawing_metre;
  return setup;
}

void apply_instrument_setup(Session& session, const InstrumentSetup& setup) {
  for (int channel = 1; channel <= 8; ++channel) {
    session.midi.program[std::size_t(channel)] = setup.program[std::size_t(channel - 1)];
    session.midi.velocity[std::size_t(channel)] = setup.velocity[std::size_t(channel - 1)];
  }
  session.drawing_metre = setup.metre;
}

// Counts capacities, not sizes. The running total adds this value at push and subtracts it at
// removal, so a step must not change while it is in the deque.
std::size_t DrawingHistory::Step::bytes() const {
  return sizeof(Step) + label.capacity() + runs.capacity() * sizeof(CellRun) + cells_before.capacity() +
         cells_after.capacity();
}

DrawingHistory::DrawingHistory(Session& session, std::size_t memory_budget_bytes)
    : session_(session),
      memory_budget_bytes_(memory_budget_bytes),
      cells_at_begin_(std::size_t{FrameCapacity} * ColumnCount) {}

// Runs after the positions are updated, so a listener may ask for labels, step counts or the
// modified state. The vector is walked in place: a listener must not add or remove listeners
// during the call.
void DrawingHistory::notify(const StepEffect& effect) const {
  if (listener_) listener_();
  for (HistoryListener* listener : listeners_) listener->history_changed(effect);
}

void DrawingHistory::begin() {
  if (depth_++ > 0) return;
  cell_count_at_begin_ = open_file_cells(session_);
  std::memcpy(cells_at_begin_.data(), session_.drawing.data(), cell_count_at_begin_);
  instruments_at_begin_ = instrument_setup_of(session_);
  clicked_at_begin_ = clicked_notes_of(session_);
}

StepEffect DrawingHistory::end(const std::string& label) {
  // A close without an open gesture, for instance after clear() has reset the depth, does nothing
  // and never takes the depth below zero.
  if (depth_ == 0 || --depth_ > 0) return {};
  Step step = difference(label);
  StepEffect effect{!step.runs.empty(), step.instruments_before.has_value(), step.clicked_before.has_value()};
  if (effect.any()) {
    push(std::move(step));
    notify(effect);
  }
  return effect;
}

StepEffect DrawingHistory::finish_gesture(const std::string& label) {
  if (depth_ == 0) return {};
  // Dropping to depth 1 makes the following end() the outermost one, however many levels were
  // open.
  depth_ = 1;
  return end(label);
}

StepEffect DrawingHistory::apply_as_one_step(const std::string& label, const std::function<void()>& change) {
  begin();
  change();
  return end(label);
}

// The runs of cells whose colour differs from the copy taken at begin(). Equal blocks are skipped
// with memcmp; a block that differs byte for byte may still hold only changed selection flags.
DrawingHistory::Step DrawingHistory::difference(const std::string& label) const {
  Step step;
  step.label = label;
  const std::uint8_t* was = cells_at_begin_.data();
  const std::uint8_t* now = session_.drawing.data();
  // The rows of the file at begin(); a gesture does not change the frame count.
  const std::size_t count = std::min(cell_count_at_begin_, std::size_t{FrameCapacity} * ColumnCount);
  auto differs = [&](std::size_t i) { return plain(was[i]) != plain(now[i]); };
  std::size_t i = 0;
  while (i < count) {
    // Needs a full block ahead; the last cells of a shorter remainder are compared one at a time.
    if (i % CompareBlock == 0 && i + CompareBlock <= count &&
        std::memcmp(was + i, now + i, CompareBlock) == 0) {
      i += CompareBlock;
      continue;
    }
    if (!differs(i)) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::size_t last_changed = i;
    // The distance is measured from the last changed cell, so a run grows as long as changes keep
    // coming. Changes at cells 100 and 108 share a run; at 100 and 109 they make two.
    for (std::size_t j = i + 1; j < count && j - last_changed <= MergeGapCells; ++j) {
      if (differs(j)) last_changed = j;
    }
    // Changes at cells 100 and 104 give offset 100 and length 5. The three equal cells between
    // them are stored too, so both byte vectors hold the full length of every run.
    step.runs.push_back({std::uint32_t(start), std::uint32_t(last_changed - start + 1)});
    for (std::size_t k = start; k <= last_changed; ++k) {
      step.cells_before.push_back(plain(was[k]));
      step.cells_after.push_back(plain(now[k]));
    }
    i = last_changed + 1;
  }
  const InstrumentSetup instruments = instrument_setup_of(session_);
  // Before and after are set together, here and for the clicked notes; apply() tests only the
  // first of each pair.
  if (!(instruments == instruments_at_begin_)) {
    step.instruments_before = instruments_at_begin_;
    step.instruments_after = instruments;
  }
  const std::array<std::uint8_t, ColumnCount> clicked = clicked_notes_of(session_);
  if (clicked != clicked_at_begin_) {
    step.clicked_before = clicked_at_begin_;
    step.clicked_after = clicked;
  }
  step.runs.shrink_to_fit();
  step.cells_before.shrink_to_fit();
  step.cells_after.shrink_to_fit();
  return step;
}

void DrawingHistory::push(Step step) {
  // A new step ends the steps that were undone; the saved drawing may go with them.
  while (steps_.size() > position_) {
    memory_bytes_ -= steps_.back().bytes();
    steps_.pop_back();
  }
  // With five steps, three applied and the save at 5, a new step makes the saved state
  // unreachable. A save at 3 or lower stays valid.
  if (saved_position_ && *saved_position_ > position_) saved_position_.reset();
  memory_bytes_ += step.bytes();
  steps_.push_back(std::move(step));
  ++position_;
  // Undone steps are already gone, so the position equals the deque's size and can fall with each
  // step dropped from the front.
  while (steps_.size() > MaxSteps ||
         (steps_.size() > GuaranteedSteps && memory_bytes_ > memory_budget_bytes_)) {
    memory_bytes_ -= steps_.front().bytes();
    steps_.pop_front();
    --position_;
    // A save at 3 becomes 2 when one step is dropped. A save at 0 lay before the dropped step and
    // undo can no longer reach it, so it is lost.
    if (saved_position_)
      saved_position_ = *saved_position_ == 0 ? std::nullopt : std::optional(*saved_position_ - 1);
  }
}

// Overwrites without checking the current content, so steps must be applied in stack order. Runs
// of lengths 3 and 2 read source bytes 0 to 2 and then 3 to 4.
StepEffect DrawingHistory::apply(const Step& step, bool forward) {
  std::uint8_t* cells = session_.drawing.data();
  const std::vector<std::uint8_t>& source = forward ? step.cells_after : step.cells_before;
  std::size_t at = 0;
  for (const CellRun& run : step.runs) {
    std::memcpy(cells + run.offset, source.data() + at, run.length);
    at += run.length;
  }
  if (step.instruments_before) {
    apply_instrument_setup(session_, forward ? *step.instruments_after : *step.instruments_before);
  }
  if (step.clicked_before) {
    const auto& notes = forward ? *step.clicked_after : *step.clicked_before;
    std::memcpy(session_.midi.clicked_notes, notes.data(), ColumnCount);
  }
  return {!step.runs.empty(), step.instruments_before.has_value(), step.clicked_before.has_value()};
}

StepEffect DrawingHistory::undo() {
  // A gesture still open becomes a step of its own if it changed something, and that step is the
  // one undone.
  finish_gesture();
  if (!can_undo()) return {};
  --position_;
  const StepEffect effect = apply(steps_[position_], false);
  notify(effect);
  return effect;
}

StepEffect DrawingHistory::redo() {
  // If closing the gesture makes a step, the push discards the undone steps and there is nothing
  // left to redo.
  finish_gesture();
  if (!can_redo()) return {};
  const StepEffect effect = apply(steps_[position_], true);
  ++position_;
  notify(effect);
  return effect;
}

std::string DrawingHistory::undo_label() const {
  return can_undo() ? steps_[position_ - 1].label : std::string();
}
std::string DrawingHistory::redo_label() const {
  return can_redo() ? steps_[position_].label : std::string();
}

// Resets only the bookkeeping; the session's cells are untouched. Position and saved position both
// at 0 make the drawing count as unmodified.
void DrawingHistory::clear() {
  steps_.clear();
  position_ = 0;
  saved_position_ = 0;
  memory_bytes_ = 0;
  depth_ = 0;
  notify();
}

void DrawingHistory::mark_saved() {
  saved_position_ = position_;
  notify();
}

bool DrawingHistory::modified() const {
  // Once the saved state is lost, no undo or redo can make the drawing unmodified; only
  // mark_saved() or clear() does.
  if (!saved_position_) return true;
  const std::size_t low = std::min(position_, *saved_position_);
  const std::size_t high = std::max(position_, *saved_position_);
  // Works in both directions: saved at 5, positions 7 and 3 look at steps 5 and 6, or 3 and 4.
  // Contents are not compared, so a new step that happens to restore the saved cells still counts
  // as a change.
  for (std::size_t k = low; k < high; ++k) {
    if (steps_[k].changes_file()) return true;
  }
  return false;
}

}  // namespace sonarod::viewer
