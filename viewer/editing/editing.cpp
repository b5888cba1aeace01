/*
 * Edits the drawing layer cell by cell in place: column 0 holds lines, the note columns hold pen
 * marks, and 0 is an empty cell. A cell carries a colour code and, while selected, SelectedFlag on
 * top, so a selected and an unselected cell of one colour compare as different values. A drag goes
 * from drag_starts to drag_span, which turns pixels into ordered frames and columns, and on to
 * finish_drag, which hands them to the operation of the current tool. Selecting leaves its flags
 * in the cells, where the button operations and add_series_line find them later.
 */
#include "viewer/editing/editing.h"

#include <algorithm>
#include <cmath>

#include "viewer/editing/clipboard_text.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

constexpr int LineColumn = 0;
constexpr int MaxClickedNotes = 8;

// The row count that the loops here run to. The clamp keeps them inside the layer's FrameCapacity
// rows whatever frame_count says, and a negative count gives no rows.
int layer_rows(const Session& session) {
  return std::clamp<int>(session.recording.frame_count, 0, FrameCapacity);
}

bool is_note_column(int column) {
  return column >= FirstNoteColumn && column <= LastNoteColumn;
}

bool valid_code(std::uint8_t code) {
  return code >= 1 && code <= 16;
}

// The frame of a press, inside the file: negative frames count as 0, frames beyond the end as the
// last frame.
int bounded_frame(const Session& session, int frame) {
  // Needs a recording of at least one frame, since std::clamp requires that its lower bound not
  // exceed the upper one.
  return std::clamp(frame, 0, layer_rows(session) - 1);
}

// The cells that a selection operation works on with the tool of `state`: the pen columns for pen
// select, the line column for line select, none otherwise.
struct ColumnRange {
  int from = 0;
  int to = -1;
};
ColumnRange selection_columns(const ToolState& state) {
  switch (state.tool) {
    case EditTool::PenSelect:
      return {FirstNoteColumn, LastNoteColumn};
    case EditTool::LineSelect:
      return {LineColumn, LineColumn};
    default:
      // The default range 0..-1 is empty, so the column loop of for_each_selection_cell never
      // calls the change and the buttons need no tool check of their own.
      return {};
  }
}

template <typename Change>
void for_each_selection_cell(Session& session, const ToolState& state, Change change) {
  const ColumnRange columns = selection_columns(state);
  const int rows = layer_rows(session);
  for (int f = 0; f < rows; ++f) {
    for (int c = columns.from; c <= columns.to; ++c) change(session.drawing[f][c]);
  }
}

bool is_selected(std::uint8_t cell) {
  return (cell & SelectedFlag) != 0;
}

}  // namespace

// --- Buttons of the tool window ---------------------------------------------------------------------

void select_all(Session& session, const ToolState& state) {
  for_each_selection_cell(session, state, [](std::uint8_t& cell) {
    // Empty cells stay exactly 0: the flag alone would make them non-zero, and the other
    // operations would take them for marks.
    if (cell != 0) cell |= SelectedFlag;
  });
}

void delete_selected(Session& session, const ToolState& state) {
  for_each_selection_cell(session, state, [](std::uint8_t& cell) {
    if (is_selected(cell)) cell = 0;
  });
}

void recolour_selected(Session& session, const ToolState& state) {
  // Without this test a code of 0 would empty the selected cells instead of recolouring them.
  if (!valid_code(state.colour_code)) return;
  for_each_selection_cell(session, state, [&](std::uint8_t& cell) {
    // Plain assignment drops the flag together with the old colour, which is what ends the
    // selection.
    if (is_selected(cell)) cell = state.colour_code;
  });
}

