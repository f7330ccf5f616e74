// Key transitions and hotkey modifiers in the Windows vocabulary that key scripts and Kest.ini use.
#pragma once

#include <string>

namespace platform {

// Windows virtual-key codes the seam and its backends refer to by name.
namespace vk {
inline constexpr int Backspace = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12; // Alt
inline constexpr int CapsLock = 0x14;
inline constexpr int Escape = 0x1B;
inline constexpr int Home = 0x24;
inline constexpr int NumLock = 0x90;
inline constexpr int LeftShift = 0xA0;
inline constexpr int RightShift = 0xA1;
// Not a key: a KeyInput with this code types its `character`, whatever key the keyboard has for it.
inline constexpr int Packet = 0xE7;
} // namespace vk

// The modifier flags of a hotkey, as the Windows hot-key functions number them.
enum HotKeyModifier : unsigned {
    ModAlt = 1,
    ModCtrl = 2,
    ModShift = 4,
    ModWin = 8,
};
inline constexpr unsigned AllHotKeyModifiers = ModAlt | ModCtrl | ModShift | ModWin;

// One synthesised key transition.
struct KeyInput {
    int virtualKey = 0;     // Windows virtual-key code, 1..255
    bool up = false;        // key-up; otherwise key-down
    bool extended = false;  // the extended-key flag of the navigation keys; backends may ignore it
    char32_t character = 0; // with vk::Packet: the Unicode character to type

    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// The one-line text form of logs, tools and tests: "down 0x11", "up 0x24 ext", "down 0xe7 U+00E9".
std::string describeKeyInput(const KeyInput& key);

} // namespace platform
