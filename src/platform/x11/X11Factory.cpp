// Backend choice on X11 desktops: X11 when the display is reachable, else null; POSIX tips.
#include "platform/TipServer.h"
#include "platform/desktop.h"
#include "platform/null/NullDesktop.h"
#include "platform/null/NullGlobalHotkeys.h"
#include "platform/posix/PosixTipServer.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11GlobalHotkeys.h"

#include <QGuiApplication>

namespace platform {
namespace {

// Other programs' windows are reached through the display our own windows are on: a GUI
// application on any other platform (offscreen, for tests) has no desktop to reach.
bool displayIsX11()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::platformName() == QLatin1String("xcb");
    return true; // without windows of our own, the backends look at DISPLAY themselves
}

} // namespace

std::unique_ptr<Desktop> createDesktop()
{
    if (displayIsX11()) {
        if (auto x11 = X11Desktop::open())
            return x11;
    }
    return std::make_unique<NullDesktop>();
}

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    if (displayIsX11()) {
        if (auto x11 = X11GlobalHotkeys::open())
            return x11;
    }
    return std::make_unique<NullGlobalHotkeys>();
}

std::unique_ptr<TipServer> createTipServer()
{
    return std::make_unique<PosixTipServer>();
}

} // namespace platform
