// Moving the rhythm lines after a point by part of a beat: the usual error of a beat draft is a
// beat found half a beat off, or a bar begun a beat too early or too late, from some point on.
#pragma once

#include "viewer/session/session.h"

namespace sonarod::viewer {

// Moves every line of colour code `colour_code` at or after frame `from` by `half_beats` halves of
// a beat (±1 half a beat, ±2 one beat; later when positive). A line goes to the place that
// many half gaps further along the series of those lines (half-way between two lines for half a
// beat, onto the next line for a whole one), past the last line at the last gap, before the first
// at the first gap. Lines that would land at or before the last line of that colour before `from`,
// outside the recording or on a frame that holds a line are dropped. Lines before `from` and lines of other colours stay. Returns the number
// of lines moved.
int shift_lines_after(Session& session, int from, int colour_code, int half_beats);

}  // namespace sonarod::viewer