bool add_series_line(Session& session, const ToolState& state, SeriesSide side) {
  if (state.tool != EditTool::LineSelect || !valid_code(state.colour_code)) return false;
  int found[2];
  int count = 0;
  const int rows = layer_rows(session);
  for (int f = 0; f < rows; ++f) {
    if (!is_selected(session.drawing[f][LineColumn])) continue;
    // Leaves before found[2] would be written. Nothing has been changed yet, so a refusal keeps
    // the drawing and the selection as they were.
    if (count == 2) return false;  // a third selected line
    found[count++] = f;
  }
  if (count != 2) return false;
  // The scan runs upwards, so a < b, and n falls outside a..b on the chosen side.
  const int a = found[0];
  const int b = found[1];
  const int n = side == SeriesSide::Left ? 2 * a - b : 2 * b - a;
  if (n < 0 || n >= rows) return false;
  // The line farther from the new one loses its flag, so exactly two lines remain selected and the
  // same button can be pressed again.
  const int deselected = side == SeriesSide::Left ? b : a;
  session.drawing[deselected][LineColumn] &= static_cast<std::uint8_t>(~SelectedFlag);
  session.drawing[n][LineColumn] = state.colour_code | SelectedFlag;
  return true;
}

// --- Clicked notes ----------------------------------------------------------------------------------

bool clicked_notes_apply(const ToolState& state) {
  return state.tool == EditTool::None || state.tool == EditTool::PenDraw || state.tool == EditTool::PenSelect;
}

std::vector<int> press_clicked_notes(Session& session, EditButton button, bool ctrl, int column) {
  std::vector<int> sounding;
  switch (button) {
    case EditButton::Left:
      if (is_note_column(column)) {
        // Cleared before the pressed column is flagged, so a plain click leaves that one note;
        // with Ctrl the flags add up to a chord.
        if (!ctrl) std::fill(std::begin(session.midi.clicked_notes), std::end(session.midi.clicked_notes), 0);
        session.midi.clicked_notes[column] = 1;
      }
      // Runs for a press below the notes too, which sounds the notes flagged earlier. The limit of
      // eight applies to the returned list alone: further flags stay set.
      for (int c = FirstNoteColumn; c <= LastNoteColumn && int(sounding.size()) < MaxClickedNotes; ++c) {
        if (session.midi.clicked_notes[c] != 0) sounding.push_back(c);
      }
      break;
    case EditButton::Right:
      if (is_note_column(column)) {
        session.midi.clicked_notes[column] = 0;
      } else {
        std::fill(std::begin(session.midi.clicked_notes), std::end(session.midi.clicked_notes), 0);
      }
      break;
    case EditButton::Middle:
      break;
  }
  return sounding;
}

void release_clicked_notes(Session& session, bool ctrl, int column) {
  // With Ctrl held the flags survive the release, so the next Ctrl click can add to them.
  if (!ctrl && is_note_column(column))
    std::fill(std::begin(session.midi.clicked_notes), std::end(session.midi.clicked_notes), 0);
}

// --- Line drawing and erasing -----------------------------------------------------------------------

bool line_draw_applies(const ToolState& state) {
  return state.tool == EditTool::LineDraw && state.line_show;
}

void line_press_in_notes(Session& session, const ToolState& state, EditButton button, int frame) {
  if (button == EditButton::Left) {
    // A colour code outside 1..16 leaves the cell as it was, so an existing line is not wiped by a
    // left press.
    if (valid_code(state.colour_code))
      session.drawing[bounded_frame(session, frame)][LineColumn] = state.colour_code;
  } else {
    erase_nearest_line(session, frame);
  }
}

int line_press_in_legend(Session& session, const ToolState& state, EditButton button, int position_ms) {
  if (session.playback != PlaybackState::Playing && session.playback != PlaybackState::Paused) return -1;
  // The position is bounded to the file, so a media position past the last frame acts on the last
  // frame.
  const int a = bounded_frame(session, frame_of_position(position_ms));
  if (button != EditButton::Left) {
    session.drawing[a][LineColumn] = 0;
  } else if (valid_code(state.colour_code)) {
    session.drawing[a][LineColumn] = state.colour_code;
  }
  return a;
}

