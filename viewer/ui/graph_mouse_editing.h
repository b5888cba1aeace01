// The mouse on the graph: clicked notes on MIDI channel 0, lines, pen marks, the selection rectangle of the
// drag tools, and the clipboard tool.
//
// Positions are graph pixels: the graph is shown at the origin of the graph view. The frame under
// x is first frame + x div frame pixels, the note column under y is 75 − y div row height; the note
// rows fill 0 ≤ y < 74 × row height and the legend strip lies below them.
#pragma once

#include <Qt>

#include "viewer/render/selection_rectangle.h"

namespace sonarod::viewer {

class GraphView;

class GraphMouseEditing {
 public:
  GraphMouseEditing(Session& session, GraphView& view) : session_(session), view_(view) {}

  void press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
  void move(Qt::MouseButtons buttons, int x, int y);
  void release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int y);

  // The rectangle of the drag in progress, graph pixels.
  const SelectionRectangle& selection_rectangle() const { return band_; }

 private:
  // The outline of the selection rectangle on the screen picture, and its removal.
  void draw_band();
  void erase_band();
  // After a change of the clicked notes: the note scale strips anew, the picture to the screen,
  // and the play line when paused.
  void show_clicked_notes();

  Session& session_;
  GraphView& view_;
  SelectionRectangle band_;
};

}  // namespace sonarod::viewer
