// The thirteen shell result codes that have a message.
#include "rbridge/ShellResultText.h"

namespace kest {

// Maps a start result to a fixed English message through one switch. The strings are literals, so
// a caller must not free them and may keep the pointer.
const char* shellResultMessage(int code)
{
    switch (code) {
    case 0: return "The operating system is out of memory or resources!";
    case 2: return "The specified file was not found!";
    case 3: return "The specified path was not found!";
    case 5: return "The operating system denied access to the specified file!";
    case 8: return "There was not enough memory to complete the operation!";
    case 11: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image!";
    case 26: return "A sharing violation occurred!";
    case 27: return "The filename association is incomplete or invalid!";
    case 28: return "The DDE transaction could not be completed because the request timed out!";
    case 29: return "The DDE transaction failed!";
    case 30: return "The DDE transaction could not be completed because other DDE transactions were being processed!";
    case 31: return "There is no application associated with the given filename extension!";
    case 32: return "The specified dynamic-link library was not found!";
    // Covers gaps such as 4 as well as success values such as startProgram()'s 42.
    // shellErrorText() turns the null into an empty string, and ReportShellError() then shows no
    // box.
    default: return nullptr;
    }
}

} // namespace kest
