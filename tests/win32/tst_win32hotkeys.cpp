// Hotkeys registered with the system fire when their keys are typed, in any Caps Lock state,
// and a key another window holds is refused.
#include "platform/win32/Win32Hotkeys.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Windows.h"
#include "Win32Check.h"

#include <utility>
#include <vector>

namespace win32 = platform::win32;

namespace {

// Two Hotkeys objects compete for the same keys while a Keyboard types them, and the first
// object's callback logs its presses in pressed. The checks build on each other: Ctrl+Alt+F9 is
// registered in the first, the next two expect the log to grow from one press to four, and the
// last gives the key up. Reordering them breaks the counts.
constexpr int kTimeoutMs = 20000;
constexpr unsigned kCtrlAlt = MOD_CONTROL | MOD_ALT;

// The modifiers go down before the key and come up after it in reverse order, so the key is struck
// while both are held and neither stays down for the next call.
void typeCtrlAlt(win32::Keyboard& keyboard, int virtualKey)
{
    using platform::KeyInput;
    for (const KeyInput& key : {KeyInput{VK_CONTROL, false}, KeyInput{VK_MENU, false}, KeyInput{virtualKey, false},
                                KeyInput{virtualKey, true}, KeyInput{VK_MENU, true}, KeyInput{VK_CONTROL, true}})
        CHECK(keyboard.sendKey(key));
}

} // namespace

int main()
{
    std::vector<std::pair<int, unsigned>> pressed;
    // pressed is declared first because the callback holds a reference to it and must not outlive
    // it.
    win32::Hotkeys hotkeys([&](int virtualKey, unsigned modifiers) { pressed.emplace_back(virtualKey, modifiers); });
    win32::Hotkeys otherWindow([](int, unsigned) {});
    win32::Keyboard keyboard;

    check::run("registrationIsRefusedWhereTheSystemWouldRefuseIt", [&] {
        CHECK(hotkeys.window() != nullptr);
        CHECK(hotkeys.registerHotkey(VK_F9, kCtrlAlt));
        CHECK(hotkeys.isRegistered(VK_F9, kCtrlAlt));
        CHECK(!hotkeys.registerHotkey(VK_F9, kCtrlAlt));
        CHECK(!otherWindow.registerHotkey(VK_F9, kCtrlAlt));
        // 0x10 lies outside the bits of MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN (1, 2, 4 and
        // 8).
        CHECK(!hotkeys.registerHotkey(VK_F10, 0x10));
        CHECK(!hotkeys.registerHotkey(0, MOD_CONTROL));
        // A registration is the key together with its exact modifiers, so F9 with Ctrl alone does
        // not count.
        CHECK(!hotkeys.isRegistered(VK_F9, MOD_CONTROL));
    });

    check::run("aTypedHotkeyFiresThroughTheMessageLoop", [&] {
        typeCtrlAlt(keyboard, VK_F9);
        CHECK(win32::waitWhileServing([&] { return !pressed.empty(); }, kTimeoutMs));
        CHECK(pressed.size() == 1 && pressed[0] == std::make_pair(VK_F9, kCtrlAlt));
        // Ctrl+Alt with another key is not the hotkey.
        typeCtrlAlt(keyboard, VK_F8);
        // An ignored F8 gives nothing to wait for, so another F9 press provides the event that
        // ends the wait.
        typeCtrlAlt(keyboard, VK_F9);
        CHECK(win32::waitWhileServing([&] { return pressed.size() >= 2; }, kTimeoutMs));
        CHECK(pressed.size() == 2);
    });

    check::run("theHotkeyFiresWithTheLockKeysInEitherState", [&] {
        const bool numLock = win32::Keyboard::numLock();
        CHECK(win32::Keyboard::setCapsLock(true));
        typeCtrlAlt(keyboard, VK_F9);
        CHECK(win32::waitWhileServing([&] { return pressed.size() >= 3; }, kTimeoutMs));
        // Caps Lock is still on here, so this press comes with both lock keys changed.
        CHECK(win32::Keyboard::setNumLock(!numLock));
        typeCtrlAlt(keyboard, VK_F9);
        CHECK(win32::waitWhileServing([&] { return pressed.size() >= 4; }, kTimeoutMs));
        CHECK(win32::Keyboard::setCapsLock(false));
        CHECK(win32::Keyboard::setNumLock(numLock));
    });

    check::run("releasedHotkeysAreFreeForOthers", [&] {
        CHECK(hotkeys.unregisterHotkey(VK_F9, kCtrlAlt));
        CHECK(!hotkeys.unregisterHotkey(VK_F9, kCtrlAlt));
        CHECK(otherWindow.registerHotkey(VK_F9, kCtrlAlt));
        CHECK(hotkeys.registerHotkey(VK_F11, MOD_SHIFT));
        CHECK(hotkeys.registerHotkey(VK_F12, MOD_SHIFT | MOD_WIN));
        hotkeys.unregisterAll();
        CHECK(!hotkeys.isRegistered(VK_F11, MOD_SHIFT));
        CHECK(otherWindow.registerHotkey(VK_F11, MOD_SHIFT));
        // The other object's callback logs nothing, so this count can only grow through hotkeys.
        const size_t before = pressed.size();
        otherWindow.unregisterAll();
        typeCtrlAlt(keyboard, VK_F9);
        // No event marks a press that does not fire, so messages are served for a fixed 200 ms
        // before the count is compared.
        win32::serveMessages(200);
        CHECK(pressed.size() == before);
    });
    return check::finish();
}
