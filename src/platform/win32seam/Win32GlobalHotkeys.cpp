// WM_HOTKEY presses become the seam's pressed signal, queued so no caller sees it re-entrantly.
#include "platform/win32seam/Win32GlobalHotkeys.h"

#include <QMetaObject>

namespace platform {

Win32GlobalHotkeys::Win32GlobalHotkeys(QObject* parent)
    : GlobalHotkeys(parent),
      m_hotkeys([this](int virtualKey, unsigned modifiers) {
          // The backend's own waits serve posted messages too: a press met there waits for the loop.
          QMetaObject::invokeMethod(
              this, [this, virtualKey, modifiers] { emit pressed(virtualKey, modifiers); }, Qt::QueuedConnection);
      })
{
}

bool Win32GlobalHotkeys::registerHotkey(int virtualKey, unsigned modifiers)
{
    return m_hotkeys.registerHotkey(virtualKey, modifiers);
}

bool Win32GlobalHotkeys::unregisterHotkey(int virtualKey, unsigned modifiers)
{
    return m_hotkeys.unregisterHotkey(virtualKey, modifiers);
}

void Win32GlobalHotkeys::unregisterAll()
{
    m_hotkeys.unregisterAll();
}

bool Win32GlobalHotkeys::isRegistered(int virtualKey, unsigned modifiers) const
{
    return m_hotkeys.isRegistered(virtualKey, modifiers);
}

} // namespace platform
