// Includes that keep the order: its own folder and the layers below.
#include "viewer/ui/graph_view.h"
#include "viewer/settings/settings_file.h"
#include "viewer/session/session.h"
#include "platform/qt/language.h"
