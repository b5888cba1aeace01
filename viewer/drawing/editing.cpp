/*
 * Turns mouse presses, drags and tool window buttons into changes of the drawing layer, where a
 * row is a frame, column 0 holds the lines and the note columns hold pen marks. A cell is 0 when
 * empty, otherwise a colour code 1 to 16, with the selection flag on top while selected. A drag
 * passes through drag_starts, drag_span and finish_drag, which hands the span to the function for
 * the tool. The edits work directly on the shared layer and the clicked notes, and nothing here
 * redraws, so the caller has to.
 */
#include "viewer/drawing/editing.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/model.h"
#include "viewer/drawing/clipboard_text.h"

namespace sonarod::viewer {
namespace {

constexpr int LineColumn = 0;
constexpr int MaxClickedNotes = 8;

int layer_rows() {
  return std::clamp<int>(FrameCount, 0, FrameCapacity);
}

bool is_note_column(int column) {
  return column >= FirstNoteColumn && column <= LastNoteColumn;
}

bool valid_code(std::uint8_t code) {
  return code >= 1 && code <= 16;
}

// The frame of a press, inside the file: negative frames count as 0, frames beyond the end as the
// last frame.
int bounded_frame(int frame) {
  return std::clamp(frame, 0, layer_rows() - 1);
}

// The cells that a selection operation works on with the tool of `state`: the pen columns for pen
// select, the line column for line select, none otherwise.
struct ColumnRange {
  // The defaults form an empty range, so with a tool that has no selection the loop over columns
  // never runs and the buttons change nothing.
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
      return {};
  }
}

template <typename Change>
void for_each_selection_cell(const ToolState& state, Change change) {
  const ColumnRange columns = selection_columns(state);
  const int rows = layer_rows();
  for (int f = 0; f < rows; ++f) {
    for (int c = columns.from; c <= columns.to; ++c) change(DrawLayer[f][c]);
  }
}

bool is_selected(std::uint8_t cell) {
  return (cell & SelectedFlag) != 0;
}

}  // namespace

// --- Buttons of the tool window ---------------------------------------------------------------------

void select_all(const ToolState& state) {
  for_each_selection_cell(state, [](std::uint8_t& cell) {
    // Empty cells must stay 0: the flag alone would make a cell that counts as selected but has no
    // colour.
    if (cell != 0) cell |= SelectedFlag;
  });
}

void delete_selected(const ToolState& state) {
  for_each_selection_cell(state, [](std::uint8_t& cell) {
    if (is_selected(cell)) cell = 0;
  });
}

void recolour_selected(const ToolState& state) {
  if (!valid_code(state.colour_code)) return;
  for_each_selection_cell(state, [&](std::uint8_t& cell) {
    // Storing the bare code also drops the selection flag, so a recoloured cell is no longer
    // selected.
    if (is_selected(cell)) cell = state.colour_code;
  });
}

// Continues a series of evenly spaced lines from exactly two selected ones. With lines at 100 and
// 150, Left adds 50 and Right adds 200. Every check comes before the first write, so a false
// result leaves the layer unchanged.
bool add_series_line(const ToolState& state, SeriesSide side) {
  if (state.tool != EditTool::LineSelect || !valid_code(state.colour_code)) return false;
  int found[2];
  int count = 0;
  const int rows = layer_rows();
  for (int f = 0; f < rows; ++f) {
    if (!is_selected(DrawLayer[f][LineColumn])) continue;
    if (count == 2) return false;  // a third selected line
    found[count++] = f;
  }
  if (count != 2) return false;
  const int a = found[0];
  const int b = found[1];
  const int n = side == SeriesSide::Left ? 2 * a - b : 2 * b - a;
  if (n < 0 || n >= rows) return false;
  // The far line loses its selection and the new one gains it, so two neighbours stay selected and
  // the next press goes on from them: after 50 is added to 100 and 150, another Left gives 0.
  const int deselected = side == SeriesSide::Left ? b : a;
  DrawLayer[deselected][LineColumn] &= static_cast<std::uint8_t>(~SelectedFlag);
  DrawLayer[n][LineColumn] = state.colour_code | SelectedFlag;
  return true;
}

// --- Clicked notes ----------------------------------------------------------------------------------

bool clicked_notes_apply(const ToolState& state) {
  return state.tool == EditTool::None || state.tool == EditTool::PenDraw || state.tool == EditTool::PenSelect;
}

