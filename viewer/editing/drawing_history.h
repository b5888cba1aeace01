// Undo and redo of the drawing: every change the user makes, one step per gesture.
//
// A step is what one gesture changed, kept as a difference rather than a copy of the drawing:
//   - the cells of the drawing, as runs of changed cells with their bytes before and after (without
//     selection flags: the selection is not part of the drawing and is never brought back);
//   - the instrument setup of channels 1..8 (programs and velocities, stored in the drawing file);
//   - the clicked notes (the chord that clicks on the graph play).
// begin() copies the rows of the open file, the instrument setup and the clicked notes into buffers
// made once (so a gesture allocates nothing but its step); end() compares and keeps only what
// changed. Gestures nest: only the outermost end() makes the step, and a gesture that changed
// nothing, or only selection flags, makes none.
//
// The history also knows whether the drawing differs from the file: mark_saved() after the drawing
// was saved or loaded, modified() after any number of steps, undos and redos. Steps that change only
// the clicked notes never make the drawing modified.
//
// Plain C++ without Qt, on the user-interface thread like the drawing itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/session/session.h"

namespace sonarod::viewer {

// The instrument setup that the drawing file keeps: programs and velocities of channels 1..8, and
// the metre its rhythm lines were drawn for.
struct InstrumentSetup {
  std::array<std::int32_t, 8> program{};
  std::array<std::int32_t, 8> velocity{};
  common::DrawingMetre metre;
  friend bool operator==(const InstrumentSetup&, const InstrumentSetup&) = default;
};
InstrumentSetup instrument_setup_of(const Session& session);
void apply_instrument_setup(Session& session, const InstrumentSetup& setup);

// What a step changed (or, from undo and redo, what they changed back): the caller redraws the graph
// for the drawing and the clicked notes and sends the programs (set_midi_program) for the
// instrument setup. All false: nothing changed.
struct StepEffect {
  bool drawing = false;
  bool instruments = false;
  bool clicked_notes = false;
  bool any() const { return drawing || instruments || clicked_notes; }
};

// Told after every change of the history (a new step, undo, redo, clear, mark_saved) with what the
// drawing, the instrument setup and the clicked notes changed (nothing for clear and mark_saved):
// the graph view redraws from it.
class HistoryListener {
 public:
  virtual ~HistoryListener() = default;
  virtual void history_changed(const StepEffect& effect) = 0;
};

class DrawingHistory {
 public:
  // Steps kept at most, and the memory the steps may take before the oldest are dropped; however
  // large the steps, the newest GuaranteedSteps are always kept.
  static constexpr std::size_t GuaranteedSteps = 200;
  static constexpr std::size_t MaxSteps = 1000;
  static constexpr std::size_t MemoryBudgetBytes = std::size_t{256} << 20;

  explicit DrawingHistory(Session& session, std::size_t memory_budget_bytes = MemoryBudgetBytes);
  DrawingHistory(const DrawingHistory&) = delete;
  DrawingHistory& operator=(const DrawingHistory&) = delete;

  // Called after every change of the steps or of the saved state (a new step, undo, redo, clear,
  // mark_saved): the window updates its caption, its menu items and the recovery file.
  void set_listener(std::function<void()> listener) { listener_ = std::move(listener); }
  // Listeners told after the one above, in the order they were added; each stays until removed.
  void add_listener(HistoryListener* listener) { listeners_.push_back(listener); }
  void remove_listener(HistoryListener* listener) { std::erase(listeners_, listener); }

  // --- Gestures ----------------------------------------------------------------------------------
  // Opens a gesture (or, inside one, a nested part of it).
  void begin();
  // Closes what begin() opened; the outermost end() makes the step, with `label` saying what it was.
  // Returns what the step changes (nothing when no step was made or the gesture is still open).
  StepEffect end(const std::string& label = {});
  bool gesture_open() const { return depth_ > 0; }
  // Closes every open level of a gesture at once (a release the window never got).
  StepEffect finish_gesture(const std::string& label = {});

  // A change made by the program rather than by the mouse (a drawing loaded or restored, a drafted
  // melody) as one step: runs `change`, which may change the drawing, the instrument setup and the
  // clicked notes in any way, and makes one step of all it did. Inside an open gesture the change
  // becomes part of that gesture. Returns what the step changes.
  StepEffect apply_as_one_step(const std::string& label, const std::function<void()>& change);

  // --- Undo and redo -----------------------------------------------------------------------------
  bool can_undo() const { return position_ > 0; }
  bool can_redo() const { return position_ < steps_.size(); }
  // Close an open gesture first, then take back (or do again) one step. The selection flags in the
  // cells they write are cleared. Nothing when there is no step to take.
  StepEffect undo();
  StepEffect redo();
  std::size_t undo_steps() const { return position_; }
  std::size_t redo_steps() const { return steps_.size() - position_; }
  // The label of the step undo (redo) would take; empty when none.
  std::string undo_label() const;
  std::string redo_label() const;

  // --- Saved state -------------------------------------------------------------------------------
  // A new drawing (another recording opened, or the no-file state): no steps, no gesture, not modified.
  void clear();
  // The drawing as it is now is the drawing file's content (saved, or loaded from the file).
  void mark_saved();
  // Whether the drawing or its instrument setup differ from the drawing file's content.
  bool modified() const;

  // Bytes the steps hold.
  std::size_t memory_bytes() const { return memory_bytes_; }

 private:
  struct CellRun {
    std::uint32_t offset;  // first cell, counted from cell 0 of frame 0
    std::uint32_t length;
  };
  struct Step {
    std::string label;
    std::vector<CellRun> runs;
    std::vector<std::uint8_t> cells_before;  // the runs' cells one after another
    std::vector<std::uint8_t> cells_after;
    std::optional<InstrumentSetup> instruments_before, instruments_after;
    std::optional<std::array<std::uint8_t, ColumnCount>> clicked_before, clicked_after;
    bool changes_file() const { return !runs.empty() || instruments_before.has_value(); }
    std::size_t bytes() const;
  };

  Step difference(const std::string& label) const;
  StepEffect apply(const Step& step, bool forward);
  void push(Step step);
  void notify(const StepEffect& effect = {}) const;

  Session& session_;
  std::size_t memory_budget_bytes_;
  std::function<void()> listener_;
  std::vector<HistoryListener*> listeners_;
  // What the drawing was when the outermost gesture began.
  std::vector<std::uint8_t> cells_at_begin_;
  std::size_t cell_count_at_begin_ = 0;
  InstrumentSetup instruments_at_begin_;
  std::array<std::uint8_t, ColumnCount> clicked_at_begin_{};
  int depth_ = 0;

  std::deque<Step> steps_;
  std::size_t position_ = 0;                       // steps applied; undo takes steps_[position_ − 1]
  std::optional<std::size_t> saved_position_ = 0;  // position of the saved drawing; none once lost
  std::size_t memory_bytes_ = 0;
};

}  // namespace sonarod::viewer
