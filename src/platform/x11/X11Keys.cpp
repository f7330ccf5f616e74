// The US meaning of each virtual key, and keysym lookup in the server's XKB keymap.
#include "platform/x11/X11Keys.h"

#include "platform/UsKeyboard.h"

#include <X11/keysym.h>

namespace platform::x11 {
namespace {

// Turns virtual keys and characters into X keysyms, then finds which keycode and Shift level
// produce a keysym in the keymap. The free functions work from fixed tables and keep no state;
// keysymForVirtualKey tries the character table before the one for keys that type nothing. Keymap
// holds a client-side map that is fetched by the first lookup needing it and again after
// markStale. A lookup first asks what each key yields in the present group and Num Lock state, and
// keyCarrying widens that to every symbol on every key.
KeySym navigationKeysym(int virtualKey)
{
    switch (virtualKey) {
    case 0x03: return XK_Break;
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0C: return XK_Clear;
    case 0x0D: return XK_Return;
    case 0x10: return XK_Shift_L;
    case 0x11: return XK_Control_L;
    case 0x12: return XK_Alt_L;
    case 0x13: return XK_Pause;
    case 0x14: return XK_Caps_Lock;
    case 0x1B: return XK_Escape;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    case 0x23: return XK_End;
    case 0x24: return XK_Home;
    case 0x25: return XK_Left;
    case 0x26: return XK_Up;
    case 0x27: return XK_Right;
    case 0x28: return XK_Down;
    case 0x29: return XK_Select;
    case 0x2A: return XK_Print;
    case 0x2B: return XK_Execute;
    case 0x2C: return XK_Print;
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    case 0x2F: return XK_Help;
    case 0x5B: return XK_Super_L;
    case 0x5C: return XK_Super_R;
    case 0x5D: return XK_Menu;
    case 0x90: return XK_Num_Lock;
    case 0x91: return XK_Scroll_Lock;
    case 0xA0: return XK_Shift_L;
    case 0xA1: return XK_Shift_R;
    case 0xA2: return XK_Control_L;
    case 0xA3: return XK_Control_R;
    case 0xA4: return XK_Alt_L;
    case 0xA5: return XK_Alt_R;
    default: break;
    }
    // The function keysyms are consecutive, so an offset reaches all 24: 0x7B gives XK_F1 + 11,
    // which is XK_F12.
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return XK_F1 + (virtualKey - 0x70);
    return NoSymbol;
}

KeySym characterKeysym(int virtualKey, bool shifted)
{
    // Printable ASCII keysyms are the characters themselves.
    if (const char c = usCharacter(virtualKey, shifted))
        return static_cast<unsigned char>(c);
    // Keypad digits ignore `shifted`: 0x65 gives XK_KP_0 + 5, XK_KP_5, on both levels.
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return XK_KP_0 + (virtualKey - 0x60);
    switch (virtualKey) {
    case 0x6A: return XK_KP_Multiply;
    case 0x6B: return XK_KP_Add;
    case 0x6C: return XK_KP_Separator;
    case 0x6D: return XK_KP_Subtract;
    case 0x6E: return XK_KP_Decimal;
    case 0x6F: return XK_KP_Divide;
    default: return NoSymbol;
    }
}

} // namespace

bool isCharacterKey(int virtualKey)
{
    return characterKeysym(virtualKey, false) != NoSymbol;
}

bool isModifierKey(int virtualKey)
{
    return (virtualKey >= 0x10 && virtualKey <= 0x12) || virtualKey == 0x5B || virtualKey == 0x5C
        || (virtualKey >= 0xA0 && virtualKey <= 0xA5);
}

bool isShiftKey(int virtualKey)
{
    return virtualKey == 0x10 || virtualKey == 0xA0 || virtualKey == 0xA1;
}

KeySym keysymForVirtualKey(int virtualKey, bool shifted)
{
    const KeySym character = characterKeysym(virtualKey, shifted);
    return character != NoSymbol ? character : navigationKeysym(virtualKey);
}

// Returns NoSymbol for what has no keysym here: control characters other than those in the switch,
// 0x7F to 0x9F, and values above 0x10FFFF.
KeySym keysymForCharacter(char32_t character)
{
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF))
        return character;
    switch (character) {
    case U'\b': return XK_BackSpace;
    case U'\t': return XK_Tab;
    case U'\n':
    case U'\r': return XK_Return;
    case 0x1B: return XK_Escape;
    default: break;
    }
    if (character >= 0x100 && character <= 0x10FFFF)
        return 0x01000000 + character;
    return NoSymbol;
}

