// ShellExecuteW and its numbered result.
#include "platform/win32/Win32Shell.h"

#include <windows.h>

#include <shellapi.h>

namespace platform::win32 {

int shellOpen(const std::wstring& path)
{
    // The shell may start the program through COM; it asks for an initialised apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com))
        CoUninitialize();
    return result > 32 ? 33 : static_cast<int>(result);
}

} // namespace platform::win32
