// TForm1's side of the drawing tool: creating the tool window, the mouse on the graph (clicked
// notes, lines, pen marks, the rubber band of the drag tools, the clipboard tool) and the drawing
// keys.
//
// Mouse positions are graph pixels: the graph is shown at the origin of the graph area. The frame
// under x is FirstFrame + x div FramePixels, the note column under y is 75 − y div LineWidth; the
// note rows fill 0 ≤ y < 74 × LineWidth and the legend strip lies below them.
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <algorithm>

#include "viewer/session/session.h"
#include "viewer/render/drawing_colours.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/playback/midi.h"
#include "viewer/ui/main_window.h"

namespace sonarod::viewer {
namespace {

constexpr int NoteOn = 0x90;
constexpr int NoteOff = 0x80;

// Hands the graph area's mouse events to the window's handlers.
class GraphMouse : public QObject {
 public:
  GraphMouse(TForm1* form, QObject* parent) : QObject(parent), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {  // the second press of a double click is a press too
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        form_->FormMouseDown(mouse->button(), mouse->modifiers(), p.x(), p.y());
        return true;
      }
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        form_->FormMouseMove(mouse->buttons(), mouse->modifiers(), p.x(), p.y());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        form_->FormMouseUp(mouse->button(), mouse->modifiers(), p.x(), p.y());
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  TForm1* form_;
};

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

bool in_note_area(const ViewState& view, int y) {
  return y >= 0 && y < NoteCount * view.row_height_px;
}

int frame_under(const ViewState& view, int x) {
  return frame_of_pixel_column(x, view.first_frame, view.frame_pixels);
}

int column_under(const ViewState& view, int y) {
  return in_note_area(view, y) ? column_of_pixel_line(y, view.row_height_px) : NoColumn;
}

bool ctrl_held(Qt::KeyboardModifiers shift) {
  return shift.testFlag(Qt::ControlModifier);
}

bool band_tool(EditTool tool) {
  return tool == EditTool::PenDraw || tool == EditTool::PenSelect || tool == EditTool::LineSelect ||
         tool == EditTool::Clipboard;
}

// The system's decimal separator, where it is a single-byte character.
char decimal_point() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point[0].unicode() > 0 && point[0].unicode() < 0x80) return point[0].toLatin1();
  return '.';
}

}  // namespace

// --- The tool window -----------------------------------------------------------------------------

