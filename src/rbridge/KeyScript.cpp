// Keystroke-script parsing: the syntax characters, brace groups, repeat counts and held modifiers.
#include "rbridge/KeyScript.h"

#include "platform/UsKeyboard.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace kest {
namespace {

using platform::KeyInput;
namespace vk = platform::vk;

// Turns a script into a flat list of key events and messages, without touching the keyboard.
// parseKeyScript walks the text once: a syntax character changes the modifier state in Player,
// other text is looked up as a key code word by character or by brace name and handed to
// Player::send, which appends the presses to the run's events. Held modifiers, the group flag and
// the press total last for the whole run, so a key that was found is followed by releaseHeld, and
// each way out of a non-empty script releases what is still held before any closing message.
struct NamedKey {
    std::string_view name;
    int virtualKey;
};

// Sorted by name in byte order, for the binary search in keyCodeForName.
constexpr NamedKey kKeyNames[] = {
    {"BACKSPACE", 0x08}, {"BKSP", 0x08},     {"BREAK", 0x03},      {"BS", 0x08},     {"CAPSLOCK", 0x14},
    {"CLEAR", 0x0C},     {"DEL", 0x2E},      {"DELETE", 0x2E},     {"DOWN", 0x28},   {"END", 0x23},
    {"ENTER", 0x0D},     {"ESC", 0x1B},      {"ESCAPE", 0x1B},     {"F1", 0x70},     {"F10", 0x79},
    {"F11", 0x7A},       {"F12", 0x7B},      {"F13", 0x7C},        {"F14", 0x7D},    {"F15", 0x7E},
    {"F16", 0x7F},       {"F2", 0x71},       {"F3", 0x72},         {"F4", 0x73},     {"F5", 0x74},
    {"F6", 0x75},        {"F7", 0x76},       {"F8", 0x77},         {"F9", 0x78},     {"HELP", 0x2F},
    {"HOME", 0x24},      {"INS", 0x2D},      {"LEFT", 0x25},       {"NUMLOCK", 0x90}, {"PGDN", 0x22},
    {"PGUP", 0x21},      {"PRTSC", 0x2A},    {"RIGHT", 0x27},      {"SCROLLLOCK", 0x91}, {"TAB", 0x09},
    {"UP", 0x26},
};
// Guards the row count only, not the order: a new row must go in its byte-order place, as F10
// before F2, or the binary search can miss names.
static_assert(std::size(kKeyNames) == 41);

constexpr int kMaxBraceCharacters = 20;
// Lies above 0x10FFFF, so keyCodeForCharacter answers it with no key.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

constexpr std::uint16_t word(int virtualKey, unsigned shiftState = 0)
{
    return static_cast<std::uint16_t>((shiftState << 8) | virtualKey);
}

// One UTF-8 character at `at`: its code point (kNotUtf8 for a byte that starts none) and length.
char32_t decodeUtf8(std::string_view text, std::size_t at, std::size_t* length)
{
    // The caller keeps `at` inside the text. On failure the length stays 1, so the scan goes on at
    // the very next byte instead of skipping text that may be valid.
    const auto lead = static_cast<unsigned char>(text[at]);
    *length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t count = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        value = lead & 0x07;
    } else {
        return kNotUtf8;
    }
    if (at + count > text.size())
        return kNotUtf8;
    for (std::size_t k = 1; k < count; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return kNotUtf8;
        // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: 0xC0 0xAF would give 0x2F, which is below 0x80 for two bytes and
    // so refused. Surrogates pass here; keyCodeForCharacter turns them away.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[count] || value > 0x10FFFF)
        return kNotUtf8; // overlong or out of range
    *length = count;
    return value;
}

// The count text after the blank of a brace group, as the conversion reads it.
bool readRepeatCount(std::string_view text, unsigned* count, std::string* error)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    const std::size_t digitsFrom = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Stopping just past the largest magnitude keeps the product from overflowing on long
        // digit strings; the value is then too big for either sign.
        if (value > 0x80000000LL)
            break;
    }
    // Only digits may follow the sign, so an empty count, a lone "-" and "3 " all fail. The
    // negative side reaches one further, as in a 32-bit integer.
    const bool integer = at == text.size() && at > digitsFrom
        && value <= (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    if (!integer) {
        *error = "'" + std::string(text) + "' is not a valid integer value";
        return false;
    }
    if (negative && value != 0) {
        // Read as the 16-bit count it is used as, -1 would press the key 65535 times.
        *error = "'" + std::string(text) + "' is not a valid repeat count";
        return false;
    }
    *count = static_cast<unsigned>(value) & 0xFFFF;
    return true;
}

// Appends events to the caller's vector, which must outlive it, and remembers held modifiers
// across calls. hold presses a modifier and marks it, releaseHeld lifts the marked ones, and send
// puts the states a key needs by itself around its presses.
class Player {
public:
    explicit Player(std::vector<KeyScriptEvent>& events) : m_events(events) {}

