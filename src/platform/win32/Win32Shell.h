// Opening a file or starting a program the way the shell does.
#pragma once

#include <string>

namespace platform::win32 {

// ShellExecuteW with the verb "open", no parameters, no working folder and the normal show
// state. Returns a value above 32 when it started; otherwise the shell's result code (0 out of
// resources, 2 file not found, 3 path not found, 5 access denied, 8 out of memory, 11 bad
// program image, 26-32 sharing, association, DDE and library failures).
int shellOpen(const std::wstring& path);

} // namespace platform::win32
