// The platform choice for Wayland sessions with XWayland.
#include "rbridge/DisplayChoice.h"

namespace kest {
namespace {

// Decides from environment variables alone which Qt platform to ask for: either Wayland sign marks
// the session, and a non-empty DISPLAY means it offers an X display too.
bool waylandSession(const QProcessEnvironment& environment)
{
    return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
}

} // namespace

QByteArray qtPlatformForSession(const QProcessEnvironment& environment)
{
    // The user's own setting wins, so it is tested before the session.
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    if (waylandSession(environment) && !environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

bool onlyTmuxConsoles(const QProcessEnvironment& environment)
{
    return environment.value(QStringLiteral("DISPLAY")).isEmpty();
}

} // namespace kest
