#include "viewer/ui/graph_view.h"

#include <QCursor>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "viewer/render/bmp_file.h"
#include "viewer/render/pointer_text.h"
#include "viewer/ui/graph_mouse_editing.h"

namespace sonarod::viewer {
namespace {

constexpr int TipReshowMs = 600;

}  // namespace

GraphView::GraphView(Session& session, GraphViewSources sources, QWidget* parent)
    : QWidget(parent),
      session_(session),
      sources_(std::move(sources)),
      mouse_editing_(std::make_unique<GraphMouseEditing>(session, *this)) {
  // paintEvent paints every pixel of what it is asked for, so nothing beneath needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  tip_timer_.setSingleShot(true);
  connect(&tip_timer_, &QTimer::timeout, this, [this] { reshow_tip(); });
  session_.add_listener(this);
  if (sources_.history) sources_.history->add_listener(this);
}

GraphView::~GraphView() { stop_listening(); }

void GraphView::stop_listening() {
  if (!listening_) return;
  listening_ = false;
  session_.remove_listener(this);
  if (sources_.history) sources_.history->remove_listener(this);
}

void GraphView::session_changed(SessionChange) { redraw_soon(); }

void GraphView::history_changed(const StepEffect& effect) {
  if (effect.any() && !finishing_own_gesture_) redraw_soon();
}

GraphInputs GraphView::graph_inputs() const {
  GraphInputs in = sources_.view_settings();
  in.media_position_ms = media_position_ms_;
  return in;
}

// --- Drawing -------------------------------------------------------------------------------------

void GraphView::paintEvent(QPaintEvent* event) {
  flush_redraw();
  QPainter painter(this);
  const QRect shown(0, 0, canvas_.screen.width(), canvas_.screen.height());
  // Each damaged rectangle on its own: the play line's column and a control of the band changed
  // in one round would otherwise make one rectangle spanning the whole graph between them.
  for (const QRect& damaged : event->region()) {
    const QRect part = canvas_.screen.empty() ? QRect() : damaged & shown;
    if (part != damaged) painter.fillRect(damaged, palette().window());
    if (part.isEmpty()) continue;
    // Only the damaged part is handed to the painter, as an image over the screen picture's own
    // pixels: a whole 1600-pixel picture for a one-pixel play line would cost more than
    // everything else a playing file does. It is converted to 32-bit pixels first, so that the
    // painter copies it row by row: given 24-bit pixels it blends them span by span, and a
    // column as tall as the graph is enough spans for it to hand them to its pool threads, whose
    // wake-ups 50 times a second cost more than the painting.
    const std::size_t first_byte = std::size_t(part.y()) * canvas_.screen.stride() + std::size_t(part.x()) * 3;
    const QImage image(canvas_.screen.data() + first_byte, part.width(), part.height(), canvas_.screen.stride(),
                       QImage::Format_BGR888);
    painter.drawImage(part.topLeft(), image.convertToFormat(QImage::Format_RGB32));
  }
}

void GraphView::show_screen_rect(const ScreenRect& rect) {
  if (!rect.empty()) update(rect.x, rect.y, rect.width, rect.height);
}

void GraphView::show_screen_damage() { show_screen_rect(take_screen_damage(canvas_)); }

void GraphView::redraw_soon() {
  redraw_pending_ = true;
  if (flush_posted_) return;
  flush_posted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        flush_posted_ = false;
        flush_redraw();
      },
      Qt::QueuedConnection);
}

// While busy the pending redraw waits (the levels are being written): the window asks again when
// the busy mode ends.
void GraphView::flush_redraw() {
  if (!redraw_pending_ || sources_.busy()) return;
  write_graph();
}

void GraphView::busy_changed(bool busy) {
  if (busy) {
    flush_redraw();
  } else if (redraw_pending_) {
    redraw_soon();
  }
}

void GraphView::write_graph() {
  if (sources_.busy()) return;
  redraw_pending_ = false;
  sonarod::viewer::write_graph(session_, canvas_, graph_inputs());
  show_screen_damage();
}

void GraphView::write_line(int frame) {
  if (sources_.busy()) return;
  sonarod::viewer::write_line(session_, canvas_, frame, graph_inputs());
  show_screen_damage();
}

void GraphView::restore_column(int frame) {
  if (sources_.busy()) return;
  sonarod::viewer::restore_column(session_, canvas_, frame, graph_inputs());
  show_screen_damage();
}

// --- Pictures ------------------------------------------------------------------------------------

