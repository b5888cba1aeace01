// A file of editing that reaches across into the analysis beside it.
#include "viewer/analysis/melody_draft.h"