// Updates the clicked notes and returns the columns to sound, lowest first. Ctrl adds a note to
// those already held; without it a press replaces them. A left press outside the note columns
// changes nothing but still returns the held notes, while the other buttons return none.
std::vector<int> press_clicked_notes(EditButton button, bool ctrl, int column) {
  std::vector<int> sounding;
  switch (button) {
    case EditButton::Left:
      if (is_note_column(column)) {
        if (!ctrl) std::fill(std::begin(ClickedNotes), std::end(ClickedNotes), 0);
        ClickedNotes[column] = 1;
      }
      // The limit cuts only the returned list: a ninth clicked note stays marked, and the eight
      // lowest sound.
      for (int c = FirstNoteColumn; c <= LastNoteColumn && int(sounding.size()) < MaxClickedNotes; ++c) {
        if (ClickedNotes[c] != 0) sounding.push_back(c);
      }
      break;
    case EditButton::Right:
      if (is_note_column(column)) {
        ClickedNotes[column] = 0;
      } else {
        std::fill(std::begin(ClickedNotes), std::end(ClickedNotes), 0);
      }
      break;
    case EditButton::Middle:
      break;
  }
  return sounding;
}

// With Ctrl down the notes stay marked after the release, which lets a chord be built over several
// presses.
void release_clicked_notes(bool ctrl, int column) {
  if (!ctrl && is_note_column(column)) std::fill(std::begin(ClickedNotes), std::end(ClickedNotes), 0);
}

// --- Line drawing and erasing -----------------------------------------------------------------------

bool line_draw_applies(const ToolState& state) {
  return state.tool == EditTool::LineDraw && state.line_show;
}

void line_press_in_notes(const ToolState& state, EditButton button, int frame) {
  if (button == EditButton::Left) {
    if (valid_code(state.colour_code)) DrawLayer[bounded_frame(frame)][LineColumn] = state.colour_code;
  } else {
    erase_nearest_line(frame);
  }
}

// Returns the frame pressed, or -1 when the playback state does not allow the edit. The frame
// comes back even if an invalid colour code meant that nothing was drawn.
int line_press_in_legend(const ToolState& state, EditButton button, int position_ms) {
  if (PlayState != 2 && PlayState != 3) return -1;
  const int a = bounded_frame(frame_of_position(position_ms));
  if (button != EditButton::Left) {
    DrawLayer[a][LineColumn] = 0;
  } else if (valid_code(state.colour_code)) {
    DrawLayer[a][LineColumn] = state.colour_code;
  }
  return a;
}

