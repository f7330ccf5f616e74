// Window enumeration, activation past the foreground lock, and WM_CLOSE.
#include "platform/win32/Win32Windows.h"

namespace platform::win32 {
namespace {

// Finds, activates, moves and closes top-level windows, and lets a waiting thread keep answering
// messages. Handles can die at any moment, so the functions that act on a window check it first
// and report failure by their result. Activation goes from the polite request to the
// attached-input attempt, then polls isForeground through waitWhileServing, which alternates a
// condition check with a short serveMessages call.
BOOL CALLBACK collectWindow(HWND window, LPARAM param)
{
    auto* windows = reinterpret_cast<std::vector<TopLevel>*>(param);
    if (IsWindowVisible(window))
        windows->push_back(TopLevel{window, windowTitle(window)});
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

// A thread may take the foreground only while it shares the input state of the thread that has
// it; this one borrows that state for the one call.
bool setForegroundAttached(HWND window)
{
    const HWND front = GetForegroundWindow();
    const DWORD frontThread = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    const DWORD ownThread = GetCurrentThreadId();
    // A thread cannot attach to itself, and only a successful attachment is undone below; left
    // attached, the two threads would go on sharing focus and key state.
    const bool attached = frontThread && frontThread != ownThread && AttachThreadInput(ownThread, frontThread, TRUE);
    BringWindowToTop(window);
    const bool done = SetForegroundWindow(window) != FALSE;
    if (attached)
        AttachThreadInput(ownThread, frontThread, FALSE);
    return done;
}

} // namespace

bool isForeground(HWND window)
{
    const HWND front = GetForegroundWindow();
    // The foreground window may be a child, so its root is compared as well.
    return window && front && (front == window || GetAncestor(front, GA_ROOT) == window);
}

void serveMessages(int ms)
{
    // Input stays queued for its window: only what other programs and timers send is served.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms > 0 ? ms : 0),
                                QS_SENDMESSAGE | QS_POSTMESSAGE | QS_PAINT | QS_TIMER, MWMO_INPUTAVAILABLE);
    MSG message;
    // PM_QS_POSTMESSAGE covers timers and hot keys as well as posted messages.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE | PM_QS_POSTMESSAGE | PM_QS_PAINT)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool waitWhileServing(const std::function<bool()>& condition, int timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        // Checked before the clock, so the condition is evaluated at least once even with a
        // timeout of 0.
        if (condition())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Slices of at most 10 ms, because a condition may change without any message to this
        // thread; with 4 ms left the slice is 4.
        serveMessages(static_cast<int>(deadline - now < 10 ? deadline - now : 10));
    }
}

std::vector<TopLevel> topLevelWindows()
{
    std::vector<TopLevel> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND findWindow(const std::wstring& title)
{
    if (title.empty())
        return nullptr;
    for (const TopLevel& window : topLevelWindows())
        if (window.title == title)
            return window.handle;
    return nullptr;
}

std::wstring windowTitle(HWND window)
{
    if (!window || !IsWindow(window))
        return {};
    // For another process's window this reads the title the system keeps; no message is sent,
    // so a hung window cannot hang the caller.
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    // One extra place for the terminator that GetWindowTextW writes; the resize drops it, and also
    // fits a title that became shorter since its length was read.
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, title.data(), length + 1);
    title.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return title;
}

bool activateWindow(HWND window, int timeoutMs)
{
    if (!window || !IsWindow(window))
        return false;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    DWORD_PTR ignored = 0;
    // SMTO_ABORTIFHUNG gives up on a hung window. The timeout bounds this call and the final wait
    // separately.
    SendMessageTimeoutW(window, WM_SYSCOMMAND, SC_HOTKEY, reinterpret_cast<LPARAM>(window),
                        SMTO_ABORTIFHUNG, static_cast<UINT>(timeoutMs > 0 ? timeoutMs : 0), &ignored);
    // SetForegroundWindow can report success without the window coming to the front, so the actual
    // state is checked too.
    if (!SetForegroundWindow(window) || !isForeground(window))
        setForegroundAttached(window);
    return waitWhileServing([window] { return isForeground(window); }, timeoutMs);
}

bool closeWindow(HWND window)
{
    if (!window || !IsWindow(window))
        return false;
    // Success means only that the message was queued; the window may still be open on return or
    // refuse to close.
    return PostMessageW(window, WM_CLOSE, 0, 0) != FALSE;
}

unsigned long windowProcess(HWND window)
{
    DWORD process = 0;
    if (window && IsWindow(window))
        GetWindowThreadProcessId(window, &process);
    return process;
}

bool moveResizeWindow(HWND window, int x, int y, int width, int height)
{
    if (!window || !IsWindow(window) || width <= 0 || height <= 0)
        return false;
    // A maximised window is restored first, or it would keep its maximised state with the new
    // rectangle.
    if (IsIconic(window) || IsZoomed(window))
        ShowWindow(window, SW_RESTORE);
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

} // namespace platform::win32
