// The desktop seam: other programs' top-level windows, synthesised keys, lock keys, global hotkeys.
#pragma once

#include "platform/KeyInput.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

// A top-level window of the desktop as the backend names it; 0 is no window.
using WindowHandle = quint64;

struct TopLevelWindow {
    WindowHandle handle = 0;
    QString title;
};

// Everything the editor does to the desktop outside its own windows. One instance per use site;
// all calls come from the thread that created it. No call throws; failures are in the results.
class Desktop {
public:
    virtual ~Desktop() = default;

    // "x11", "win32" or "null": which backend answers.
    virtual QString backendName() const = 0;

    // True when a window manager runs that keeps the shared list of its client windows (its
    // check window names itself). Activation and the window list work with and without one.
    virtual bool windowManagerRunning() = 0;

    // The user's top-level windows, the one in front first, each with its title as the window
    // manager would show it (the UTF-8 title where the window sets one, else its legacy title).
    // With a window manager: its client list. Without: windows marked as managed beneath the root,
    // and mapped direct children of the root that carry no such mark. One pass costs a few
    // round trips per window: a caller matching many titles lists once and matches itself.
    virtual QList<TopLevelWindow> topLevelWindows() = 0;

    // The first of topLevelWindows() whose title equals `title` exactly (case and blanks
    // included); 0 when there is none or `title` is empty.
    virtual WindowHandle findWindow(const QString& title) = 0;

    // The title of `window` as topLevelWindows() reports it; empty for a window that is gone.
    virtual QString windowTitle(WindowHandle window) = 0;

    // Brings `window` to the front and gives it the keyboard focus: through the window manager
    // when one runs, directly otherwise. Returns true once the display reports the focus inside
    // the window (waiting up to one second, serving this program's non-input events meanwhile);
    // false for 0, a window that is gone, or a focus that did not arrive.
    virtual bool activateWindow(WindowHandle window) = 0;

    // True while the keyboard focus is inside `window` (on it or on one of its children). A
    // backend that cannot tell answers true, trusting the activation.
    virtual bool hasKeyboardFocus(WindowHandle window) { return window != 0; }

    // Asks `window` to close the way a window manager's close button does. Returns true when
    // the request was delivered; false for a window that is gone or does not take the request.
    // The window closes, or asks its user, in its own time.
    virtual bool closeWindow(WindowHandle window) = 0;

    // The process that owns `window`, as the window says (X11) or the system knows (Windows);
    // 0 when that is unknown or the window is gone.
    virtual qint64 windowProcess(WindowHandle window)
    {
        Q_UNUSED(window);
        return 0;
    }

    // Places `window` with its client area at `x`, `y` (screen pixels, top left) and `width` by
    // `height`: through the window manager when one runs, directly otherwise; a minimised or
    // maximised window is restored first where the backend can. Returns true when the request was
    // delivered; the window takes its place in its own time. A backend without windows answers false.
    virtual bool moveResizeWindow(WindowHandle window, int x, int y, int width, int height)
    {
        Q_UNUSED(window); Q_UNUSED(x); Q_UNUSED(y); Q_UNUSED(width); Q_UNUSED(height);
        return false;
    }

    // Sends one key transition into the system input stream; it reaches whichever window has the
    // keyboard focus. Character keys (letters, digits, punctuation, space, keypad digits) type
    // the character a US keyboard gives for that key and the Shift state the earlier inputs hold,
    // whatever the real layout: the backend picks the key and Shift level its keymap needs, and
    // types a character the keymap lacks through a spare key it maps for the purpose. Other keys
    // go out as they are, under the modifiers held. vk::Packet types its character.
    // Returns false when the backend could not send it (no key for a non-character code).
    virtual bool sendKey(const KeyInput& key) = 0;

    // Returns once the display has processed every input sent so far.
    virtual void sync() = 0;

    // True while a Shift, Ctrl, Alt or Win key is down on the keyboard (a hotkey's modifiers
    // the user still holds, say).
    virtual bool modifierKeysDown() = 0;

    // The lock states of the keyboard; the setters change the state itself (light included),
    // not one program's view of it, and return false when the backend could not.
    virtual bool capsLock() = 0;
    virtual bool setCapsLock(bool on) = 0;
    virtual bool numLock() = 0;
    virtual bool setNumLock(bool on) = 0;
};

// The backend for this session: X11 when the application's windows are on an X display (without
// a GUI application: DISPLAY names one) and that server is reachable with the XTest extension;
// else the null backend (which sees no windows and sends nothing anywhere). On Windows: Win32.
std::unique_ptr<Desktop> createDesktop();

// System-wide hotkeys: a key with modifiers that reaches this program whichever window has the
// focus, and no other program while registered.
class GlobalHotkeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers `virtualKey` (a Windows virtual-key code) with `modifiers` (HotKeyModifier flags).
    // The hotkey fires with Caps Lock and Num Lock in either state. Returns false when the system
    // refuses it: another program holds it, this object holds it already, the keyboard has no
    // such key, or the modifiers hold flags other than the four.
    virtual bool registerHotkey(int virtualKey, unsigned modifiers) = 0;

    // Releases a hotkey of this object; false when it was not registered.
    virtual bool unregisterHotkey(int virtualKey, unsigned modifiers) = 0;

    // Releases every hotkey of this object.
    virtual void unregisterAll() = 0;

    virtual bool isRegistered(int virtualKey, unsigned modifiers) const = 0;

    // True when registerHotkey would succeed now; tested by registering and releasing a probe.
    bool isAvailable(int virtualKey, unsigned modifiers);

signals:
    // A registered hotkey was pressed, anywhere on the desktop. Delivered through the event
    // loop, never from inside a call of this object.
    void pressed(int virtualKey, unsigned modifiers);
};

// The hotkey backend for this session, on its own display connection to the X display chosen as
// for createDesktop; the null backend (whose hotkeys never fire) when there is none. On Windows:
// RegisterHotKey.
std::unique_ptr<GlobalHotkeys> createGlobalHotkeys();

} // namespace platform
