/*
 * Turns mouse presses, moves and releases on the graph into edits of the session's drawing,
 * selection and clicked notes, and brings the picture up to date after them. A press tests the
 * tool state against one action after another, so a single press may trigger several of them. A
 * drag lives in two shared values: the canvas's selection_rectangle_active flag and band_, which
 * the press sets, moves stretch and the release turns into a span of the drawing. The outline is
 * painted on the screen picture alone, so it must be erased before band_ changes, or be replaced
 * by a full write_graph.
 */
#include "viewer/ui/graph_mouse_editing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <optional>

#include "common/midi_status.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/editing.h"
#include "viewer/playback/midi.h"
#include "viewer/render/drawing_colours.h"
#include "viewer/session/session.h"
#include "viewer/ui/graph_view.h"

namespace sonarod::viewer {
namespace {

// Clicked notes sound on MIDI channel 0.
constexpr int NoteOn = common::midi_status(common::MidiStatus::NoteOn, 0);
constexpr int NoteOff = common::midi_status(common::MidiStatus::NoteOff, 0);

// Buttons other than these three give nothing, and press then returns before it touches the
// canvas.
std::optional<EditButton> edit_button(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return EditButton::Left;
    case Qt::RightButton:
      return EditButton::Right;
    case Qt::MiddleButton:
      return EditButton::Middle;
    default:
      return std::nullopt;
  }
}

// The test for negative y matters because integer division rounds towards zero: with rows 10
// pixels high, y = -3 would otherwise count as row 0.
bool in_note_area(const ViewState& view, int y) {
  return y >= 0 && y < NoteCount * view.row_height_px;
}

int frame_under(const ViewState& view, int x) {
  return frame_of_pixel_column(x, view.first_frame, view.frame_pixels);
}

// The pointer may be outside the note rows, for instance at a release after leaving them, so
// callers must be ready to pass NoColumn on.
int column_under(const ViewState& view, int y) {
  return in_note_area(view, y) ? column_of_pixel_line(y, view.row_height_px) : NoColumn;
}

bool ctrl_held(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::ControlModifier); }

bool band_tool(EditTool tool) {
  return tool == EditTool::PenDraw || tool == EditTool::PenSelect || tool == EditTool::LineSelect ||
         tool == EditTool::Clipboard;
}

// The system's decimal separator, where it is a single-byte character.
char decimal_point() {
  const QString point = QLocale().decimalPoint();
  // A comma locale gives ','. A separator outside ASCII, such as the Arabic U+066B, falls back to
  // '.', because the clipboard text is built from single bytes.
  if (point.size() == 1 && point[0].unicode() > 0 && point[0].unicode() < 0x80) return point[0].toLatin1();
  return '.';
}

}  // namespace

void GraphMouseEditing::show_clicked_notes() {
  GraphCanvas& canvas = view_.canvas();
  if (!canvas.glyphs.empty()) draw_note_scale(session_, canvas, view_.graph_inputs());
  // Copying the whole graph wipes whatever was drawn on the screen picture alone, hence the play
  // line is written again below when playback is paused.
  canvas.screen = canvas.graph;
  view_.show_screen_rect({0, 0, canvas.screen.width(), canvas.screen.height()});
  const auto& position_ms = view_.media_position();
  if (session_.playback == PlaybackState::Paused && position_ms)
    view_.write_line(frame_of_position(position_ms()));
}