    // "+", "^" and "%": the modifier goes down and stays down until released.
    void hold(int virtualKey)
    {
        (virtualKey == vk::Shift ? m_shift : virtualKey == vk::Control ? m_ctrl : m_alt) = true;
        key(virtualKey, false);
    }
    void openGroup() { m_groupOpen = true; }
    void closeGroup()
    {
        m_groupOpen = false;
        releaseHeld();
    }

    // Held modifiers go up after each key unless a group keeps them; `force` ends the group too.
    void releaseHeld(bool force = false)
    {
        // Inside "(" the release after each key does nothing, so in "^(ab)" Ctrl stays down for
        // both letters until closeGroup clears the flag and calls again.
        if (m_groupOpen && !force)
            return;
        m_groupOpen = false;
        if (m_shift)
            key(vk::Shift, true);
        if (m_ctrl)
            key(vk::Control, true);
        if (m_alt)
            key(vk::Menu, true);
        m_shift = m_ctrl = m_alt = false;
    }

    // Nothing goes out when the count would take the run past its limit; tooManyKeys() says so.
    void send(KeyCodeWord code, unsigned count)
    {
        // The total never passes the limit, so this unsigned difference cannot wrap. After two
        // groups of 65535 it is 0 and the next single key is refused.
        if (count > MaxKeyPressesPerRun - m_presses) {
            m_tooManyKeys = true;
            return;
        }
        m_presses += count;
        const unsigned state = code.word >> 8;
        const int virtualKey = code.word & 0xFF;
        if (state & 1)
            key(vk::Shift, false);
        if (state & 2)
            key(vk::Control, false);
        if (state & 4)
            key(vk::Menu, false);
        // The modifiers frame all repeats once. A count of 65536 has been cut to 0 before this, so
        // then only the modifiers go out.
        for (unsigned n = 0; n < count; ++n) {
            key(virtualKey, false, code.character);
            key(virtualKey, true, code.character);
        }
        if (state & 1)
            key(vk::Shift, true);
        if (state & 2)
            key(vk::Control, true);
        if (state & 4)
            key(vk::Menu, true);
    }

    bool tooManyKeys() const { return m_tooManyKeys; }

    void toggleNumLock() { m_events.push_back(KeyScriptEvent{KeyScriptEvent::Type::ToggleNumLock, {}, {}}); }
    void message(const char* text) { m_events.push_back(KeyScriptEvent{KeyScriptEvent::Type::Message, {}, text}); }
    void error(std::string text)
    {
        m_events.push_back(KeyScriptEvent{KeyScriptEvent::Type::Error, {}, std::move(text)});
    }

private:
    void key(int virtualKey, bool up, char32_t character = 0)
    {
        m_events.push_back(KeyScriptEvent{
            KeyScriptEvent::Type::Key, KeyInput{virtualKey, up, isExtendedKey(virtualKey), character}, {}});
    }

    std::vector<KeyScriptEvent>& m_events;
    bool m_groupOpen = false;
    bool m_shift = false;
    bool m_ctrl = false;
    bool m_alt = false;
    unsigned m_presses = 0;
    bool m_tooManyKeys = false;
};

} // namespace