bool erase_nearest_line(int frame) {
  const int rows = layer_rows();
  const int a = bounded_frame(frame);
  for (int i = 0; i <= 4; ++i) {
    // The search ends as soon as either side leaves the layer, so a press at frame 1 looks at
    // frames 0 to 2 only.
    if (a - i < 0 || a + i >= rows) break;
    // At equal distance the later line goes first: with lines at 98 and 102, a press at 100 erases
    // 102.
    for (const int f : {a + i, a - i}) {
      if (DrawLayer[f][LineColumn] != 0) {
        DrawLayer[f][LineColumn] = 0;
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

// Erases the whole unbroken run of equal cells around the press. Raw values are compared,
// selection flag included, so a selected stretch and an unselected one of the same colour count as
// separate marks.
bool erase_pen_mark(int frame, int column) {
  const int rows = layer_rows();
  if (!is_note_column(column) || frame < 0 || frame >= rows) return false;
  const std::uint8_t v = DrawLayer[frame][column];
  if (v == 0) return false;
  int start = frame;
  while (start > 0 && DrawLayer[start - 1][column] == v) --start;
  for (int f = start; f < rows && DrawLayer[f][column] == v; ++f) DrawLayer[f][column] = 0;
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

DragSpan drag_span(int x1, int x2, int y1, int y2, int first_frame, int frame_pixels, int line_width) {
  frame_pixels = std::max(frame_pixels, 1);
  line_width = std::max(line_width, 1);
  const int fa = frame_of_pixel_column(x1, first_frame, frame_pixels);
  const int fb = frame_of_pixel_column(x2, first_frame, frame_pixels);
  const int ca = column_of_pixel_line(y1, line_width);
  const int cb = column_of_pixel_line(y2, line_width);
  DragSpan span;
  span.first = std::max(std::min(fa, fb), 0);
  span.last = std::min(std::max(fa, fb), FrameCount - 1);
  span.low = std::max(std::min(ca, cb), FirstNoteColumn);
  span.high = std::min(std::max(ca, cb), LastNoteColumn);
  // Kept as pressed, without limiting it to the note columns, so that draw_pen_run can refuse a
  // drag that began outside them.
  span.start_column = ca;
  return span;
}

// Only the clipboard tool yields text; the other tools edit the layer and return nothing.
std::optional<std::string> finish_drag(const ToolState& state, const DragSpan& span, char decimal_point) {
  if (span.first >= FrameCount) return std::nullopt;
  switch (state.tool) {
    case EditTool::PenDraw:
      draw_pen_run(state, span.first, span.last, span.start_column);
      break;
    case EditTool::PenSelect:
      select_pen_marks(span.first, span.last, span.low, span.high);
      break;
    case EditTool::LineSelect:
      select_lines(span.first, span.last);
      break;
    case EditTool::Clipboard:
      return clipboard_text(span.first, span.last, span.low, span.high, decimal_point);
    default:
      break;
  }
  return std::nullopt;
}

void draw_pen_run(const ToolState& state, int first, int last, int column) {
  const int rows = layer_rows();
  if (!is_note_column(column) || !valid_code(state.colour_code) || first >= rows) return;
  first = std::max(first, 0);
  last = std::min(last, rows - 1);
  // The end snaps to a grid point and stops one frame before it, so a run starting at that point
  // can follow without overlap. With lines at 0 and 100 and division 4, frames 20 to 60 become 25
  // to 49. If both ends snap to the same point, nothing is drawn.
  if (state.quantize) {
    first = quantize_frame(first, state.quantize_division);
    last = quantize_frame(last, state.quantize_division) - 1;
  }
  for (int f = first; f <= last; ++f) DrawLayer[f][column] = state.colour_code;
}

// Adds to the selection every mark the rectangle touches, including the parts outside its left and
// right edges. A mark over frames 10 to 30 caught by a rectangle from 20 to 40 is selected from 10
// on.
void select_pen_marks(int first, int last, int low, int high) {
  const int rows = layer_rows();
  first = std::max(first, 0);
  last = std::min(last, rows - 1);
  if (first > last) return;
  low = std::max(low, FirstNoteColumn);
  high = std::min(high, LastNoteColumn);
  for (int c = low; c <= high; ++c) {
    // The marks that cross the left and the right edge, beyond the rectangle.
    if (const std::uint8_t v = DrawLayer[first][c]; v != 0) {
      for (int f = first - 1; f >= 0 && DrawLayer[f][c] == v; --f) DrawLayer[f][c] |= SelectedFlag;
    }
    if (const std::uint8_t w = DrawLayer[last][c]; w != 0) {
      for (int f = last + 1; f < rows && DrawLayer[f][c] == w; ++f) DrawLayer[f][c] |= SelectedFlag;
    }
    // This has to come last: the edge loops compare neighbours with the raw edge cell, and a flag
    // set on that cell beforehand would stop an unselected mark from matching.
    for (int f = first; f <= last; ++f) {
      if (DrawLayer[f][c] != 0) DrawLayer[f][c] |= SelectedFlag;
    }
  }
}

void select_lines(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, layer_rows() - 1);
  for (int f = first; f <= last; ++f) {
    if (DrawLayer[f][LineColumn] != 0) DrawLayer[f][LineColumn] |= SelectedFlag;
  }
}

// Moves a frame to the nearest of n equal divisions between the lines around it. Lines at 0 and 10
// with n = 4 give a step of 2.5, so frame 4 goes to division 2, frame 5. Without a line on both
// sides, or with n below 1, the frame comes back unchanged.
int quantize_frame(int frame, int n) {
  const int rows = layer_rows();
  if (n < 1 || frame < 0) return frame;
  int i = std::min(frame, rows - 1);
  while (i >= 0 && DrawLayer[i][LineColumn] == 0) --i;
  if (i < 0) return frame;
  int j = frame;
  while (j < rows && DrawLayer[j][LineColumn] == 0) ++j;
  if (j >= rows) return frame;
  const float step = static_cast<float>(j - i) / static_cast<float>(n);
  // On a line itself both searches stop at the same frame and the step is 0, so the division must
  // be skipped.
  const double k = i == j ? 0.0 : std::nearbyint(static_cast<double>(frame - i) / step);
  return i + static_cast<int>(std::nearbyint(k * step));
}

}  // namespace sonarod::viewer
