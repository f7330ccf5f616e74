// SendInput key events: scan codes, extended flags, Shift levels of the active layout, packets.
#include "platform/win32/Win32Keyboard.h"

#include "platform/UsKeyboard.h"
#include "platform/win32/Win32Windows.h"

#include <windows.h>

#include <vector>

namespace platform::win32 {
namespace {

// Turns virtual keys and characters into INPUT events for the system input stream. sendKey sorts
// each key three ways: packets go to sendCharacter, keys with a US character to sendCharacterKey,
// and the rest to sendTransition. The held sets, filled by sendTransition, steer later keys: a
// held Shift selects the character, a held Ctrl or Alt bypasses the layout lookup. m_pressed ties
// a character's key-down to its key-up, so a down must come before its up under the same virtual
// key. The lock functions are static and share none of this state.
constexpr int kLockTimeoutMs = 1000;

bool isShift(int virtualKey)
{
    return virtualKey == VK_SHIFT || virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT;
}

bool isCtrlOrAlt(int virtualKey)
{
    return virtualKey == VK_CONTROL || virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL
        || virtualKey == VK_MENU || virtualKey == VK_LMENU || virtualKey == VK_RMENU;
}

// Keys whose scan code the keyboard sends behind the E0 prefix, besides the navigation keys
// key scripts mark themselves.
bool alwaysExtended(int virtualKey)
{
    switch (virtualKey) {
    case VK_RCONTROL: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_APPS:
    case VK_DIVIDE: case VK_NUMLOCK:
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE:
        return true;
    default:
        return false;
    }
}

// KEYEVENTF_SCANCODE is not set, so wVk decides which key is pressed; wScan only accompanies it
// for programs that read the scan code.
INPUT keyEvent(int virtualKey, bool up, bool extended)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC) & 0xFF);
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

// The caller's flag and the fixed table are ORed: VK_RCONTROL is extended even with the default
// false, while a key outside the table needs the flag from its caller.
void appendKey(std::vector<INPUT>* inputs, int virtualKey, bool up, bool extended = false)
{
    inputs->push_back(keyEvent(virtualKey, up, extended || alwaysExtended(virtualKey)));
}

// One SendInput call keeps the batch together: no other input gets between its events. A count
// below the batch size means that some events were not inserted, and counts as failure.
bool send(std::vector<INPUT>& inputs)
{
    if (inputs.empty())
        return true;
    const UINT count = static_cast<UINT>(inputs.size());
    return SendInput(count, inputs.data(), sizeof(INPUT)) == count;
}

// The layout of the thread whose window gets the keys; this thread's when no window is in front.
HKL targetLayout()
{
    const HWND front = GetForegroundWindow();
    return GetKeyboardLayout(front ? GetWindowThreadProcessId(front, nullptr) : 0);
}

bool toggled(int virtualKey)
{
    return (GetKeyState(virtualKey) & 1) != 0;
}

bool setToggle(int virtualKey, bool on)
{
    // Pressing the key flips the lock, so a press when the state already matches would turn it the
    // wrong way.
    if (toggled(virtualKey) == on)
        return true;
    std::vector<INPUT> inputs;
    appendKey(&inputs, virtualKey, false);
    appendKey(&inputs, virtualKey, true);
    if (!send(inputs))
        return false;
    return waitWhileServing([virtualKey, on] { return toggled(virtualKey) == on; }, kLockTimeoutMs);
}

} // namespace

Keyboard::~Keyboard()
{
    // Keys left down would stay down for the whole desktop.
    std::vector<INPUT> inputs;
    for (const auto& [virtualKey, sentAs] : m_pressed) {
        if (sentAs > 0)
            appendKey(&inputs, static_cast<int>(sentAs), true);
        else
            sendCharacter(static_cast<char32_t>(-sentAs), true);
    }
    // Appended directly, because sendTransition would erase from the set this loop is walking.
    for (int virtualKey : m_heldShifts)
        appendKey(&inputs, virtualKey, true);
    for (int virtualKey : m_heldOthers)
        appendKey(&inputs, virtualKey, true);
    send(inputs);
}

bool Keyboard::sendTransition(int virtualKey, bool up, bool extended)
{
    std::vector<INPUT> inputs;
    appendKey(&inputs, virtualKey, up, extended);
    if (!send(inputs))
        return false;
    // Recorded only after the events went out, under the exact code: with VK_LSHIFT and VK_RSHIFT
    // both down, releasing one leaves the other in the set and Shift still counts as held.
    if (isShift(virtualKey) || isCtrlOrAlt(virtualKey)) {
        std::set<int>& held = isShift(virtualKey) ? m_heldShifts : m_heldOthers;
        if (up)
            held.erase(virtualKey);
        else
            held.insert(virtualKey);
    }
    return true;
}

