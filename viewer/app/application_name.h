// The viewer's name as Qt knows it, set once by main() after the application object exists.
//
// Only the application name is set (message boxes take it as their title). A display name would
// make Qt's X11 and Wayland back-ends append " — SonaroD" to every window's caption, so the
// window manager showed "SonaroD - song.wav — SonaroD" instead of "SonaroD - song.wav".
#pragma once

#include <QCoreApplication>

namespace sonarod::viewer {

inline void name_application() { QCoreApplication::setApplicationName("SonaroD"); }

}  // namespace sonarod::viewer
