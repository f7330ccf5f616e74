// Other programs' top-level windows on a Windows desktop: lookup by title, activation, close.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::win32 {

struct TopLevel {
    HWND handle = nullptr;
    std::wstring title;
};

// The visible top-level windows of the desktop, the one in front first, with their titles.
// Message-only and hidden windows are not the user's and are left out.
std::vector<TopLevel> topLevelWindows();

// The first of topLevelWindows() whose title equals `title` exactly (case and blanks included,
// unlike FindWindowW); null for an empty title or when there is none.
HWND findWindow(const std::wstring& title);

// The window's title; empty for a window that is gone.
std::wstring windowTitle(HWND window);

// Brings `window` to the front with the keyboard focus: restores it when minimised, asks it to
// activate itself (WM_SYSCOMMAND SC_HOTKEY naming it, as a hot key would), then
// SetForegroundWindow; when the foreground lock refuses that, tries again with this thread's
// input attached to the foreground window's. Returns true once `window` is the foreground
// window (waiting up to `timeoutMs`, serving this thread's sent and posted messages meanwhile).
bool activateWindow(HWND window, int timeoutMs = 1000);

// Whether `window` (or a window inside it) is the foreground window, the one keyboard input goes to.
bool isForeground(HWND window);

// Posts WM_CLOSE to `window`: the window closes, or asks its user, in its own time. False for a
// window that is gone or a queue that does not take the message.
bool closeWindow(HWND window);

// Restores `window` when it is minimised or maximised, then gives its outer rectangle the
// place and size asked for, without activating it. False for a window that is gone.
bool moveResizeWindow(HWND window, int x, int y, int width, int height);

// The id of the process that made `window`; 0 for a window that is gone.
unsigned long windowProcess(HWND window);

// Serves this thread's non-input messages (sent, posted, paint, timer) for up to `ms`: keyboard
// and mouse input stays queued for later.
void serveMessages(int ms);

// Serves messages as serveMessages does until `condition` holds or `timeoutMs` have passed.
// Returns the last value of `condition`.
bool waitWhileServing(const std::function<bool()>& condition, int timeoutMs);

} // namespace platform::win32
