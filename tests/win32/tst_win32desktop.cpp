// The Win32 backend against a stand-in console in another process: lookup by exact title,
// activation of a minimised window, a key script typed into its edit control, lock keys, close.
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Windows.h"
#include "rbridge/KeyScript.h"
#include "Win32Check.h"

#include <string>

namespace win32 = platform::win32;

namespace {

// The first start of Wine in a fresh prefix is slow; later ones take well under a second.
constexpr int kStartTimeoutMs = 60000;
constexpr int kTimeoutMs = 20000;

HWND editOf(HWND console)
{
    return FindWindowExW(console, nullptr, L"EDIT", nullptr);
}

std::wstring editText(HWND console)
{
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(editOf(console), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                             2000, &copied))
        return L"<no answer>";
    return std::wstring(buffer, copied);
}

void clearEdit(HWND console)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(editOf(console), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG, 2000, &ignored);
}

// Plays a key script the way the editor does: the parser's key events through the backend.
bool play(win32::Keyboard& keyboard, const char* script)
{
    const kest::KeyScriptRun run = kest::parseKeyScript(script);
    bool sent = run.succeeded();
    for (const kest::KeyScriptEvent& event : run.events) {
        if (event.type == kest::KeyScriptEvent::Type::Key)
            sent = keyboard.sendKey(event.key) && sent;
        else
            sent = false;
    }
    return sent;
}

bool typesInto(HWND console, win32::Keyboard& keyboard, const char* script, const std::wstring& expected)
{
    clearEdit(console);
    CHECK(play(keyboard, script));
    win32::waitWhileServing([&] { return editText(console) == expected; }, kTimeoutMs);
    return CHECK_TEXT(editText(console), expected);
}

} // namespace

// Run with "--german" while the X server's keyboard is German: the same US key script types the
// same text through that layout's keys, Shift levels and AltGr characters.
int germanLayout()
{
    check::Child console(check::siblingProgram(L"kest-rconsole-stub.exe"), L"R Console");
    HWND found = nullptr;
    win32::waitWhileServing([&] { return (found = win32::findWindow(L"R Console")) != nullptr; }, kStartTimeoutMs);
    win32::Keyboard keyboard;
    check::run("aUsKeyScriptTypesTheSameTextOnAGermanLayout", [&] {
        CHECK(found != nullptr);
        const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(found, nullptr));
        // The layout the console types with is German: "/" is Shift+7 there.
        CHECK(VkKeyScanExW(L'/', layout) == 0x0137);
        CHECK(win32::activateWindow(found));
        typesInto(found, keyboard, "zy/-;:+(z){(}1{)}@[]", L"zy/-;:Z(1)@[]");
        CHECK(!win32::Keyboard::modifierKeysDown());
    });
    CHECK(win32::closeWindow(found));
    CHECK(console.endsWith(0, kTimeoutMs));
    return check::finish();
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--german")
        return germanLayout();
    check::Child console(check::siblingProgram(L"kest-rconsole-stub.exe"), L"R Console");
    check::Child other(check::siblingProgram(L"kest-rconsole-stub.exe"), L"R Console 2");
    CHECK(console.started() && other.started());
    HWND found = nullptr;
    win32::waitWhileServing([&] { return (found = win32::findWindow(L"R Console")) && win32::findWindow(L"R Console 2"); },
                            kStartTimeoutMs);

    check::run("findsTheConsoleByItsExactTitle", [&] {
        CHECK(found != nullptr);
        CHECK_TEXT(win32::windowTitle(found), L"R Console");
        CHECK(win32::findWindow(L"R Console 2") != found);
        CHECK(win32::findWindow(L"r console") == nullptr);
        CHECK(win32::findWindow(L"R Console ") == nullptr);
        CHECK(win32::findWindow(L"") == nullptr);
        bool listed = false;
        for (const win32::TopLevel& window : win32::topLevelWindows())
            listed = listed || (window.handle == found && window.title == L"R Console");
        CHECK(listed);
    });

    check::run("activationTakesTheForegroundFromAnotherWindow", [&] {
        const HWND second = win32::findWindow(L"R Console 2");
        CHECK(win32::activateWindow(second));
        CHECK(GetForegroundWindow() == second);
        CHECK(win32::isForeground(second) && !win32::isForeground(found));
        CHECK(win32::activateWindow(found));
        CHECK(GetForegroundWindow() == found);
        CHECK(win32::isForeground(found) && !win32::isForeground(second) && !win32::isForeground(nullptr));
    });

    check::run("activationRestoresAMinimisedConsole", [&] {
        ShowWindow(found, SW_MINIMIZE);
        CHECK(win32::waitWhileServing([&] { return IsIconic(found) != FALSE; }, kTimeoutMs));
        CHECK(win32::activateWindow(found));
        CHECK(!IsIconic(found));
        CHECK(GetForegroundWindow() == found);
        CHECK(!win32::activateWindow(nullptr));
    });

    win32::Keyboard keyboard;
    check::run("aKeyScriptTypesIntoTheConsole", [&] {
        CHECK(win32::activateWindow(found));
        // Letters, a Shift group, a capital, Enter, keys that sit on the unshifted and the
        // shifted level, and characters the US layout lacks (typed as Unicode packets).
        typesInto(found, keyboard, "ab+(cd)E~x{ENTER}+(a1){(}{)}", L"abCDE\r\nx\r\nA!()");
        typesInto(found, keyboard, "\xc3\xa9\xe2\x82\xac \xc3\x9f", L"\u00e9\u20ac \u00df");
        // Shift with an extended key selects, Delete removes the selection.
        typesInto(found, keyboard, "old{HOME}+{END}{DEL}new", L"new");
        // Ctrl with a letter goes out as the letter's virtual key: cut, then paste twice.
        typesInto(found, keyboard, "ab{HOME}+{END}^x^v^v", L"abab");
        // Ctrl held through an extended key: to the start of the text.
        typesInto(found, keyboard, "b~c^{HOME}a", L"ab\r\nc");
        CHECK(!win32::Keyboard::modifierKeysDown());
    });

    check::run("lockKeysChangeTheKeyboardState", [&] {
        const bool caps = win32::Keyboard::capsLock();
        CHECK(win32::Keyboard::setCapsLock(!caps));
        CHECK(win32::Keyboard::capsLock() == !caps);
        CHECK(win32::Keyboard::setCapsLock(false));
        CHECK(!win32::Keyboard::capsLock());
        const bool num = win32::Keyboard::numLock();
        CHECK(win32::Keyboard::setNumLock(!num));
        CHECK(win32::Keyboard::numLock() == !num);
        CHECK(win32::Keyboard::setNumLock(num));
        CHECK(win32::Keyboard::numLock() == num);
    });

    check::run("heldModifiersAreSeen", [&] {
        CHECK(keyboard.sendKey({platform::vk::Control, false}));
        CHECK(win32::waitWhileServing([] { return win32::Keyboard::modifierKeysDown(); }, kTimeoutMs));
        CHECK(keyboard.sendKey({platform::vk::Control, true}));
        CHECK(win32::waitWhileServing([] { return !win32::Keyboard::modifierKeysDown(); }, kTimeoutMs));
    });

    check::run("closeAsksTheConsoleToClose", [&] {
        CHECK(win32::closeWindow(found));
        CHECK(console.endsWith(0, kTimeoutMs));
        CHECK(win32::waitWhileServing([] { return win32::findWindow(L"R Console") == nullptr; }, kTimeoutMs));
        CHECK(!win32::closeWindow(found));
        CHECK(win32::windowTitle(found).empty());
    });
    return check::finish();
}
