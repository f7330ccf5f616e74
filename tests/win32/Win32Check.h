// Checks and child processes for the Win32 backend's test programs, which run under Wine
// without Qt Test. A failed check prints its place and text; the program's exit code counts
// the failures.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace check {

inline int failures = 0;

inline std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

inline bool report(bool ok, const char* what, const char* file, int line)
{
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "FAIL %s:%d: %s\n", file, line, what);
        std::fflush(stderr);
    }
    return ok;
}

inline bool reportText(const std::wstring& actual, const std::wstring& expected, const char* what, const char* file,
                       int line)
{
    if (report(actual == expected, what, file, line))
        return true;
    std::fprintf(stderr, "   actual:   \"%s\"\n   expected: \"%s\"\n", utf8(actual).c_str(), utf8(expected).c_str());
    return false;
}

// Runs one case, naming it in the log so a failure can be placed.
template <typename Case>
void run(const char* name, Case testCase)
{
    const int before = failures;
    std::printf("case %s\n", name);
    std::fflush(stdout);
    testCase();
    std::printf("%s %s\n", failures == before ? "PASS" : "FAIL", name);
    std::fflush(stdout);
}

inline int finish()
{
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

// A program built beside this one.
inline std::wstring siblingProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

// Starts `program` with `arguments`; a child the destructor ends if it still runs.
class Child {
public:
    Child(const std::wstring& program, const std::wstring& arguments)
    {
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        m_started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &m_process) != FALSE;
    }
    ~Child()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_started; }
    DWORD threadId() const { return m_process.dwThreadId; }
    // Waits for the child to end; true when it ended with `code` within `timeoutMs`.
    bool endsWith(DWORD code, DWORD timeoutMs) const
    {
        DWORD exitCode = 0;
        return m_started && WaitForSingleObject(m_process.hProcess, timeoutMs) == WAIT_OBJECT_0
            && GetExitCodeProcess(m_process.hProcess, &exitCode) && exitCode == code;
    }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

} // namespace check

#define CHECK(condition) check::report((condition), #condition, __FILE__, __LINE__)
#define CHECK_TEXT(actual, expected) check::reportText((actual), (expected), #actual, __FILE__, __LINE__)
