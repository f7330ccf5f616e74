// The one mapping between Qt keys and the Windows virtual-key codes Kest's files and key
// scripts speak (Shortcuts.kest, hotkeys, the editor's key rules).
#pragma once

#include <QKeyCombination>

namespace kest {

// Modifier bits as Shortcuts.kest stores them.
namespace VkShift {
inline constexpr int Shift = 1;
inline constexpr int Alt = 2;
inline constexpr int Ctrl = 4;
} // namespace VkShift

// Windows virtual-key code of a Qt key (keypad keys need the keypad modifier); 0 when none.
int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key (with Qt::KeypadModifier for keypad keys) of a virtual-key code; an empty
// combination when none.
QKeyCombination qtKeyFromVk(int vk);

int vkShiftFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtFromVkShift(int shift);

} // namespace kest
