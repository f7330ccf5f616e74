// Which Qt platform the editor asks for, so that the consoles found by title stay reachable.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace kest {

// "xcb" for a Wayland session that also offers an X display (XWayland) and where the user has
// chosen no platform: the title-found consoles, the synthesised keys and the global hotkeys
// work only among X clients. Empty otherwise: Qt's own choice stands.
QByteArray qtPlatformForSession(const QProcessEnvironment& environment);

// True when the session has no X display at all: only the tmux console can be driven.
bool onlyTmuxConsoles(const QProcessEnvironment& environment);

} // namespace kest