void GraphMouseEditing::press(Qt::MouseButton qt_button, Qt::KeyboardModifiers modifiers, int x, int y) {
  const std::optional<EditButton> button = edit_button(qt_button);
  if (!button) return;
  GraphCanvas& canvas = view_.canvas();
  const ViewState& view = session_.view;
  const ToolState state = view_.tool_state();

  // A right press cancels a drag.
  if (canvas.selection_rectangle_active && button == EditButton::Right) {
    // The cancel does not use up the press: it goes on to the branches below, where the same right
    // press may still edit lines or erase a pen mark.
    erase_band();
    canvas.selection_rectangle_active = false;
  }
  // Below the graph (the controls' band) nothing else happens.
  if (y >= canvas.graph.height() || y < 0) return;

  // The time strip under the note rows plays from the clicked time, unless a line tool or a drag
  // takes the click there.
  if (button == EditButton::Left && !in_note_area(view, y) && !line_draw_applies(state) && !drag_starts(state) &&
      view_.play_from()) {
    view_.play_from()(frame_under(view, x));
    return;
  }

  // Clicked notes sound on channel 0.
  if (session_.midi.opened && clicked_notes_apply(state)) {
    const std::vector<int> sounding =
        press_clicked_notes(session_, *button, ctrl_held(modifiers), column_under(view, y));
    // The slots keep note columns, not MIDI note numbers; release converts them again for the
    // note-offs and takes 0 as a free slot.
    for (std::size_t i = 0; i < sounding.size(); ++i) {
      session_.midi.sounding[0][i] = sounding[i];
      send_midi(session_, NoteOn, midi_note_of_column(sounding[i]), session_.midi.velocity[0]);
    }
    show_clicked_notes();
  }

  // Lines.
  if (line_draw_applies(state)) {
    if (in_note_area(view, y)) {
      line_press_in_notes(session_, state, *button, frame_under(view, x));
    } else {
      // In the legend strip the line follows the player's position, not the pointer; with no
      // player set, position 0 is used.
      const int position = view_.media_position() ? view_.media_position()() : 0;
      const int frame = line_press_in_legend(session_, state, *button, position);
      if (frame >= 0 && frame == canvas.play_line_frame)
        canvas.play_line_frame = -1;  // the play line is drawn afresh
    }
    view_.write_graph();
  }

  // Pen erasing: the whole mark under the pointer.
  if (button == EditButton::Right && pen_erase_applies(state) && in_note_area(view, y)) {
    erase_pen_mark(session_, frame_under(view, x), column_under(view, y));
    view_.write_graph();
  }

  // The start of a drag. No outline yet; the first move draws it.
  if (button == EditButton::Left && drag_starts(state)) {
    reset_draw_select(session_);
    view_.write_graph();
    canvas.selection_rectangle_active = true;
    if (state.tool == EditTool::PenDraw) {
      const int fp = std::max(view.frame_pixels, 1);
      // Snaps to the left edge of the frame under the pointer: at 4 pixels a frame, x = 10 gives
      // 8.
      band_.x1 = band_.x2 = (x / fp) * fp;
      // The band covers exactly the pressed row: with rows 10 pixels high, y = 25 gives 20 to 29.
      band_.y1 = (y / view.row_height_px) * view.row_height_px;
      band_.y2 = (y / view.row_height_px + 1) * view.row_height_px - 1;
      // Pen marks need a note row, so a pen drag begun below the rows is dropped; the other drag
      // tools may start there.
      if (!in_note_area(view, y)) canvas.selection_rectangle_active = false;
    } else {
      band_.x1 = band_.x2 = x;
      band_.y1 = band_.y2 = y;
    }
  }
}

void GraphMouseEditing::move(Qt::MouseButtons buttons, int x, int y) {
  const GraphCanvas& canvas = view_.canvas();
  if (!canvas.selection_rectangle_active || !(buttons & Qt::LeftButton)) return;
  const EditTool tool = view_.tool_state().tool;
  if (!band_tool(tool)) return;
  // Must come before band_ changes, since the old outline is found by its old corners.
  erase_band();
  // Qt keeps sending moves after the pointer leaves the widget during a drag, so both coordinates
  // are clamped. The inner max keeps the upper bound from going below 0 on a very narrow graph,
  // which std::clamp does not allow.
  x = std::clamp(x, 0, std::max(canvas.graph.width() - 5, 0));
  y = std::clamp(y, 0, canvas.graph.height());
  if (tool == EditTool::PenDraw) {
    const int fp = std::max(session_.view.frame_pixels, 1);
    // x2 stays at the pressed frame, so a drag to the right leaves x1 greater than x2: the corners
    // are not kept in order.
    band_.x1 = (x / fp) * fp;  // one row high: only the moving edge follows
  } else {
    band_.x2 = x;
    band_.y2 = y;
  }
  draw_band();
}

// Takes no x because the drag ends at the corners the last move stored, not at the release point.
void GraphMouseEditing::release(Qt::MouseButton qt_button, Qt::KeyboardModifiers modifiers, int y) {
  GraphCanvas& canvas = view_.canvas();
  const ViewState& view = session_.view;
  const ToolState state = view_.tool_state();

  // The clicked notes stop sounding.
  if (session_.midi.opened && qt_button == Qt::LeftButton && clicked_notes_apply(state)) {
    for (int& slot : session_.midi.sounding[0]) {
      if (slot != 0) {
        send_midi(session_, NoteOff, midi_note_of_column(slot), 0);
        slot = 0;
      }
    }
    release_clicked_notes(session_, ctrl_held(modifiers), column_under(view, y));
    show_clicked_notes();
  }

  // The end of a drag.
  if (canvas.selection_rectangle_active && qt_button == Qt::LeftButton) {
    const DragSpan span = drag_span(session_, band_.x1, band_.x2, band_.y1, band_.y2, view.first_frame,
                                    view.frame_pixels, view.row_height_px);
    // Text comes back only when the finished drag has something for the clipboard; otherwise the
    // clipboard keeps its content.
    if (const std::optional<std::string> text = finish_drag(session_, state, span, decimal_point())) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(text->data(), qsizetype(text->size())));
    }
    canvas.selection_rectangle_active = false;
    view_.write_graph();  // also removes the outline
  }
}

// --- Selection rectangle ---------------------------------------------------------------------------------

void GraphMouseEditing::draw_band() {
  const bool dashed = view_.tool_state().tool != EditTool::PenDraw;
  view_.show_screen_rect(draw_selection_outline(view_.canvas(), band_, dashed));
}

void GraphMouseEditing::erase_band() {
  view_.show_screen_rect(erase_selection_outline(session_, view_.canvas(), band_));
}

}  // namespace sonarod::viewer
