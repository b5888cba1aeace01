// A file of the session that reaches up into the windows.
#include "viewer/session/session.h"
#include "viewer/ui/main_window.h"