bool Keyboard::sendCharacter(char32_t character, bool up)
{
    // Surrogate values are no characters by themselves; they arise only from the split below.
    if (character == 0 || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return false;
    wchar_t units[2];
    int count = 1;
    if (character >= 0x10000) {
        // Example: U+1F600 gives offset 0xF600; its upper bits 0x3D make 0xD83D and its lower ten
        // bits 0x200 make 0xDE00.
        const char32_t offset = character - 0x10000;
        units[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<wchar_t>(character);
    }
    std::vector<INPUT> inputs;
    for (int i = 0; i < count; ++i) {
        // wVk stays 0, as KEYEVENTF_UNICODE requires; the UTF-16 unit travels in wScan.
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = static_cast<WORD>(units[i]);
        input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
        inputs.push_back(input);
    }
    return send(inputs);
}

bool Keyboard::sendCharacterKey(const KeyInput& key, char character)
{
    // The release follows the record, not a new lookup: Shift or the foreground layout may have
    // changed since the key went down. Without a record the virtual key itself is released.
    if (key.up) {
        const auto pressed = m_pressed.find(key.virtualKey);
        const long sentAs = pressed == m_pressed.end() ? key.virtualKey : pressed->second;
        if (pressed != m_pressed.end())
            m_pressed.erase(pressed);
        return sentAs > 0 ? sendTransition(static_cast<int>(sentAs), true)
                          : sendCharacter(static_cast<char32_t>(-sentAs), true);
    }
    if (!m_heldOthers.empty()) {
        // Recorded here too, so that a key-up arriving after Ctrl or Alt was released still lifts
        // this virtual key.
        m_pressed[key.virtualKey] = key.virtualKey;
        return sendTransition(key.virtualKey, false);
    }
    // The cast through unsigned char prevents sign extension: where char is signed, 0xE9 would
    // otherwise become 0xFFE9 instead of 0x00E9.
    const SHORT scan = VkKeyScanExW(static_cast<wchar_t>(static_cast<unsigned char>(character)), targetLayout());
    // No key, or one behind AltGr (Ctrl+Alt), which would also fire shortcuts: a packet instead.
    if (scan == -1 || (HIBYTE(scan) & 6) != 0) {
        m_pressed[key.virtualKey] = -static_cast<long>(static_cast<unsigned char>(character));
        return sendCharacter(static_cast<unsigned char>(character), false);
    }
    // The low byte is the key and the high byte its Shift state: on a US layout '!' gives 0x0131,
    // so key 0x31 with Shift.
    const int layoutKey = LOBYTE(scan);
    const bool needsShift = (HIBYTE(scan) & 1) != 0;
    const bool shiftHeld = !m_heldShifts.empty();
    // The temporary Shift events bypass sendTransition, so m_heldShifts keeps describing what the
    // caller holds, and one batch keeps other input from landing between them.
    std::vector<INPUT> inputs;
    if (needsShift && !shiftHeld) {
        appendKey(&inputs, VK_SHIFT, false);
        appendKey(&inputs, layoutKey, false);
        appendKey(&inputs, VK_SHIFT, true);
    } else if (!needsShift && shiftHeld) {
        // The character sits on the unshifted level: lift the held Shift keys around it.
        for (int shift : m_heldShifts)
            appendKey(&inputs, shift, true);
        appendKey(&inputs, layoutKey, false);
        for (int shift : m_heldShifts)
            appendKey(&inputs, shift, false);
    } else {
        appendKey(&inputs, layoutKey, false);
    }
    if (!send(inputs))
        return false;
    m_pressed[key.virtualKey] = layoutKey;
    return true;
}

bool Keyboard::sendKey(const KeyInput& key)
{
    if (key.virtualKey == vk::Packet)
        return sendCharacter(key.character, key.up);
    if (key.virtualKey <= 0 || key.virtualKey > 0xFE)
        return false;
    // A zero character means that the key types none and goes out as it is. Shift, Ctrl and Alt
    // must take that path, since sendTransition is where they are recorded.
    if (const char character = usCharacter(key.virtualKey, !m_heldShifts.empty()))
        return sendCharacterKey(key, character);
    return sendTransition(key.virtualKey, key.up, key.extended);
}

bool Keyboard::modifierKeysDown()
{
    // The generic Shift, Ctrl and Alt codes cover both sides; the Win keys have no generic code,
    // so both are asked for.
    for (int virtualKey : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
        if (GetAsyncKeyState(virtualKey) & 0x8000)
            return true;
    return false;
}

bool Keyboard::capsLock()
{
    return toggled(VK_CAPITAL);
}

bool Keyboard::setCapsLock(bool on)
{
    return setToggle(VK_CAPITAL, on);
}

bool Keyboard::numLock()
{
    return toggled(VK_NUMLOCK);
}

bool Keyboard::setNumLock(bool on)
{
    return setToggle(VK_NUMLOCK, on);
}

} // namespace platform::win32
