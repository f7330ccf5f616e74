// Hotkeys as XGrabKey on the root, in every Caps Lock and Num Lock variant, read via a socket notifier.
#include "platform/x11/X11GlobalHotkeys.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Support.h"

namespace platform {

std::unique_ptr<X11GlobalHotkeys> X11GlobalHotkeys::open()
{
    Display* display = x11::openDisplay();
    if (!display)
        return nullptr;
    return std::unique_ptr<X11GlobalHotkeys>(new X11GlobalHotkeys(display));
}

X11GlobalHotkeys::X11GlobalHotkeys(Display* display)
    : m_display(display), m_root(DefaultRootWindow(display)), m_keymap(std::make_unique<x11::Keymap>(display))
{
    m_altMask = m_keymap->altMask();
    m_superMask = m_keymap->superMask();
    m_numLockMask = m_keymap->numLockMask();
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalHotkeys::readEvents);
    // Xlib reads ahead while it waits for replies; events it queued that way raise no socket
    // activity, so the queue is also looked at whenever the loop is about to sleep.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11GlobalHotkeys::readEvents);
}

X11GlobalHotkeys::~X11GlobalHotkeys()
{
    unregisterAll();
    delete m_notifier;
    m_notifier = nullptr;
    x11::closeDisplay(m_display);
}

QList<unsigned> X11GlobalHotkeys::lockVariants() const
{
    return {0u, static_cast<unsigned>(LockMask), m_numLockMask, LockMask | m_numLockMask};
}

bool X11GlobalHotkeys::registerHotkey(int virtualKey, unsigned modifiers)
{
    if (virtualKey <= 0 || virtualKey > 0xFF || (modifiers & ~AllHotKeyModifiers) != 0
        || isRegistered(virtualKey, modifiers))
        return false;
    m_keymap->markStale();
    // The keypad digits sit on their key's Num Lock level: any level names the key to grab.
    const KeyCode keycode = m_keymap->keyCarrying(x11::keysymForVirtualKey(virtualKey, false));
    if (keycode == 0)
        return false;
    unsigned xModifiers = 0;
    if (modifiers & ModShift)
        xModifiers |= ShiftMask;
    if (modifiers & ModCtrl)
        xModifiers |= ControlMask;
    if (modifiers & ModAlt)
        xModifiers |= m_altMask;
    if (modifiers & ModWin)
        xModifiers |= m_superMask;
    const Grab grab{virtualKey, modifiers, keycode, xModifiers};
    // Two codes on one key (Clear and keypad 5) would share a grab: the second is refused.
    for (const Grab& other : std::as_const(m_grabs))
        if (other.keycode == grab.keycode && other.xModifiers == grab.xModifiers)
            return false;

    x11::ErrorTrap trap(m_display);
    for (unsigned variant : lockVariants())
        XGrabKey(m_display, grab.keycode, grab.xModifiers | variant, m_root, False, GrabModeAsync, GrabModeAsync);
    if (trap.failed()) {
        // Another client holds some variant: take none of them.
        ungrab(grab);
        return false;
    }
    m_grabs.append(grab);
    return true;
}

void X11GlobalHotkeys::ungrab(const Grab& grab)
{
    x11::ErrorTrap trap(m_display);
    for (unsigned variant : lockVariants())
        XUngrabKey(m_display, grab.keycode, grab.xModifiers | variant, m_root);
    trap.failed();
}

bool X11GlobalHotkeys::unregisterHotkey(int virtualKey, unsigned modifiers)
{
    for (qsizetype i = 0; i < m_grabs.size(); ++i) {
        if (m_grabs[i].virtualKey == virtualKey && m_grabs[i].modifiers == modifiers) {
            ungrab(m_grabs[i]);
            m_grabs.removeAt(i);
            return true;
        }
    }
    return false;
}

void X11GlobalHotkeys::unregisterAll()
{
    for (const Grab& grab : std::as_const(m_grabs))
        ungrab(grab);
    m_grabs.clear();
}

bool X11GlobalHotkeys::isRegistered(int virtualKey, unsigned modifiers) const
{
    for (const Grab& grab : m_grabs)
        if (grab.virtualKey == virtualKey && grab.modifiers == modifiers)
            return true;
    return false;
}

void X11GlobalHotkeys::readEvents()
{
    const unsigned relevant = ShiftMask | ControlMask | m_altMask | m_superMask;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != KeyPress)
            continue;
        const XKeyEvent& key = event.xkey;
        for (const Grab& grab : std::as_const(m_grabs)) {
            if (grab.keycode != key.keycode || grab.xModifiers != (key.state & relevant))
                continue;
            // The press made the grab active: give the keyboard back at once, or the keys the
            // hotkey's command sends would come to this connection instead of the focused window.
            XUngrabKeyboard(m_display, key.time);
            XFlush(m_display);
            const int virtualKey = grab.virtualKey;
            const unsigned modifiers = grab.modifiers;
            QMetaObject::invokeMethod(
                this, [this, virtualKey, modifiers] { emit pressed(virtualKey, modifiers); }, Qt::QueuedConnection);
            break;
        }
    }
}

} // namespace platform
