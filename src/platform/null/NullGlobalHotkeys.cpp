// In-memory hotkeys.
#include "platform/null/NullGlobalHotkeys.h"

#include <QMetaObject>

namespace platform {

// Keeps hotkeys as exact pairs of key and modifiers in two lists, those registered here and those
// marked as taken. Registration refuses a key outside 1 to 255, unknown modifier flags and a pair
// found in either list; press looks only at the registered ones.
bool NullGlobalHotkeys::registerHotkey(int virtualKey, unsigned modifiers)
{
    const QPair<int, unsigned> key(virtualKey, modifiers);
    if (virtualKey <= 0 || virtualKey > 0xFF || (modifiers & ~AllHotKeyModifiers) != 0
        || m_registered.contains(key) || m_taken.contains(key))
        return false;
    m_registered << key;
    return true;
}

bool NullGlobalHotkeys::unregisterHotkey(int virtualKey, unsigned modifiers)
{
    return m_registered.removeOne(QPair<int, unsigned>(virtualKey, modifiers));
}

void NullGlobalHotkeys::unregisterAll()
{
    m_registered.clear();
}

bool NullGlobalHotkeys::isRegistered(int virtualKey, unsigned modifiers) const
{
    return m_registered.contains(QPair<int, unsigned>(virtualKey, modifiers));
}

void NullGlobalHotkeys::setTaken(int virtualKey, unsigned modifiers, bool taken)
{
    const QPair<int, unsigned> key(virtualKey, modifiers);
    // Removing first keeps a single entry however often a hotkey is marked; an existing
    // registration is left alone.
    m_taken.removeAll(key);
    if (taken)
        m_taken << key;
}

bool NullGlobalHotkeys::press(int virtualKey, unsigned modifiers)
{
    if (!isRegistered(virtualKey, modifiers))
        return false;
    // Queued, so press returns before the signal goes out. The check above is not repeated then,
    // so unregistering in between does not stop it.
    QMetaObject::invokeMethod(
        this, [this, virtualKey, modifiers] { emit pressed(virtualKey, modifiers); }, Qt::QueuedConnection);
    return true;
}

} // namespace platform
