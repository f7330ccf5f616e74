// ShellExecuteW results for what cannot be opened, and the messages the editor shows for them.
#include "platform/win32/Win32Shell.h"
#include "rbridge/ShellResultText.h"
#include "Win32Check.h"

#include <cstring>

namespace win32 = platform::win32;

namespace {

// Each check passes a path under the temp folder to shellOpen and maps the returned code to its
// message. GetTempPathW returns the folder with a trailing backslash, so file names are appended
// directly.
std::wstring tempFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, path);
    return std::wstring(path, length);
}

bool messageIs(int code, const char* expected)
{
    // The null test comes first because strcmp must not get a null pointer.
    const char* message = kest::shellResultMessage(code);
    return message && std::strcmp(message, expected) == 0;
}

} // namespace

int main()
{
    check::run("aMissingFileGivesItsMessage", [] {
        const int code = win32::shellOpen(tempFolder() + L"kest-no-such-file.r");
        CHECK(code == SE_ERR_FNF);
        CHECK(messageIs(code, "The specified file was not found!"));
    });

    check::run("aMissingFolderGivesItsMessage", [] {
        const int code = win32::shellOpen(tempFolder() + L"kest-no-such-folder\\Rgui.exe");
        // Either code is accepted for a missing folder, so the check asks only that some message
        // exists, not which one.
        CHECK(code == SE_ERR_PNF || code == SE_ERR_FNF);
        CHECK(kest::shellResultMessage(code) != nullptr);
    });

    check::run("aFileWithoutAnAssociationGivesItsMessage", [] {
        const std::wstring path = tempFolder() + L"kest-unassociated.kestnoassoc";
        // The file has to exist, or the result would be about a missing file instead of a missing
        // association.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CHECK(file != INVALID_HANDLE_VALUE);
        // Opened with share mode 0, the file stays locked to others until this handle is closed.
        CloseHandle(file);
        const int code = win32::shellOpen(path);
        CHECK(code == SE_ERR_NOASSOC);
        CHECK(messageIs(code, "There is no application associated with the given filename extension!"));
        DeleteFileW(path.c_str());
    });
    return check::finish();
}
