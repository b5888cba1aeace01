// The graph view: the widget that fills the main window's client area and shows the graph at its
// top. It owns the canvas the graph is rendered into and shows the canvas's screen picture, which
// write_graph, write_line and restore_column change; it takes the mouse on the graph (the editing
// tools, through GraphMouseEditing) and shows the pointer tooltip that names the note row.
//
// The transport bar lies over the band below the graph as a child of this view; a press on the
// band's background falls through to the view as a press below the graph.
//
// It follows the change notices of the session (a file reset or opened, the view set, what is shown,
// the selection) and of the undo history (a step, undo, redo) by redrawing the graph once, when the
// event loop comes round: several notices in one event make one redraw; so does a resize of its
// pictures. A redraw asked for is done at the latest when the graph is
// painted or its canvas read, and before the busy mode begins (flush_redraw). The steps the
// view's own mouse makes are drawn by the mouse editing as it goes, so they ask no redraw.
#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "viewer/editing/drawing_history.h"
#include "viewer/editing/editing.h"
#include "viewer/render/graph_rendering.h"
#include "viewer/render/view_geometry.h"

class QHelpEvent;

namespace sonarod::viewer {

class GraphMouseEditing;

// The pointer tooltip over the graph: pointer position in graph pixels, the text, and the time in
// ms after which the tooltip is shown anew (0: not shown anew).
struct PointerTip {
  QPoint pos;
  QString text;
  int reshow_timeout_ms = 0;
};

// The height of the band of controls under the graph, pixels.
inline constexpr int ControlBandHeight = 71;

// What the graph view reads of the rest of the window each time it draws.
struct GraphViewSources {
  // The sliders' and the View menu's settings (the media position is the view's own).
  std::function<GraphInputs()> view_settings;
  // The drawing tool's state.
  std::function<ToolState()> tool_state;
  // The window's busy mode: while an opening's analysis writes the recording on its worker,
  // nothing is drawn and the mouse changes nothing.
  std::function<bool()> busy;
  // The undo history: everything the mouse changes from a press until no button is held any more
  // is one step. Null: none kept.
  DrawingHistory* history = nullptr;
};

class GraphView : public QWidget, private SessionListener, private HistoryListener {
 public:
  GraphView(Session& session, GraphViewSources sources, QWidget* parent);
  ~GraphView() override;

  // The canvas, with the redraw a notice asked for done first.
  GraphCanvas& canvas() {
    flush_redraw();
    return canvas_;
  }
  const GraphCanvas& canvas() const { return canvas_; }
  // Everything the graph is drawn with.
  GraphInputs graph_inputs() const;
  ToolState tool_state() const { return sources_.tool_state(); }

  // The player's position in ms, which the play line and the mouse tools follow; empty: none.
  void set_media_position(std::function<int()> position_ms) { media_position_ms_ = std::move(position_ms); }
  const std::function<int()>& media_position() const { return media_position_ms_; }
  // A click in the time strip under the note rows, where no drawing tool takes it: play from the
  // clicked frame.
  void set_play_from(std::function<void(int frame)> play_from) { play_from_ = std::move(play_from); }
  const std::function<void(int frame)>& play_from() const { return play_from_; }

  // --- Drawing -----------------------------------------------------------------------------------
  void write_graph();
  // One write_graph when the event loop comes round, however often asked for until then.
  void redraw_soon();
  // The redraw asked for, now (nothing when none is pending).
  void flush_redraw();
  bool redraw_pending() const { return redraw_pending_; }
  // Told before the busy mode begins (the redraw owed is done, so that the graph shows the state
  // the levels start from) and after it ends (a redraw owed meanwhile follows).
  void busy_changed(bool busy);
  // No more notices: the session or the history may go before this view (its window's parts).
  void stop_listening();
  void write_line(int frame);
  void restore_column(int frame);
  // Shows what changed of the screen picture.
  void show_screen_damage();
  // Shows `rect` of the screen picture anew.
  void show_screen_rect(const ScreenRect& rect);

  // --- Pictures ----------------------------------------------------------------------------------
  // Start: no drag, no pictures yet (layout sizes them), no play line repaired.
  void clear_canvas();
  // The note-name glyphs and the pitch-class colours; true when the file is a picture large enough.
  bool load_glyph_picture(const std::string& path);
  bool load_class_colour_picture(const std::string& path);
  // The level colours, grouped by pitch class or not.
  void build_level_colours(bool grouping);
  // The play line's picture and the separator pixels of the column pictures anew.
  void paint_line_pictures();
  // The graph and the column pictures at the sizes of `layout`, their line pictures painted; the
  // graph is redrawn when the event loop comes round.
  void resize_canvas(const WindowLayout& layout);

  // --- Pointer tooltip ---------------------------------------------------------------------------
  // The View menu's choices of what the tooltip adds to the note name.
  void set_pointer_text(bool show_frequency, bool show_note_number);
  // Fills the tip for a pointer over a note row.
  void fill_pointer_tip(PointerTip& tip) const;
  // Shows the tooltip anew while the pointer rests.
  const QTimer& tip_timer() const { return tip_timer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void session_changed(SessionChange change) override;
  void history_changed(const StepEffect& effect) override;
  bool show_tip(QHelpEvent* help);
  void reshow_tip();

  Session& session_;
  GraphViewSources sources_;
  GraphCanvas canvas_;
  std::function<int()> media_position_ms_;
  std::function<void(int frame)> play_from_;
  std::unique_ptr<GraphMouseEditing> mouse_editing_;
  bool tip_shows_frequency_ = false;
  bool tip_shows_note_number_ = false;
  QTimer tip_timer_;
  bool redraw_pending_ = false;
  bool flush_posted_ = false;  // a flush_redraw waits in the event loop
  bool listening_ = true;
  bool finishing_own_gesture_ = false;  // the history's notice of this view's own gesture
};

}  // namespace sonarod::viewer
