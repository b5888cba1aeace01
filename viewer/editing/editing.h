// The editing of the drawing layer: what the tool window's buttons and the mouse on the graph do to
// the drawing and the clicked notes, as plain operations on the session.
//
// The windows translate the pointer into frames and note columns (frame = first frame + X div
// pixels per frame, column = 75 − Y div row height), call these operations with the state of the tool
// window in a ToolState, and redraw (write_graph) where an operation says so. Every operation bounds
// its frames to 0..frame_count − 1 and its columns to the note columns 2..75 itself, so no position
// reaches outside the layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/session/session.h"

namespace sonarod::viewer {

// The tool is the mode button of the tool window that is down; None when none is.
enum class EditTool { None, PenDraw, LineDraw, PenSelect, LineSelect, Clipboard };
enum class EditButton { Left, Right, Middle };
enum class SeriesSide { Left, Right };

// What the tool window's controls say at the moment of an operation.
struct ToolState {
  EditTool tool = EditTool::None;
  std::uint8_t colour_code = 16;  // the chosen grid cell + 1 (1..16); the grid starts on white
  bool pen_show = true;           // PenShowSwitch down: pen marks shown and editable
  bool line_show = true;          // LineShowSwitch down: lines shown and editable
  bool quantize = false;          // QuantizeButton down
  int quantize_division = 16;     // the quantise menu's division N: 2, 4, ..., 256
};

// --- Buttons of the tool window -------------------------------------------------------------------
// Each acts on rows 0..frame_count − 1: on the pen cells while the pen select tool is down, on the
// line cells while the line select tool is down, and on nothing with any other tool. The window
// redraws after each.

// Every drawn cell gets the selection flag.
void select_all(Session& session, const ToolState& state);
// Every selected cell becomes empty.
void delete_selected(Session& session, const ToolState& state);
// Every selected cell becomes state.colour_code, no longer selected (choosing a colour in the grid).
void recolour_selected(Session& session, const ToolState& state);

// The line series buttons, with the line select tool down and exactly two lines a < b selected:
// left adds the line n = 2a − b if n ≥ 0 and moves the selection to n, a; right adds n = 2b − a if
// n < frame_count and moves the selection to b, n. The new line has the chosen colour and overwrites
// a line already at n. True when a line was added (then redraw); false when nothing changed
// (another tool, not exactly two lines selected, or n outside the file).
bool add_series_line(Session& session, const ToolState& state, SeriesSide side);

// --- Clicked notes (played on MIDI channel 0 while the tool is none, pen draw or pen select) --------

inline constexpr int NoColumn = -1;  // the pointer is below the note rows

// Whether clicks play notes with this tool (the window also needs an open MIDI output).
bool clicked_notes_apply(const ToolState& state);
// A button pressed on the graph with the pointer over `column` (or NoColumn). Left: over a note,
// every flag is cleared unless Ctrl is held, then that column is flagged; wherever the pointer is,
// returns the flagged columns to sound, the lowest eight in ascending order. Right: over a note its
// flag is cleared, below the notes all flags; returns nothing. Middle: nothing.
std::vector<int> press_clicked_notes(Session& session, EditButton button, bool ctrl, int column);
// The left button released: without Ctrl and over a note, every flag is cleared.
void release_clicked_notes(Session& session, bool ctrl, int column);

// --- Line drawing and erasing ---------------------------------------------------------------------

// Whether the line draw tool acts: line draw tool and LineShowSwitch down. The window then calls
// line_press_in_notes or line_press_in_legend and redraws, whatever they did.
bool line_draw_applies(const ToolState& state);
// A press on the note rows at `frame` (lowered to frame_count − 1): left draws a line in the chosen
// colour there, the other buttons erase the nearest line (erase_nearest_line).
void line_press_in_notes(Session& session, const ToolState& state, EditButton button, int frame);
// A press on the legend strip below the note rows: while playing or paused, the frame of the media
// position `position_ms` (lowered to frame_count − 1) gets a line in the chosen colour (left button)
// or loses its line (other buttons). Returns that frame (the window forgets its play line when it
// is that frame), or -1 when stopped and nothing changed.
int line_press_in_legend(Session& session, const ToolState& state, EditButton button, int position_ms);
// Erases the nearest line within 4 frames of `frame` (lowered to frame_count − 1): frames at
// distance 0, 1, .. 4, the later frame first at equal distance; the search ends at the first
// distance that reaches before frame 0 or beyond the file's end. True when a line was erased.
bool erase_nearest_line(Session& session, int frame);

// --- Pen erasing -----------------------------------------------------------------------------------

// Whether a right press on the note rows erases pen marks: pen draw tool and PenShowSwitch down.
// The window then calls erase_pen_mark and redraws, also when nothing was erased.
bool pen_erase_applies(const ToolState& state);
// Erases the whole pen mark under `frame`, `column`: the run of frames around it that hold exactly
// the same value in that column. A touching run of another colour stays. True when a mark was erased.
bool erase_pen_mark(Session& session, int frame, int column);

// --- Drags ------------------------------------------------------------------------------------------

// Whether a left press starts a drag (the selection rectangle): the clipboard tool; pen draw or
// pen select with PenShowSwitch down; line select with LineShowSwitch down. (A pen draw drag needs
// the press on the note rows too.) The window then clears the selection (reset_draw_select) and redraws.
bool drag_starts(const ToolState& state);

// The frames and columns of a finished drag.
struct DragSpan {
  int first = 0;         // first frame, 0 or more
  int last = 0;          // last frame, lowered to frame_count − 1 (so below first when beyond the end)
  int low = 2;           // lowest column, raised to 2
  int high = 75;         // highest column, lowered to 75 (below low when wholly under the notes)
  int start_column = 0;  // the column of the row y1 (the pen draw tool's start row)
};
// The span of the selection rectangle with corners (x1, y1) and (x2, y2) in graph pixels.
DragSpan drag_span(const Session& session, int x1, int x2, int y1, int y2, int first_frame, int frame_pixels,
                   int row_height_px);

// The end of a drag with the tool of `state` (nothing when span.first is at or beyond frame_count):
// pen draw draws the run (draw_pen_run), pen select and line select select, the clipboard tool
// returns the text for the clipboard (clipboard_text, with `decimal_point`). Returns that text, or
// nothing for the other tools. The window then redraws.
std::optional<std::string> finish_drag(Session& session, const ToolState& state, const DragSpan& span,
                                       char decimal_point = '.');

// Pen drawing of frames first..last in note `column`: with quantising on, first becomes
// quantize_frame(first, N) and last quantize_frame(last, N) − 1. Every frame of the run gets the
// chosen colour, over whatever was there; nothing when first ≥ frame_count or the run is empty.
void draw_pen_run(Session& session, const ToolState& state, int first, int last, int column);
// Selects every pen mark with a cell in frames first..last and columns low..high, whole: the marks
// that cross the rectangle's left or right edge are selected beyond it.
void select_pen_marks(Session& session, int first, int last, int low, int high);
// Selects every line in frames first..last.
void select_lines(Session& session, int first, int last);

// Snaps `frame` to the `n`-part grid between the nearest line at or before it and the nearest line
// at or after it: i + round(round((frame − i) / step) × step), step = (j − i) / n, halves to even.
// Before the first line, after the last one, and for n below 1 the frame stays as it is.
int quantize_frame(Session& session, int frame, int n);

}  // namespace sonarod::viewer
