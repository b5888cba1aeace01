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

#include "viewer/analysis/model.h"
#include "viewer/display/draw_tool_state.h"
#include "viewer/drawing/drawing_file.h"
#include "viewer/drawing/sonaro_pdraw.h"
#include "viewer/playback/midi.h"
#include "viewer/shell/sonaro_p1.h"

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

bool in_note_area(int y) {
  return y >= 0 && y < NoteCount * LineWidth;
}

int frame_under(int x) {
  return frame_of_pixel_column(x, FirstFrame, FramePixels);
}

int column_under(int y) {
  return in_note_area(y) ? column_of_pixel_line(y, LineWidth) : NoColumn;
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
  DrawingFileHooks.midi_off = [] { midi_off(); };
  DrawingFileHooks.set_midi_program = [] { set_midi_program(); };
  DrawingFileHooks.write_graph = [this] { write_graph(); };
  TForm2Environment environment;
  environment.main_window = this;
  environment.write_graph = [this] { write_graph(); };
  environment.key_down = [this](int key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
  DrawForm = new TForm2(std::move(environment));  // owned by this window as its child
  show_drawing_tool = [this] { DrawForm->show(); };
  graph_mouse_ = new GraphMouse(this, this);
  graph_area()->installEventFilter(graph_mouse_);
}

void TForm1::destroy_drawing_tool() {
  DrawingFileHooks = {};
  show_drawing_tool = nullptr;
  // Gone before the rest of this window, so that its hiding redraws nothing of a window half gone.
  delete std::exchange(DrawForm, nullptr);
}

ToolState TForm1::drawing_tool_state() const {
  if (DrawForm) return DrawForm->tool_state();
  ToolState state;
  state.pen_show = DrawTool.PenShowSwitch;
  state.line_show = DrawTool.LineShowSwitch;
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
  reset_draw_select();
  write_graph();
  return true;
}

// --- Mouse ---------------------------------------------------------------------------------------

void TForm1::show_clicked_notes() {
  if (!FontBitmap.empty()) draw_note_scale(graph_inputs());
  ScreenImage = GraphBitmap;
  area_->update(0, 0, ScreenImage.width(), ScreenImage.height());
  if (PlayState == 3 && media_position_ms) write_line(frame_of_position(media_position_ms()));
}

void TForm1::FormMouseDown(Qt::MouseButton qt_button, Qt::KeyboardModifiers shift, int x, int y) {
  const std::optional<EditButton> button = edit_button(qt_button);
  if (!button) return;
  const ToolState state = drawing_tool_state();
  const int graph_height = GraphBitmap.height();

  // 1. A right press cancels a drag.
  if (RubberBandActive && button == EditButton::Right) {
    erase_band();
    RubberBandActive = false;
  }
  // 2. Below the graph.
  if (y >= graph_height || y < 0) return;

  // 3. Clicked notes on channel 0.
  if (MidiOpened && clicked_notes_apply(state)) {
    const std::vector<int> sounding = press_clicked_notes(*button, ctrl_held(shift), column_under(y));
    for (std::size_t i = 0; i < sounding.size(); ++i) {
      SoundingNotes[0][i] = sounding[i];
      send_midi(NoteOn, midi_note_of_column(sounding[i]), ChannelVolume[0]);
    }
    show_clicked_notes();
  }

  // 4. Lines.
  if (line_draw_applies(state)) {
    if (in_note_area(y)) {
      line_press_in_notes(state, *button, frame_under(x));
    } else {
      const int position = media_position_ms ? media_position_ms() : 0;
      const int frame = line_press_in_legend(state, *button, position);
      if (frame >= 0 && frame == PlayLineFrame) PlayLineFrame = -1;  // the play line is drawn afresh
    }
    write_graph();
  }

  // 5. Pen erasing: the whole mark under the pointer.
  if (button == EditButton::Right && pen_erase_applies(state) && in_note_area(y)) {
    erase_pen_mark(frame_under(x), column_under(y));
    write_graph();
  }

  // 6. The start of a drag. No outline yet; the first move draws it.
  if (button == EditButton::Left && drag_starts(state)) {
    reset_draw_select();
    write_graph();
    RubberBandActive = true;
    if (state.tool == EditTool::PenDraw) {
      const int fp = std::max(FramePixels, 1);
      RubberBand.x1 = RubberBand.x2 = (x / fp) * fp;
      RubberBand.y1 = (y / LineWidth) * LineWidth;
      RubberBand.y2 = (y / LineWidth + 1) * LineWidth - 1;
      if (!in_note_area(y)) RubberBandActive = false;
    } else {
      RubberBand.x1 = RubberBand.x2 = x;
      RubberBand.y1 = RubberBand.y2 = y;
    }
  }
}

void TForm1::FormMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y) {
  if (!RubberBandActive || !(buttons & Qt::LeftButton)) return;
  const EditTool tool = drawing_tool_state().tool;
  if (!band_tool(tool)) return;
  erase_band();
  x = std::clamp(x, 0, std::max(GraphBitmap.width() - 5, 0));
  y = std::clamp(y, 0, GraphBitmap.height());
  if (tool == EditTool::PenDraw) {
    const int fp = std::max(FramePixels, 1);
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
  if (MidiOpened && qt_button == Qt::LeftButton && clicked_notes_apply(state)) {
    for (int& slot : SoundingNotes[0]) {
      if (slot != 0) {
        send_midi(NoteOff, midi_note_of_column(slot), 0);
        slot = 0;
      }
    }
    release_clicked_notes(ctrl_held(shift), column_under(y));
    show_clicked_notes();
  }

  // 2. The end of a drag.
  if (RubberBandActive && qt_button == Qt::LeftButton) {
    const DragSpan span = drag_span(RubberBand.x1, RubberBand.x2, RubberBand.y1, RubberBand.y2, FirstFrame,
                                    FramePixels, LineWidth);
    if (const std::optional<std::string> text = finish_drag(state, span, decimal_point())) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(text->data(), qsizetype(text->size())));
    }
    RubberBandActive = false;
    write_graph();  // also removes the outline
  }
}

// --- Rubber band ---------------------------------------------------------------------------------

void TForm1::draw_band() {
  const bool dashed = drawing_tool_state().tool != EditTool::PenDraw;
  const ScreenRect r = draw_band_outline(RubberBand, dashed);
  if (!r.empty()) area_->update(r.x, r.y, r.width, r.height);
}

void TForm1::erase_band() {
  const ScreenRect r = erase_band_outline(RubberBand);
  if (!r.empty()) area_->update(r.x, r.y, r.width, r.height);
}

}  // namespace sonarod::viewer