void GraphView::clear_canvas() {
  canvas_.selection_rectangle_active = false;
  for (Bitmap24* b : {&canvas_.graph, &canvas_.play_line, &canvas_.column_scratch, &canvas_.glyphs,
                      &canvas_.line_column_scratch, &canvas_.class_colours, &canvas_.screen}) {
    b->resize(0, 0);
  }
  canvas_.play_line_frame = 0;
}

// A picture that is not a large enough 24-bit picture counts as missing.
bool GraphView::load_glyph_picture(const std::string& path) {
  auto picture = read_bmp_file(path);
  if (!picture || !usable_font_bitmap(*picture)) return false;
  canvas_.glyphs = std::move(*picture);
  return true;
}

bool GraphView::load_class_colour_picture(const std::string& path) {
  auto picture = read_bmp_file(path);
  if (!picture || !usable_color_bitmap(*picture)) return false;
  canvas_.class_colours = std::move(*picture);
  return true;
}

void GraphView::build_level_colours(bool grouping) {
  build_color_tables(canvas_.level_colours, grouping, canvas_.class_colours);
}

void GraphView::paint_line_pictures() { init_line_bitmaps(session_, canvas_); }

void GraphView::resize_canvas(const WindowLayout& layout) {
  canvas_.graph.resize(layout.graph_width, layout.graph_height);
  for (Bitmap24* column : {&canvas_.play_line, &canvas_.column_scratch, &canvas_.line_column_scratch}) {
    column->resize(1, layout.column_height);
  }
  paint_line_pictures();
  redraw_soon();  // the resized pictures are blank
}

// --- Mouse ---------------------------------------------------------------------------------------

// A press with no other button held starts a gesture (closing one whose release never came here);
// the gesture ends, as one undo step, when the last button is released.
// While busy the mouse is ignored: the worker writes the recording, and a gesture would read and
// change the drawing of a recording that is not there yet.
void GraphView::mousePressEvent(QMouseEvent* event) {
  if (sources_.busy()) return;
  if (sources_.history) {
    finishing_own_gesture_ = true;
    if (event->buttons() == event->button()) sources_.history->finish_gesture();
    finishing_own_gesture_ = false;
    sources_.history->begin();
  }
  const QPoint p = event->position().toPoint();
  mouse_editing_->press(event->button(), event->modifiers(), p.x(), p.y());
}

// The second press of a double click is a press too.
void GraphView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void GraphView::mouseMoveEvent(QMouseEvent* event) {
  if (sources_.busy()) return;
  const QPoint p = event->position().toPoint();
  mouse_editing_->move(event->buttons(), p.x(), p.y());
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
  if (sources_.busy()) return;
  const QPoint p = event->position().toPoint();
  mouse_editing_->release(event->button(), event->modifiers(), p.y());
  if (sources_.history && event->buttons() == Qt::NoButton) {
    finishing_own_gesture_ = true;
    sources_.history->finish_gesture();
    finishing_own_gesture_ = false;
  }
}

// --- Pointer tooltip -----------------------------------------------------------------------------

void GraphView::set_pointer_text(bool show_frequency, bool show_note_number) {
  tip_shows_frequency_ = show_frequency;
  tip_shows_note_number_ = show_note_number;
}

void GraphView::fill_pointer_tip(PointerTip& tip) const {
  const auto text = pointer_note_text(tip.pos.y(), session_.view.row_height_px, tip_shows_frequency_,
                                      tip_shows_note_number_);
  if (!text) return;
  tip.text = QString::fromStdString(*text);
  tip.reshow_timeout_ms = TipReshowMs;
}

bool GraphView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) return show_tip(static_cast<QHelpEvent*>(event));
  return QWidget::event(event);
}

bool GraphView::show_tip(QHelpEvent* help) {
  PointerTip tip{help->pos(), {}, 0};
  fill_pointer_tip(tip);
  if (tip.text.isEmpty()) {
    QToolTip::hideText();
    tip_timer_.stop();
    help->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tip.text, this);
    tip_timer_.start(tip.reshow_timeout_ms);
  }
  return true;
}

void GraphView::reshow_tip() {
  const QPoint global = QCursor::pos();
  PointerTip tip{mapFromGlobal(global), {}, 0};
  if (rect().contains(tip.pos)) fill_pointer_tip(tip);
  if (tip.text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(global, tip.text, this);
  tip_timer_.start(tip.reshow_timeout_ms);
}

}  // namespace sonarod::viewer
