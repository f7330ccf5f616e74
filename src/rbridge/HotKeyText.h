// Hotkeys as the text Kest.ini stores: "Ctrl+Shift+Alt+Win+" in that order before the key's name.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kest {

// A hotkey value: the virtual-key code in the low 16 bits, platform::HotKeyModifier flags
// (Alt 1, Ctrl 2, Shift 4, Win 8) above them; 0 is no hotkey.
quint32 combineHotKey(unsigned modifiers, int virtualKey);
int hotKeyVirtualKey(quint32 hotKey);
unsigned hotKeyModifiers(quint32 hotKey);

// The English name hotkey texts give a key: "Num 1", "Page Up", "F5", "A", "Num *", "Space",
// "Insert", "Delete". Empty for a code without a key name; such keys make no hotkey text.
// Every name belongs to one code only.
QString hotKeyKeyName(int virtualKey);

// The code of a key name, letter case ignored. Also reads the short forms "Ins", "Del", "PgUp",
// "PgDn", "BkSp" and "Escape". 0 when the name is no key's.
int hotKeyKeyCode(const QString& name);

// "Ctrl+Alt+Num 1": the modifiers present, in the order Ctrl, Shift, Alt, Win, each followed by
// "+", then the key's name. Empty when the key has no name or the value is 0.
QString hotKeyText(quint32 hotKey);

// The hotkey a text names, 0 when it names none. Modifiers may come in any order and letter
// case but each only once; blanks around the whole text are ignored. hotKeyFromText(hotKeyText(h))
// == h for every hotkey whose key has a name.
quint32 hotKeyFromText(const QString& text);

} // namespace kest
