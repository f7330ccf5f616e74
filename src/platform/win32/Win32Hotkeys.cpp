// RegisterHotKey on a message-only window; WM_HOTKEY is turned back into key and modifiers.
#include "platform/win32/Win32Hotkeys.h"

namespace platform::win32 {
namespace {

// Registers hotkeys with the system for a hidden message-only window and hands each press to a
// callback. registerHotkey gives a key and modifier pair an id and stores it in m_ids; WM_HOTKEY
// brings the id back, and windowProc searches the map for the pair. Without a window the object
// still exists, but every registration fails.
constexpr unsigned kModifierFlags = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
constexpr const wchar_t* kWindowClass = L"KestHotkeyWindow";
// Application hotkey ids run up to 0xBFFF.
constexpr int kLastId = 0xBFFF;

// Registers the class once and keeps the result for later objects; a failure stays 0 and is tried
// again by the next one.
ATOM registerWindowClass(HINSTANCE instance, WNDPROC procedure)
{
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        atom = RegisterClassExW(&windowClass);
        // The 1 is only a nonzero mark for success; the window is created by class name, not by
        // this atom.
        if (!atom && GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
            atom = 1;
    }
    return atom;
}

} // namespace

Hotkeys::Hotkeys(Pressed onPressed) : m_onPressed(std::move(onPressed))
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerWindowClass(instance, &Hotkeys::windowProc))
        return;
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    // Until this is set, windowProc finds no object and passes messages to the default handling.
    if (m_window)
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Hotkeys::~Hotkeys()
{
    // The hotkeys are released while their window still exists.
    unregisterAll();
    if (m_window)
        DestroyWindow(m_window);
}

LRESULT CALLBACK Hotkeys::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Hotkeys*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_HOTKEY && self) {
        for (const auto& [key, id] : self->m_ids) {
            if (id == static_cast<int>(wParam)) {
                // Nothing touches the map after the callback, so the callback may register or
                // unregister hotkeys.
                if (self->m_onPressed)
                    self->m_onPressed(key.first, key.second);
                return 0;
            }
        }
        // No entry has this id, as when a press was still queued while its hotkey was released; it
        // is dropped.
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Hotkeys::registerHotkey(int virtualKey, unsigned modifiers)
{
    // The four flags add up to 15, so a modifier value of 16 leaves a bit outside the mask and is
    // refused.
    if (!m_window || virtualKey <= 0 || virtualKey > 0xFE || (modifiers & ~kModifierFlags) != 0
        || isRegistered(virtualKey, modifiers) || m_nextId > kLastId)
        return false;
    const int id = m_nextId;
    if (!RegisterHotKey(m_window, id, modifiers, static_cast<UINT>(virtualKey)))
        return false;
    // An id is used up only when the system accepts it, and is not given out again. A late message
    // for a released hotkey therefore cannot match a newer one.
    ++m_nextId;
    m_ids[{virtualKey, modifiers}] = id;
    return true;
}

bool Hotkeys::unregisterHotkey(int virtualKey, unsigned modifiers)
{
    const auto found = m_ids.find({virtualKey, modifiers});
    if (found == m_ids.end())
        return false;
    // The id comes from the map entry, so the entry is erased last.
    UnregisterHotKey(m_window, found->second);
    m_ids.erase(found);
    return true;
}

void Hotkeys::unregisterAll()
{
    for (const auto& [key, id] : m_ids)
        UnregisterHotKey(m_window, id);
    m_ids.clear();
}

bool Hotkeys::isRegistered(int virtualKey, unsigned modifiers) const
{
    return m_ids.count({virtualKey, modifiers}) != 0;
}

} // namespace platform::win32
