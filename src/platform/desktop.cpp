// Backend choice and the parts of the seam every backend shares.
#include "platform/desktop.h"

#include "platform/null/NullDesktop.h"
#include "platform/null/NullGlobalHotkeys.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11GlobalHotkeys.h"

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

std::unique_ptr<Desktop> createDesktop()
{
    if (auto x11 = X11Desktop::open())
        return x11;
    return std::make_unique<NullDesktop>();
}

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    if (auto x11 = X11GlobalHotkeys::open())
        return x11;
    return std::make_unique<NullGlobalHotkeys>();
}

} // namespace platform
