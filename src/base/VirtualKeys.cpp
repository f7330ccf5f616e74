// Qt key <-> virtual-key code table.
#include "base/VirtualKeys.h"

#include <array>

namespace kest {
namespace {

// One row of the table, read in both directions; keypad tells apart keys that share a Qt key but
// have different codes, such as Key_Plus with 0x6B on the keypad and 0xBB elsewhere.
struct KeyPair {
    int vk;
    int qt;
    bool keypad;
};

// Row order matters, since both lookups stop at the first match. Where a code appears twice, the
// row that qtKeyFromVk should return stands first: 0x09 gives Tab rather than Backtab, 0x6E gives
// Period rather than Comma, and 0xBD gives Minus rather than Underscore. The shifted characters
// therefore stay at the end. A new row for a code already listed must go below the existing one
// unless it is meant to replace it in that direction.
constexpr std::array kKeys = {
    KeyPair{0x08, Qt::Key_Backspace, false}, KeyPair{0x09, Qt::Key_Tab, false},
    KeyPair{0x09, Qt::Key_Backtab, false},
    KeyPair{0x0C, Qt::Key_Clear, true}, KeyPair{0x0D, Qt::Key_Return, false},
    KeyPair{0x0D, Qt::Key_Enter, true}, KeyPair{0x10, Qt::Key_Shift, false},
    KeyPair{0x11, Qt::Key_Control, false}, KeyPair{0x12, Qt::Key_Alt, false},
    KeyPair{0x13, Qt::Key_Pause, false}, KeyPair{0x14, Qt::Key_CapsLock, false},
    KeyPair{0x1B, Qt::Key_Escape, false}, KeyPair{0x20, Qt::Key_Space, false},
    KeyPair{0x21, Qt::Key_PageUp, false}, KeyPair{0x22, Qt::Key_PageDown, false},
    KeyPair{0x23, Qt::Key_End, false}, KeyPair{0x24, Qt::Key_Home, false},
    KeyPair{0x25, Qt::Key_Left, false}, KeyPair{0x26, Qt::Key_Up, false},
    KeyPair{0x27, Qt::Key_Right, false}, KeyPair{0x28, Qt::Key_Down, false},
    KeyPair{0x2C, Qt::Key_Print, false}, KeyPair{0x2D, Qt::Key_Insert, false},
    KeyPair{0x2E, Qt::Key_Delete, false}, KeyPair{0x2F, Qt::Key_Help, false},
    KeyPair{0x5B, Qt::Key_Meta, false}, KeyPair{0x5D, Qt::Key_Menu, false},
    KeyPair{0x60, Qt::Key_0, true}, KeyPair{0x61, Qt::Key_1, true}, KeyPair{0x62, Qt::Key_2, true},
    KeyPair{0x63, Qt::Key_3, true}, KeyPair{0x64, Qt::Key_4, true}, KeyPair{0x65, Qt::Key_5, true},
    KeyPair{0x66, Qt::Key_6, true}, KeyPair{0x67, Qt::Key_7, true}, KeyPair{0x68, Qt::Key_8, true},
    KeyPair{0x69, Qt::Key_9, true}, KeyPair{0x6A, Qt::Key_Asterisk, true},
    KeyPair{0x6B, Qt::Key_Plus, true}, KeyPair{0x6D, Qt::Key_Minus, true},
    KeyPair{0x6E, Qt::Key_Period, true}, KeyPair{0x6E, Qt::Key_Comma, true},
    KeyPair{0x6F, Qt::Key_Slash, true},
    KeyPair{0x90, Qt::Key_NumLock, false}, KeyPair{0x91, Qt::Key_ScrollLock, false},
    KeyPair{0xBA, Qt::Key_Semicolon, false}, KeyPair{0xBB, Qt::Key_Equal, false},
    KeyPair{0xBC, Qt::Key_Comma, false}, KeyPair{0xBD, Qt::Key_Minus, false},
    KeyPair{0xBE, Qt::Key_Period, false}, KeyPair{0xBF, Qt::Key_Slash, false},
    KeyPair{0xC0, Qt::Key_QuoteLeft, false}, KeyPair{0xDB, Qt::Key_BracketLeft, false},
    KeyPair{0xDC, Qt::Key_Backslash, false}, KeyPair{0xDD, Qt::Key_BracketRight, false},
    KeyPair{0xDE, Qt::Key_Apostrophe, false},
    // Qt names the shifted character of a key; these are the keys that type them on a US layout.
    KeyPair{0x31, Qt::Key_Exclam, false}, KeyPair{0x32, Qt::Key_At, false},
    KeyPair{0x33, Qt::Key_NumberSign, false}, KeyPair{0x34, Qt::Key_Dollar, false},
    KeyPair{0x35, Qt::Key_Percent, false}, KeyPair{0x36, Qt::Key_AsciiCircum, false},
    KeyPair{0x37, Qt::Key_Ampersand, false}, KeyPair{0x38, Qt::Key_Asterisk, false},
    KeyPair{0x39, Qt::Key_ParenLeft, false}, KeyPair{0x30, Qt::Key_ParenRight, false},
    KeyPair{0xBD, Qt::Key_Underscore, false}, KeyPair{0xBB, Qt::Key_Plus, false},
    KeyPair{0xDB, Qt::Key_BraceLeft, false}, KeyPair{0xDD, Qt::Key_BraceRight, false},
    KeyPair{0xDC, Qt::Key_Bar, false}, KeyPair{0xBA, Qt::Key_Colon, false},
    KeyPair{0xDE, Qt::Key_QuoteDbl, false}, KeyPair{0xBC, Qt::Key_Less, false},
    KeyPair{0xBE, Qt::Key_Greater, false}, KeyPair{0xBF, Qt::Key_Question, false},
    KeyPair{0xC0, Qt::Key_AsciiTilde, false},
};

} // namespace

// Letters, function keys and plain digits are computed from contiguous ranges; the rest goes
// through the table.
int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    // F1 to F24 map to 0x70 to 0x87, for example F5 to 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    // Keypad digits must skip this shortcut to reach their own rows: Key_5 gives 0x35 here, but
    // 0x65 with the keypad modifier.
    if (!keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    // Keypad keys first when the keypad modifier is set; plain keys otherwise, then either.
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey && k.keypad == keypad)
            return k.vk;
    // This second pass ignores the keypad flag, so an arrow key reported with the keypad modifier
    // still resolves: Key_Left has only a plain row and gives 0x25.
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

// Not a strict inverse of vkFromQtKey: several Qt keys share one code, so Key_Exclam becomes 0x31,
// which comes back as Key_1.
QKeyCombination qtKeyFromVk(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return QKeyCombination(static_cast<Qt::Key>(Qt::Key_A + (vk - 'A')));
    // Digit codes return here, so the table rows for 0x30 to 0x39 serve only the direction from
    // Qt.
    if (vk >= '0' && vk <= '9')
        return QKeyCombination(static_cast<Qt::Key>(Qt::Key_0 + (vk - '0')));
    if (vk >= 0x70 && vk <= 0x87)
        return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70)));
    // The modifier in the result has to be passed back for a round trip: 0x6B gives keypad Plus,
    // and Key_Plus without the modifier would give 0xBB.
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return QKeyCombination(k.keypad ? Qt::KeypadModifier : Qt::NoModifier, static_cast<Qt::Key>(k.qt));
    // A default QKeyCombination holds Key_unknown, not key 0, which is what a caller should test
    // for.
    return QKeyCombination();
}

// Only these three modifiers have a bit; others, such as Meta and the keypad modifier, are
// dropped. Ctrl+Shift gives 4 + 1 = 5.
int vkShiftFromQt(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= VkShift::Shift;
    if (modifiers & Qt::AltModifier)
        shift |= VkShift::Alt;
    if (modifiers & Qt::ControlModifier)
        shift |= VkShift::Ctrl;
    return shift;
}

// Bits outside the three known ones are ignored, so 13 (8 + 4 + 1) gives Ctrl+Shift just as 5
// does.
Qt::KeyboardModifiers qtFromVkShift(int shift)
{
    Qt::KeyboardModifiers m;
    if (shift & VkShift::Shift)
        m |= Qt::ShiftModifier;
    if (shift & VkShift::Alt)
        m |= Qt::AltModifier;
    if (shift & VkShift::Ctrl)
        m |= Qt::ControlModifier;
    return m;
}

} // namespace kest
