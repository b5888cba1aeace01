// `SonaroD --draft [--colour K] [-o OUT] [--force] FILE`: drafts the melody of a recording into a
// drawing file without a window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sonarod::viewer {

// Takes the valid cache of the recording or analyses it (writing the cache beside it, as
// --analyze does), drafts the melody of the whole recording as pen marks of colour K (default 1)
// in an otherwise empty drawing, and writes that drawing to OUT, or to the recording's own drawing
// file. The recording's own drawing file is never replaced unless --force is given. `arguments` are
// those after "--draft"; progress and the result go to `out`, messages to `err`. Returns the exit
// status: 0 when the drawing was written, 1 when the recording could not be read or the drawing not
// written or not replaced, 2 for a usage error.
int run_draft_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace sonarod::viewer
