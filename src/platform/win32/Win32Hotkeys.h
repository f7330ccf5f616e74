// System-wide hotkeys with RegisterHotKey, received by a message-only window of their own.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <utility>

namespace platform::win32 {

// Hotkeys of one thread: they arrive as WM_HOTKEY through that thread's message loop, which
// calls `onPressed` (never from inside a call of this object). Modifier flags are the hot-key
// functions' own: Alt 1, Ctrl 2, Shift 4, Win 8. The system fires a hotkey in every Caps Lock
// and Num Lock state.
class Hotkeys {
public:
    using Pressed = std::function<void(int virtualKey, unsigned modifiers)>;

    explicit Hotkeys(Pressed onPressed);
    ~Hotkeys(); // releases every hotkey
    Hotkeys(const Hotkeys&) = delete;
    Hotkeys& operator=(const Hotkeys&) = delete;

    // False when the system refuses (another program or window holds it), this object holds it
    // already, the code is no virtual key, or the modifiers hold flags other than the four.
    bool registerHotkey(int virtualKey, unsigned modifiers);
    bool unregisterHotkey(int virtualKey, unsigned modifiers);
    void unregisterAll();
    bool isRegistered(int virtualKey, unsigned modifiers) const;

    HWND window() const { return m_window; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Pressed m_onPressed;
    HWND m_window = nullptr;
    int m_nextId = 1;
    std::map<std::pair<int, unsigned>, int> m_ids; // (virtual key, modifiers) -> hotkey id
};

} // namespace platform::win32
