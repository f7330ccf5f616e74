// The in-memory desktop of tests and of sessions without a display.
#include "platform/null/NullDesktop.h"

namespace platform {

// Simulates a desktop with plain member state, so that callers can run against it and their
// traffic can be inspected. The desktop operations append a line to m_calls before they act, so a
// refused call is recorded too, while scripting methods such as addWindow leave no line. Both
// sides work on the same m_windows list and find handles through indexOf, so a change made by one
// shows in the next call of the other.
bool NullDesktop::windowManagerRunning()
{
    m_calls << QStringLiteral("wm?");
    return m_windowManager;
}

QList<TopLevelWindow> NullDesktop::topLevelWindows()
{
    m_calls << QStringLiteral("windows");
    return m_windows;
}

WindowHandle NullDesktop::findWindow(const QString& title)
{
    m_calls << QStringLiteral("find ") + title;
    // An empty title finds nothing, even when a window with an empty title exists.
    if (title.isEmpty())
        return 0;
    // The list runs from front to back, so of two windows with the same title the front one wins.
    for (const TopLevelWindow& window : m_windows)
        if (window.title == title)
            return window.handle;
    return 0;
}

QString NullDesktop::windowTitle(WindowHandle window)
{
    m_calls << QStringLiteral("title %1").arg(window);
    const int index = indexOf(window);
    return index < 0 ? QString() : m_windows[index].title;
}

bool NullDesktop::activateWindow(WindowHandle window)
{
    m_calls << QStringLiteral("activate %1").arg(window);
    // An unknown handle leaves the active window as it was.
    if (indexOf(window) < 0)
        return false;
    m_active = window;
    return true;
}

bool NullDesktop::closeWindow(WindowHandle window)
{
    m_calls << QStringLiteral("close %1").arg(window);
    if (indexOf(window) < 0)
        return false;
    removeWindow(window);
    return true;
}

bool NullDesktop::sendKey(const KeyInput& key)
{
    m_calls << QString::fromStdString(describeKeyInput(key));
    m_keys << key;
    return true;
}

void NullDesktop::sync()
{
    m_calls << QStringLiteral("sync");
}

bool NullDesktop::modifierKeysDown()
{
    m_calls << QStringLiteral("modifiers?");
    return m_modifiersDown;
}

bool NullDesktop::capsLock()
{
    m_calls << QStringLiteral("capslock?");
    return m_capsLock;
}

bool NullDesktop::setCapsLock(bool on)
{
    m_calls << (on ? QStringLiteral("capslock on") : QStringLiteral("capslock off"));
    m_capsLock = on;
    return true;
}

bool NullDesktop::numLock()
{
    m_calls << QStringLiteral("numlock?");
    return m_numLock;
}

bool NullDesktop::setNumLock(bool on)
{
    m_calls << (on ? QStringLiteral("numlock on") : QStringLiteral("numlock off"));
    m_numLock = on;
    return true;
}

WindowHandle NullDesktop::addWindow(const QString& title)
{
    // Handles count up and are not reused: after 1 and 2, removing 2 still makes the next one 3,
    // so an old handle cannot come to mean a new window.
    const WindowHandle handle = m_nextHandle++;
    m_windows.prepend(TopLevelWindow{handle, title});
    return handle;
}

void NullDesktop::removeWindow(WindowHandle window)
{
    const int index = indexOf(window);
    if (index >= 0)
        m_windows.removeAt(index);
    // A removed window must not stay the active one.
    if (m_active == window)
        m_active = 0;
}

void NullDesktop::setTitle(WindowHandle window, const QString& title)
{
    const int index = indexOf(window);
    if (index >= 0)
        m_windows[index].title = title;
}

// Forgets only the recorded traffic; windows, lock states and the active window stay.
void NullDesktop::clearCalls()
{
    m_calls.clear();
    m_keys.clear();
}

int NullDesktop::indexOf(WindowHandle window) const
{
    for (int i = 0; i < m_windows.size(); ++i)
        if (m_windows[i].handle == window)
            return i;
    return -1;
}

} // namespace platform