Keymap::Keymap(Display* display) : m_display(display) {}

Keymap::~Keymap()
{
    if (m_xkb)
        XkbFreeKeyboard(m_xkb, 0, True);
}

// Replaces the whole map. If the fetch fails, m_xkb is null with m_stale cleared, and the null
// pointer is what makes the next lookup try again.
void Keymap::load()
{
    if (m_xkb)
        XkbFreeKeyboard(m_xkb, 0, True);
    m_xkb = XkbGetMap(m_display, XkbAllClientInfoMask, XkbUseCoreKbd);
    m_stale = false;
}

// Writes `position` only on success, so a caller's values survive a failed search.
bool Keymap::find(KeySym keysym, KeyPosition* position, bool preferShift)
{
    if (keysym == NoSymbol)
        return false;
    if (m_stale || !m_xkb)
        load();
    if (!m_xkb)
        return false;
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    // Only a locked Num Lock is carried into the search; Caps Lock and modifiers held at this
    // moment would otherwise change which keysym each key appears to give.
    const unsigned base = state.locked_mods & numLockMask();
    // The level is the outer loop, so a match on the preferred level wins even when a lower
    // keycode has the keysym on the other level.
    for (const bool shift : {preferShift, !preferShift}) {
        // XkbTranslateKeyCode reads the group from the core state bits above the modifiers: Shift
        // in group 1 is 0x2001.
        const unsigned mods = XkbBuildCoreState(base | (shift ? ShiftMask : 0), state.group);
        // The counter is an int because max_key_code may be 255, a value a KeyCode counter could
        // never pass.
        for (int keycode = m_xkb->min_key_code; keycode <= m_xkb->max_key_code; ++keycode) {
            unsigned consumed = 0;
            KeySym found = NoSymbol;
            if (XkbTranslateKeyCode(m_xkb, static_cast<KeyCode>(keycode), mods, &consumed, &found)
                && found == keysym) {
                position->keycode = static_cast<KeyCode>(keycode);
                position->shift = shift;
                return true;
            }
        }
    }
    return false;
}

KeyCode Keymap::keyCarrying(KeySym keysym)
{
    KeyPosition position;
    if (find(keysym, &position))
        return position.keycode;
    // find has already tried to load the map, so null here means the fetch failed. NoSymbol must
    // be turned away because unused levels hold it and would match below.
    if (!m_xkb || keysym == NoSymbol)
        return 0;
    for (int keycode = m_xkb->min_key_code; keycode <= m_xkb->max_key_code; ++keycode) {
        const KeySym* symbols = XkbKeySymsPtr(m_xkb, keycode);
        for (int i = 0; i < XkbKeyNumSyms(m_xkb, keycode); ++i)
            if (symbols[i] == keysym)
                return static_cast<KeyCode>(keycode);
    }
    return 0;
}

std::vector<KeyCode> Keymap::emptyKeycodes()
{
    if (m_stale || !m_xkb)
        load();
    std::vector<KeyCode> empty;
    if (!m_xkb)
        return empty;
    // Runs downwards, so the highest free keycodes come first in the result.
    for (int keycode = m_xkb->max_key_code; keycode >= m_xkb->min_key_code; --keycode)
        if (XkbKeyNumSyms(m_xkb, keycode) == 0)
            empty.push_back(static_cast<KeyCode>(keycode));
    return empty;
}

unsigned Keymap::numLockMask()
{
    const unsigned mask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
    // Zero means no modifier is bound to Num Lock; Mod2 is the customary place for it.
    return mask ? mask : Mod2Mask;
}

unsigned Keymap::altMask()
{
    const unsigned mask = XkbKeysymToModifiers(m_display, XK_Alt_L);
    // A zero mask must not get out: the hotkey code ORs it into its grab, and Alt plus a key would
    // then grab the bare key.
    return mask ? mask : Mod1Mask;
}

unsigned Keymap::superMask()
{
    const unsigned mask = XkbKeysymToModifiers(m_display, XK_Super_L);
    return mask ? mask : Mod4Mask;
}

} // namespace platform::x11
