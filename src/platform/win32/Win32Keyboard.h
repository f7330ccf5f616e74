// Synthesised keys through SendInput, and the keyboard's modifier and lock state.
#pragma once

#include "platform/KeyInput.h"

#include <map>
#include <set>

namespace platform::win32 {

// One per use site, on one thread. Keys go into the system input stream and reach whichever
// window has the keyboard focus.
class Keyboard {
public:
    Keyboard() = default;
    ~Keyboard(); // releases every key it left down
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // One key transition, with the scan code MapVirtualKeyW gives and the extended flag where
    // the key needs it. Character keys type the character a US keyboard gives for the key and
    // the Shift state held through this object: the key and Shift level come from the keyboard
    // layout of the foreground window, and a character that layout lacks is typed as a Unicode
    // packet. While this object holds Ctrl or Alt, character keys go out as the virtual keys
    // they are, because shortcuts are matched by virtual key. vk::Packet types its character.
    // False when the input stream refused the events or the code is no virtual key.
    bool sendKey(const KeyInput& key);

    // True while Shift, Ctrl, Alt or a Win key is down on the keyboard.
    static bool modifierKeysDown();

    // The lock states; the setters press the lock key when its state differs and wait until the
    // system reports the new state.
    static bool capsLock();
    static bool setCapsLock(bool on);
    static bool numLock();
    static bool setNumLock(bool on);

private:
    bool sendTransition(int virtualKey, bool up, bool extended = false);
    bool sendCharacter(char32_t character, bool up);
    bool sendCharacterKey(const KeyInput& key, char character);

    std::set<int> m_heldShifts;   // Shift keys pressed through this object and not released
    std::set<int> m_heldOthers;   // Ctrl and Alt keys likewise
    // What each character key-down went out as, so its key-up releases the same key: a virtual
    // key (positive) or a packet character (negative).
    std::map<int, long> m_pressed;
};

} // namespace platform::win32