bool erase_nearest_line(Session& session, int frame) {
  const int rows = layer_rows(session);
  const int a = bounded_frame(session, frame);
  for (int i = 0; i <= 4; ++i) {
    // Both sides must fit, or the search stops on both. From frame 2 it looks at 2, then 3 and 1,
    // then 4 and 0, and ends there: a line at frame 5 is not found although it is only 3 frames
    // away.
    if (a - i < 0 || a + i >= rows) break;
    for (const int f : {a + i, a - i}) {
      if (session.drawing[f][LineColumn] != 0) {
        session.drawing[f][LineColumn] = 0;
        return true;
      }
    }
  }
  return false;
}

// --- Pen erasing ------------------------------------------------------------------------------------

bool pen_erase_applies(const ToolState& state) {
  return state.tool == EditTool::PenDraw && state.pen_show;
}

bool erase_pen_mark(Session& session, int frame, int column) {
  const int rows = layer_rows(session);
  if (!is_note_column(column) || frame < 0 || frame >= rows) return false;
  // Copied before erasing, because the loops compare with it while the cells turn to 0. It
  // includes the selection flag, so a run that is only partly selected counts as separate marks.
  const std::uint8_t v = session.drawing[frame][column];
  if (v == 0) return false;
  // Back to the start of the run first, then one forward pass clears it to its end, through the
  // pressed frame.
  int start = frame;
  while (start > 0 && session.drawing[start - 1][column] == v) --start;
  for (int f = start; f < rows && session.drawing[f][column] == v; ++f) session.drawing[f][column] = 0;
  return true;
}

// --- Drags ------------------------------------------------------------------------------------------

bool drag_starts(const ToolState& state) {
  switch (state.tool) {
    case EditTool::Clipboard:
      return true;
    case EditTool::PenDraw:
    case EditTool::PenSelect:
      return state.pen_show;
    case EditTool::LineSelect:
      return state.line_show;
    default:
      return false;
  }
}

DragSpan drag_span(const Session& session, int x1, int x2, int y1, int y2, int first_frame, int frame_pixels,
                   int row_height_px) {
  // At least one pixel per frame and per row, so the conversions below never get a zero or
  // negative size.
  frame_pixels = std::max(frame_pixels, 1);
  row_height_px = std::max(row_height_px, 1);
  const int fa = frame_of_pixel_column(x1, first_frame, frame_pixels);
  const int fb = frame_of_pixel_column(x2, first_frame, frame_pixels);
  const int ca = column_of_pixel_line(y1, row_height_px);
  const int cb = column_of_pixel_line(y2, row_height_px);
  DragSpan span;
  // Minimum and maximum put the corners in order, so a drag to the left or upwards gives the same
  // span as its reverse.
  span.first = std::max(std::min(fa, fb), 0);
  span.last = std::min(std::max(fa, fb), session.recording.frame_count - 1);
  span.low = std::max(std::min(ca, cb), FirstNoteColumn);
  span.high = std::min(std::max(ca, cb), LastNoteColumn);
  // Deliberately not bounded to the note columns: draw_pen_run rejects a start outside them, where
  // a bounded value would draw in the nearest note row.
  span.start_column = ca;
  return span;
}

std::optional<std::string> finish_drag(Session& session, const ToolState& state, const DragSpan& span,
                                       char decimal_point) {
  if (span.first >= session.recording.frame_count) return std::nullopt;
  switch (state.tool) {
    case EditTool::PenDraw:
      // Takes the start column and not low..high, so a pen drag that wanders up or down still
      // draws in one row.
      draw_pen_run(session, state, span.first, span.last, span.start_column);
      break;
    case EditTool::PenSelect:
      select_pen_marks(session, span.first, span.last, span.low, span.high);
      break;
    case EditTool::LineSelect:
      select_lines(session, span.first, span.last);
      break;
    case EditTool::Clipboard:
      return clipboard_text(session, span.first, span.last, span.low, span.high, decimal_point);
    default:
      break;
  }
  return std::nullopt;
}

