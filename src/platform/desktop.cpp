// The parts of the seam every backend shares; each platform's factory lives with its backends
// (x11/X11Factory.cpp, win32seam/Win32Factory.cpp).
#include "platform/desktop.h"

namespace platform {

bool GlobalHotkeys::isAvailable(int virtualKey, unsigned modifiers)
{
    if (isRegistered(virtualKey, modifiers))
        return false;
    if (!registerHotkey(virtualKey, modifiers))
        return false;
    unregisterHotkey(virtualKey, modifiers);
    return true;
}

} // namespace platform