void TForm1::create_drawing_tool() {
  drawing_hooks_.midi_off = [this] { midi_off(session_); };
  drawing_hooks_.set_midi_program = [this] { set_midi_program(session_); };
  drawing_hooks_.write_graph = [this] { write_graph(); };
  TForm2Environment environment;
  environment.drawing_hooks = drawing_hooks_;
  environment.main_window = this;
  environment.write_graph = [this] { write_graph(); };
  environment.key_down = [this](int key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
  DrawForm = new TForm2(session_, std::move(environment));  // owned by this window as its child
  show_drawing_tool = [this] { DrawForm->show(); };
  graph_mouse_ = new GraphMouse(this, this);
  graph_area()->installEventFilter(graph_mouse_);
}

void TForm1::destroy_drawing_tool() {
  show_drawing_tool = nullptr;
  // Gone before the rest of this window, so that its hiding redraws nothing of a window half gone.
  delete std::exchange(DrawForm, nullptr);
}

ToolState TForm1::drawing_tool_state() const {
  if (DrawForm) return DrawForm->tool_state();
  ToolState state;
  state.pen_show = session_.tool_switches.pen_show;
  state.line_show = session_.tool_switches.line_show;
  return state;
}

// --- Keys ----------------------------------------------------------------------------------------

bool TForm1::drawing_key_down(int key) {
  if (!DrawForm) return false;
  if (key == Qt::Key_Delete) {
    DrawForm->SelectDelButtonClick();
    return true;
  }
  QToolButton* button = nullptr;
  switch (key) {
    case Qt::Key_F1:
      button = DrawForm->PenDrawButton;
      break;
    case Qt::Key_F2:
      button = DrawForm->LineDrawButton;
      break;
    case Qt::Key_F3:
      button = DrawForm->PenSelectButton;
      break;
    case Qt::Key_F4:
      button = DrawForm->LineselectButton;
      break;
    default:
      return false;
  }
  if (!DrawForm->isVisible()) return false;
  DrawForm->set_mode_button(button, !button->isChecked());
  reset_draw_select(session_);
  write_graph();
  return true;
}

// --- Mouse ---------------------------------------------------------------------------------------

void TForm1::show_clicked_notes() {
  if (!canvas_.glyphs.empty()) draw_note_scale(session_, canvas_, graph_inputs());
  canvas_.screen = canvas_.graph;
  area_->update(0, 0, canvas_.screen.width(), canvas_.screen.height());
  if (session_.playback == PlaybackState::Paused && media_position_ms) write_line(frame_of_position(media_position_ms()));
}

void TForm1::FormMouseDown(Qt::MouseButton qt_button, Qt::KeyboardModifiers shift, int x, int y) {
  const std::optional<EditButton> button = edit_button(qt_button);
  if (!button) return;
  const ToolState state = drawing_tool_state();
  const int graph_height = canvas_.graph.height();

  // 1. A right press cancels a drag.
  if (canvas_.rubber_band_active && button == EditButton::Right) {
    erase_band();
    canvas_.rubber_band_active = false;
  }
  // 2. Below the graph.
  if (y >= graph_height || y < 0) return;

  // 3. Clicked notes on channel 0.
  if (session_.midi.opened && clicked_notes_apply(state)) {
    const std::vector<int> sounding = press_clicked_notes(session_, *button, ctrl_held(shift), column_under(session_.view, y));
    for (std::size_t i = 0; i < sounding.size(); ++i) {
      session_.midi.sounding[0][i] = sounding[i];
      send_midi(session_, NoteOn, midi_note_of_column(sounding[i]), session_.midi.velocity[0]);
    }
    show_clicked_notes();
  }

  // 4. Lines.
  if (line_draw_applies(state)) {
    if (in_note_area(session_.view, y)) {
      line_press_in_notes(session_, state, *button, frame_under(session_.view, x));
    } else {
      const int position = media_position_ms ? media_position_ms() : 0;
      const int frame = line_press_in_legend(session_, state, *button, position);
      if (frame >= 0 && frame == canvas_.play_line_frame) canvas_.play_line_frame = -1;  // the play line is drawn afresh
    }
    write_graph();
  }

  // 5. Pen erasing: the whole mark under the pointer.
  if (button == EditButton::Right && pen_erase_applies(state) && in_note_area(session_.view, y)) {
    erase_pen_mark(session_, frame_under(session_.view, x), column_under(session_.view, y));
    write_graph();
  }

  // 6. The start of a drag. No outline yet; the first move draws it.
  if (button == EditButton::Left && drag_starts(state)) {
    reset_draw_select(session_);
    write_graph();
    canvas_.rubber_band_active = true;
    if (state.tool == EditTool::PenDraw) {
      const int fp = std::max(session_.view.frame_pixels, 1);
      RubberBand.x1 = RubberBand.x2 = (x / fp) * fp;
      RubberBand.y1 = (y / session_.view.row_height_px) * session_.view.row_height_px;
      RubberBand.y2 = (y / session_.view.row_height_px + 1) * session_.view.row_height_px - 1;
      if (!in_note_area(session_.view, y)) canvas_.rubber_band_active = false;
    } else {
      RubberBand.x1 = RubberBand.x2 = x;
      RubberBand.y1 = RubberBand.y2 = y;
    }
  }
}

void TForm1::FormMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y) {
  if (!canvas_.rubber_band_active || !(buttons & Qt::LeftButton)) return;
  const EditTool tool = drawing_tool_state().tool;
  if (!band_tool(tool)) return;
  erase_band();
  x = std::clamp(x, 0, std::max(canvas_.graph.width() - 5, 0));
  y = std::clamp(y, 0, canvas_.graph.height());
  if (tool == EditTool::PenDraw) {
    const int fp = std::max(session_.view.frame_pixels, 1);
    RubberBand.x1 = (x / fp) * fp;  // one row high: only the moving edge follows
  } else {
    RubberBand.x2 = x;
    RubberBand.y2 = y;
  }
  draw_band();
}

void TForm1::FormMouseUp(Qt::MouseButton qt_button, Qt::KeyboardModifiers shift, int, int y) {
  const ToolState state = drawing_tool_state();

  // 1. The clicked notes stop sounding.
  if (session_.midi.opened && qt_button == Qt::LeftButton && clicked_notes_apply(state)) {
    for (int& slot : session_.midi.sounding[0]) {
      if (slot != 0) {
        send_midi(session_, NoteOff, midi_note_of_column(slot), 0);
        slot = 0;
      }
    }
    release_clicked_notes(session_, ctrl_held(shift), column_under(session_.view, y));
    show_clicked_notes();
  }

  // 2. The end of a drag.
  if (canvas_.rubber_band_active && qt_button == Qt::LeftButton) {
    const DragSpan span = drag_span(session_, RubberBand.x1, RubberBand.x2, RubberBand.y1, RubberBand.y2, session_.view.first_frame,
                                    session_.view.frame_pixels, session_.view.row_height_px);
    if (const std::optional<std::string> text = finish_drag(session_, state, span, decimal_point())) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(text->data(), qsizetype(text->size())));
    }
    canvas_.rubber_band_active = false;
    write_graph();  // also removes the outline
  }
}

// --- Rubber band ---------------------------------------------------------------------------------

void TForm1::draw_band() {
  const bool dashed = drawing_tool_state().tool != EditTool::PenDraw;
  const ScreenRect r = draw_band_outline(canvas_, RubberBand, dashed);
  if (!r.empty()) area_->update(r.x, r.y, r.width, r.height);
}

void TForm1::erase_band() {
  const ScreenRect r = erase_band_outline(session_, canvas_, RubberBand);
  if (!r.empty()) area_->update(r.x, r.y, r.width, r.height);
}

}  // namespace sonarod::viewer
