// The keystroke-script language: a script in, the key events and messages it stands for out.
#pragma once

#include "platform/KeyInput.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kest {

// A key code word: the low byte is the virtual key, the high byte the Shift (1), Ctrl (2) and
// Alt (4) states that type the character; NoKeyCode when there is no such key.
inline constexpr std::uint16_t NoKeyCode = 0xFFFF;

struct KeyCodeWord {
    std::uint16_t word = NoKeyCode;
    char32_t character = 0; // for a word of platform::vk::Packet: the character it types
};

// The character-to-key translation of a US keyboard. Characters beyond it (any other Unicode
// character) become platform::vk::Packet words, which the desktop types whatever its layout.
// Control characters are their keys (Backspace, Tab, Enter, Escape; line feed Ctrl+Enter, other
// C0 codes Ctrl+letter); DEL, C1 controls, surrogates and bytes that are not UTF-8 have none.
KeyCodeWord keyCodeForCharacter(char32_t character);

// The virtual key of a brace-group name ("ENTER", "F12", "PGDN"; upper case, exact); -1 when the
// name is not a key name.
int keyCodeForName(std::string_view name);

// Page Up/Down, End, Home, the arrows, Insert and Delete: sent with the extended-key flag.
bool isExtendedKey(int virtualKey);

inline constexpr const char* KeyScriptCaption = "SendKeys Routine";
inline constexpr const char* NoCloseMessage = "No close!";
inline constexpr const char* InvalidKeyNameMessage = "Invalid key name!";
inline constexpr const char* TooManyKeysMessage = "Too many keys!";
// The most keys one run presses: twice the largest repeat count, so repeat counts cannot make a
// short script press millions of keys.
inline constexpr unsigned MaxKeyPressesPerRun = 2 * 65535;

struct KeyScriptEvent {
    enum class Type {
        Key,           // `key` goes out
        ToggleNumLock, // Num Lock flips, no key event
        Message,       // `text` shown in a box captioned KeyScriptCaption; the run waits for it
        Error,         // a repeat count that is no count: `text` is the error report
    };
    Type type = Type::Key;
    platform::KeyInput key;
    std::string text;

    friend bool operator==(const KeyScriptEvent&, const KeyScriptEvent&) = default;
};

enum class KeyScriptStatus {
    Played,        // a non-empty script ran to its end
    Empty,         // nothing to play
    NoClose,       // a "{" group without its "}": the run ended there
    BadRepeatCount, // a repeat count that is not a decimal count: the run ended there
    TooManyKeys     // the next keys would have gone past MaxKeyPressesPerRun: the run ended there
};

struct KeyScriptRun {
    KeyScriptStatus status = KeyScriptStatus::Empty;
    std::vector<KeyScriptEvent> events;

    bool succeeded() const { return status == KeyScriptStatus::Played; }
};

// Turns a script (UTF-8; it ends at its first NUL byte) into events in the order they are played.
// Modifiers held by "+", "^" and "%" are released after the next key, after a ")" group, and
// always at the end of the run, however it ends. Repeat counts are expanded; a count is read as
// a decimal integer and used modulo 65536; a negative count is not a count. Keys that would take
// the run past MaxKeyPressesPerRun are not pressed: the run reports TooManyKeysMessage and ends.
KeyScriptRun parseKeyScript(std::string_view script);

// "down 0x24 ext", "numlock", "msg Invalid key name!", "error 'x' is not a valid integer value".
std::string describeKeyScriptEvent(const KeyScriptEvent& event);

} // namespace kest
