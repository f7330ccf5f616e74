// Editor key bindings and their binary file form (Shortcuts.kest).
#pragma once

#include <QByteArray>
#include <vector>

namespace kest {

// One binding: a key (virtual-key code) with its shift bits (VkShift), an optional second key
// of a two-key sequence, and the editor command it runs (the numbers of EditorCommands.h).
struct KeyBinding {
    int key = 0;
    int shift = 0;
    int key2 = 0;
    int shift2 = 0;
    int command = 0;
    bool operator==(const KeyBinding&) const = default;
};
using KeyBindingList = std::vector<KeyBinding>;

// File form: little-endian int32 count, then count records of 8 bytes (key u16, shift u8,
// key2 u16, shift2 u8, command u16).
QByteArray encodeKeyBindings(const KeyBindingList& bindings);

struct DecodedKeyBindings {
    KeyBindingList bindings;
    bool complete = true;   // false: the data was shorter than its count announced, or damaged
};
// Reads what is valid: a short file gives the whole records it holds; a negative or absurd
// count gives the records that are present.
DecodedKeyBindings decodeKeyBindings(const QByteArray& data);

} // namespace kest
