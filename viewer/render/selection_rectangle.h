// The outline of a drag on the graph (the selection rectangle of the mouse tools), drawn into the window's
// retained screen picture and removed again by repairing a thin frame around it from
// the graph picture.
#pragma once

#include "viewer/render/graph_rendering.h"

namespace sonarod::viewer {

// The corners (x1, y1) and (x2, y2) of a drag rectangle in graph pixels. With the pen draw tool
// (x2, y1)..(x2, y2) is the fixed start edge and x1 follows the pointer; with the other tools
// (x1, y1) is the fixed start corner and (x2, y2) follows the pointer.
struct SelectionRectangle {
  int x1 = 0;
  int x2 = 0;
  int y1 = 0;
  int y2 = 0;
};

// Draws the outline of `band` into the screen picture along the four edges (x1, y1)→(x2, y1)→(x2, y2)→
// (x1, y2)→(x1, y1), each edge without its end point. Solid white when `dashed` is false; otherwise
// white where bit 2 of x + y is clear and black where it is set (dashes of four and four pixels).
// Pixels outside the picture are left out. Returns the rectangle it touched.
ScreenRect draw_selection_outline(GraphCanvas& canvas, const SelectionRectangle& band, bool dashed);

// Removes an outline drawn by draw_selection_outline: the frame between the band's rectangle grown by
// one pixel and shrunk by one pixel is copied back from the graph picture; where the play line is shown
// (play-line frame ≥ 0) its pixels in that frame are put back. Returns the rectangle it touched.
ScreenRect erase_selection_outline(const Session& session, GraphCanvas& canvas,
                                   const SelectionRectangle& band);

}  // namespace sonarod::viewer