KeyCodeWord keyCodeForCharacter(char32_t c)
{
    if (c < 0x80) {
        bool shifted = false;
        if (const int virtualKey = platform::usVirtualKey(static_cast<char>(c), &shifted))
            return {word(virtualKey, shifted ? 1 : 0)};
        switch (c) {
        case U'\b': return {word(vk::Backspace)};
        case U'\t': return {word(vk::Tab)};
        case U'\r': return {word(vk::Return)};
        case U'\n': return {word(vk::Return, 2)};
        case 0x1B: return {word(vk::Escape)};
        default: break;
        }
        // Backspace, Tab, line feed and Enter have been taken above, so the rest map in order:
        // 0x03 is 'A' + 3 - 1, Ctrl+C.
        if (c >= 0x01 && c <= 0x1A)
            return {word('A' + static_cast<int>(c) - 1, 2)};
        return {};
    }
    if (c <= 0x9F || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {};
    return {word(vk::Packet), c};
}

int keyCodeForName(std::string_view name)
{
    const auto* end = std::end(kKeyNames);
    // lower_bound gives the first row not below the name, which for an unknown name is another row
    // or the end; hence both tests below.
    const auto* it = std::lower_bound(std::begin(kKeyNames), end, name,
                                      [](const NamedKey& row, std::string_view wanted) { return row.name < wanted; });
    return it != end && it->name == name ? it->virtualKey : -1;
}

bool isExtendedKey(int virtualKey)
{
    return (virtualKey >= 0x21 && virtualKey <= 0x28) || virtualKey == 0x2D || virtualKey == 0x2E;
}

KeyScriptRun parseKeyScript(std::string_view script)
{
    script = script.substr(0, script.find('\0'));
    KeyScriptRun run;
    if (script.empty())
        return run;
    Player player(run.events);
    std::size_t i = 0;
    // send may refuse a key inside an iteration. The flag is read here and once more after the
    // loop, since the refused key can be the last one.
    while (i < script.size() && !player.tooManyKeys()) {
        switch (script[i]) {
        case '+':
            player.hold(vk::Shift);
            ++i;
            continue;
        case '^':
            player.hold(vk::Control);
            ++i;
            continue;
        case '%':
            player.hold(vk::Menu);
            ++i;
            continue;
        case '(':
            player.openGroup();
            ++i;
            continue;
        case ')':
            player.closeGroup();
            ++i;
            continue;
        case '~':
            player.send({word(vk::Return)}, 1);
            player.releaseHeld();
            ++i;
            continue;
        case '{':
            break;
        default: {
            std::size_t length = 1;
            const char32_t c = decodeUtf8(script, i, &length);
            const KeyCodeWord code = c == kNotUtf8 ? KeyCodeWord{} : keyCodeForCharacter(c);
            // No key was pressed, so held modifiers are kept for the next key and the run goes on
            // after the message.
            if (code.word == NoKeyCode) {
                player.message(InvalidKeyNameMessage);
            } else {
                player.send(code, 1);
                player.releaseHeld();
            }
            i += length;
            continue;
        }
        }

        // A brace group.
        if (i + 1 < script.size() && script[i + 1] == '{') {
            // A second opening brace stands for the character itself, Shift with the 0xDB key; the
            // full form "{{}" is three characters long.
            player.send({word(0xDB, 1)}, 1);
            player.releaseHeld();
            i += 3;
            continue;
        }
        const std::size_t close = script.find('}', i + 1);
        if (close == std::string_view::npos) {
            // Modifiers go up before the box shows, so they do not stay down on the desktop.
            player.releaseHeld(true);
            player.message(NoCloseMessage);
            run.status = KeyScriptStatus::NoClose;
            return run;
        }
        if (close + 1 < script.size() && script[close + 1] == '}') {
            player.send({word(0xDD, 1)}, 1);
            player.releaseHeld();
            i = close + 2;
            continue;
        }
        // The first 20 characters between the braces, ASCII letters upper-cased.
        std::string collected;
        // Kept beside the bytes because the limit of 20 and the single-character test count
        // characters: "é" is two bytes but one character.
        std::vector<char32_t> characters;
        for (std::size_t at = i + 1; at < close && characters.size() < kMaxBraceCharacters;) {
            std::size_t length = 1;
            char32_t c = decodeUtf8(script, at, &length);
            if (c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
            characters.push_back(c);
            if (c < 0x80)
                collected += static_cast<char>(c);
            else
                collected.append(script.substr(at, length));
            at += length;
        }
        unsigned count = 1;
        std::string_view name = collected;
        std::size_t nameLength = characters.size();
        // "{LEFT 3}" splits at the first blank into the name LEFT and the count text 3. "{ }"
        // leaves an empty count, which ends the run as a bad one.
        if (const std::size_t blank = collected.find(' '); blank != std::string::npos) {
            std::string error;
            if (!readRepeatCount(std::string_view(collected).substr(blank + 1), &count, &error)) {
                player.releaseHeld(true);
                player.error(std::move(error));
                run.status = KeyScriptStatus::BadRepeatCount;
                return run;
            }
            name = std::string_view(collected).substr(0, blank);
            nameLength = static_cast<std::size_t>(
                std::find(characters.begin(), characters.end(), U' ') - characters.begin());
        }
        KeyCodeWord code;
        // One character is a key by itself and never goes to the name table, so "{+}" is looked up
        // as a plus sign instead of holding Shift. An empty name, as in "{}", finds no row and
        // gets the message.
        if (nameLength == 1) {
            code = keyCodeForCharacter(characters[0]);
        } else if (const int virtualKey = keyCodeForName(name); virtualKey >= 0) {
            code.word = word(virtualKey);
        }
        if (code.word == NoKeyCode) {
            player.message(InvalidKeyNameMessage);
        } else {
            // Num Lock flips once whatever the count says, and adds nothing to the press total.
            if (code.word == word(vk::NumLock))
                player.toggleNumLock();
            else
                player.send(code, count);
            player.releaseHeld();
        }
        i = close + 1;
    }
    // Modifiers go up before a box shows, so they do not stay down on the desktop.
    player.releaseHeld(true);
    if (player.tooManyKeys()) {
        player.message(TooManyKeysMessage);
        run.status = KeyScriptStatus::TooManyKeys;
        return run;
    }
    run.status = KeyScriptStatus::Played;
    return run;
}

std::string describeKeyScriptEvent(const KeyScriptEvent& event)
{
    switch (event.type) {
    case KeyScriptEvent::Type::Key: return platform::describeKeyInput(event.key);
    case KeyScriptEvent::Type::ToggleNumLock: return "numlock";
    case KeyScriptEvent::Type::Message: return "msg " + event.text;
    case KeyScriptEvent::Type::Error: return "error " + event.text;
    }
    return {};
}

} // namespace kest
