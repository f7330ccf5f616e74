// Window handles and titles between the seam's Qt types and the Win32 backend's.
#include "platform/win32seam/Win32Desktop.h"

#include "platform/win32/Win32Windows.h"

namespace platform {
namespace {

// Converts arguments and results, and leaves the checks for null or dead windows to the win32
// functions it forwards to. Handles cross as integers and titles as wide strings, and no state is
// kept here between calls.
HWND toHwnd(WindowHandle window)
{
    return reinterpret_cast<HWND>(static_cast<quintptr>(window));
}

WindowHandle toHandle(HWND window)
{
    // quintptr is as wide as a pointer, so the handle's bits survive the cast; a null HWND becomes
    // handle 0, which is how findWindow reports no match.
    return static_cast<WindowHandle>(reinterpret_cast<quintptr>(window));
}

} // namespace

QList<TopLevelWindow> Win32Desktop::topLevelWindows()
{
    QList<TopLevelWindow> windows;
    for (const win32::TopLevel& window : win32::topLevelWindows())
        windows.append(TopLevelWindow{toHandle(window.handle), QString::fromStdWString(window.title)});
    return windows;
}

WindowHandle Win32Desktop::findWindow(const QString& title)
{
    return toHandle(win32::findWindow(title.toStdWString()));
}

QString Win32Desktop::windowTitle(WindowHandle window)
{
    return QString::fromStdWString(win32::windowTitle(toHwnd(window)));
}

bool Win32Desktop::activateWindow(WindowHandle window)
{
    // No timeout is passed, so the backend's default of 1000 ms applies.
    return win32::activateWindow(toHwnd(window));
}

bool Win32Desktop::hasKeyboardFocus(WindowHandle window)
{
    return win32::isForeground(toHwnd(window));
}

bool Win32Desktop::closeWindow(WindowHandle window)
{
    return win32::closeWindow(toHwnd(window));
}

qint64 Win32Desktop::windowProcess(WindowHandle window)
{
    // The unsigned 32-bit id fits into qint64, so a large one does not turn negative.
    return qint64(win32::windowProcess(toHwnd(window)));
}

bool Win32Desktop::moveResizeWindow(WindowHandle window, int x, int y, int width, int height)
{
    return win32::moveResizeWindow(toHwnd(window), x, y, width, height);
}

} // namespace platform
