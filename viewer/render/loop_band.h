// The A–B loop on the graph: a band along the top of the strip under the note rows, from A to B
// (a mark at A alone while B is not yet set), in the graph picture.
#pragma once

#include "viewer/render/bitmap24.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr int LoopBandHeight = 4;          // lines of the band
inline constexpr Rgb LoopBandColour{255, 176, 48};  // amber, bright on the strip's black

// Draws the session's loop into `graph`, whose strip under the note rows begins at line
// `strip_top`; the band leaves the strip's first line black.
void draw_loop_band(const Session& session, Bitmap24& graph, int strip_top);

}  // namespace sonarod::viewer
