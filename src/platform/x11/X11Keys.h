// Windows virtual keys as X keysyms, and where the server's current keymap has each keysym.
// Only the backend's own .cpp files include this.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <vector>

namespace platform::x11 {

// The keysym a US keyboard gives the virtual key: for character keys the one of the Shift level
// `shifted`, for the others the key's own. NoSymbol for codes without a key here.
KeySym keysymForVirtualKey(int virtualKey, bool shifted);

// Keys whose typed character depends on Shift (letters, digits, punctuation, space, keypad
// digits and operators): the backend chooses their Shift level from the keymap.
bool isCharacterKey(int virtualKey);

// Shift, Ctrl, Alt and Win in their generic and left/right codes.
bool isModifierKey(int virtualKey);
bool isShiftKey(int virtualKey);

// The keysym that types `character` (Latin-1 directly, the rest in the Unicode keysym range).
KeySym keysymForCharacter(char32_t character);

struct KeyPosition {
    KeyCode keycode = 0;
    bool shift = false; // the keysym sits on the Shift level of the key
};

// The client-side copy of the server's keymap.
class Keymap {
public:
    explicit Keymap(Display* display);
    ~Keymap();
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // The map is fetched again at the next lookup (after the server reported a change).
    void markStale() { m_stale = true; }

    // Where `keysym` is in the keyboard's current group, with the Num Lock state as it is now and
    // Caps Lock disregarded. The level `preferShift` names is tried on every key first, so a
    // keysym on both levels (space) does not make the caller change the Shift state it holds.
    bool find(KeySym keysym, KeyPosition* position, bool preferShift = false);

    // A key that carries `keysym` on any level of any group (0 when none): the key a hotkey
    // grabs, whatever lock state the keysym needs.
    KeyCode keyCarrying(KeySym keysym);

    // Keycodes the keymap leaves without any keysym: spare keys for characters it lacks.
    std::vector<KeyCode> emptyKeycodes();

    // The real modifier masks of Num Lock, Alt and Win (Super) in this keymap.
    unsigned numLockMask();
    unsigned altMask();
    unsigned superMask();

private:
    void load();

    Display* m_display;
    XkbDescPtr m_xkb = nullptr;
    bool m_stale = true;
};

} // namespace platform::x11