void draw_pen_run(Session& session, const ToolState& state, int first, int last, int column) {
  const int rows = layer_rows(session);
  if (!is_note_column(column) || !valid_code(state.colour_code) || first >= rows) return;
  first = std::max(first, 0);
  last = std::min(last, rows - 1);
  // The end snaps to a grid point and then steps back one frame, so a run that starts at that
  // point does not overlap this one. With lines at 100 and 140 and N = 4 the step is 10, and a
  // drag over 113..128 becomes 110..129. When both ends snap to the same point the run is empty
  // and nothing is drawn.
  if (state.quantize) {
    first = quantize_frame(session, first, state.quantize_division);
    last = quantize_frame(session, last, state.quantize_division) - 1;
  }
  for (int f = first; f <= last; ++f) session.drawing[f][column] = state.colour_code;
}

void select_pen_marks(Session& session, int first, int last, int low, int high) {
  const int rows = layer_rows(session);
  first = std::max(first, 0);
  last = std::min(last, rows - 1);
  // Must come before the edge cells are read below: past this test both first and last are rows of
  // the recording.
  if (first > last) return;
  low = std::max(low, FirstNoteColumn);
  high = std::min(high, LastNoteColumn);
  // Each edge mark is followed outwards by comparing with the edge cell's value, so a touching
  // mark of another colour is left alone.
  for (int c = low; c <= high; ++c) {
    // The marks that cross the left and the right edge, beyond the rectangle.
    if (const std::uint8_t v = session.drawing[first][c]; v != 0) {
      for (int f = first - 1; f >= 0 && session.drawing[f][c] == v; --f)
        session.drawing[f][c] |= SelectedFlag;
    }
    if (const std::uint8_t w = session.drawing[last][c]; w != 0) {
      for (int f = last + 1; f < rows && session.drawing[f][c] == w; ++f)
        session.drawing[f][c] |= SelectedFlag;
    }
    // The inside comes last: flagging the edge cells earlier would change the values read above,
    // and the unflagged rest of a mark would no longer match them.
    for (int f = first; f <= last; ++f) {
      if (session.drawing[f][c] != 0) session.drawing[f][c] |= SelectedFlag;
    }
  }
}

void select_lines(Session& session, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, layer_rows(session) - 1);
  for (int f = first; f <= last; ++f) {
    if (session.drawing[f][LineColumn] != 0) session.drawing[f][LineColumn] |= SelectedFlag;
  }
}

// Rounds twice, first to a whole number of steps and then to a whole frame. With lines at 10 and
// 21 and n = 2 the step is 5.5; frame 14 is 4 / 5.5 ≈ 0.73 steps, rounded to 1, and 5.5 rounds to
// the even 6, giving frame 16.
int quantize_frame(Session& session, int frame, int n) {
  const int rows = layer_rows(session);
  if (n < 1 || frame < 0) return frame;
  int i = std::min(frame, rows - 1);
  while (i >= 0 && session.drawing[i][LineColumn] == 0) --i;
  if (i < 0) return frame;
  // Starts at the frame itself, so on a line i and j are equal. A frame at or beyond the end skips
  // the loop and is returned unchanged.
  int j = frame;
  while (j < rows && session.drawing[j][LineColumn] == 0) ++j;
  if (j >= rows) return frame;
  const float step = static_cast<float>(j - i) / static_cast<float>(n);
  // On a line the step is 0; the test avoids dividing 0 by 0, and the frame stays where it is.
  const double k = i == j ? 0.0 : std::nearbyint(static_cast<double>(frame - i) / step);
  return i + static_cast<int>(std::nearbyint(k * step));
}

}  // namespace sonarod::viewer
