// Backend choice on Windows: the Win32 desktop, hotkeys and DDE tip conversation, always there.
#include "platform/TipServer.h"
#include "platform/desktop.h"
#include "platform/win32seam/Win32Desktop.h"
#include "platform/win32seam/Win32GlobalHotkeys.h"
#include "platform/win32seam/Win32TipServer.h"

namespace platform {

std::unique_ptr<Desktop> createDesktop()
{
    return std::make_unique<Win32Desktop>();
}

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    return std::make_unique<Win32GlobalHotkeys>();
}

std::unique_ptr<TipServer> createTipServer()
{
    return std::make_unique<Win32TipServer>();
}

} // namespace platform
