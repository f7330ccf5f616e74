// X11 desktop: EWMH or plain window lists, activation, XTest key events and XKB lock state.
#include "platform/x11/X11Desktop.h"

#include "platform/EventWait.h"

#include <QThread>

#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Support.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace platform {
namespace {

constexpr int kActivationTimeoutMs = 1000;
// Most keymaps leave dozens of keycodes empty; a few stay free for other programs.
constexpr int kSpareKeyCount = 16;
// Clients read a keycode's meaning when they handle the key event, from the mapping of that
// moment: a spare key changes its keysym only once they had time for the last event it sent.
constexpr qint64 kSpareSettleMs = 150;
// A non-EWMH window manager puts a client at most a few frames below the root.
constexpr int kClientSearchDepth = 3;

quint64 pressedKeyId(const KeyInput& key)
{
    return (static_cast<quint64>(key.virtualKey) << 32) | key.character;
}

} // namespace

std::unique_ptr<X11Desktop> X11Desktop::open()
{
    Display* display = x11::openDisplay();
    if (!display)
        return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    int xkbOpcode = 0, xkbEvent = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)
        || !XkbQueryExtension(display, &xkbOpcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor)) {
        x11::closeDisplay(display);
        return nullptr;
    }
    std::unique_ptr<X11Desktop> desktop(new X11Desktop(display));
    desktop->m_xkbEventBase = xkbEvent;
    const unsigned mapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(display, XkbUseCoreKbd, mapEvents, mapEvents);
    return desktop;
}

X11Desktop::X11Desktop(Display* display)
    : m_display(display),
      m_root(DefaultRootWindow(display)),
      m_atoms(std::make_unique<x11::Atoms>(display)),
      m_keymap(std::make_unique<x11::Keymap>(display))
{
    m_clock.start();
    XSelectInput(m_display, m_root, SubstructureNotifyMask | PropertyChangeMask);
    for (KeyCode keycode : m_keymap->emptyKeycodes()) {
        if (static_cast<int>(m_spares.size()) == kSpareKeyCount)
            break;
        m_spares.push_back(SpareKey{keycode, 0, -1});
    }
}

X11Desktop::~X11Desktop()
{
    // Keys left down would stay down for the whole desktop.
    for (unsigned char keycode : std::as_const(m_pressed))
        XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
    XSync(m_display, False);
    qint64 lastSpareUse = -1;
    for (const SpareKey& spare : m_spares)
        lastSpareUse = std::max(lastSpareUse, spare.lastUseMs);
    const qint64 settle = lastSpareUse < 0 ? 0 : lastSpareUse + kSpareSettleMs - m_clock.elapsed();
    if (settle > 0) // no event loop to run at this point, and nothing of ours left to serve
        QThread::msleep(static_cast<unsigned long>(settle));
    // Every keymap change makes each client of the desktop reload its keymap (a window manager
    // grabs its keys anew), so neighbouring spare keys are emptied in one change.
    std::vector<int> lent;
    for (const SpareKey& spare : m_spares)
        if (spare.keysym != 0)
            lent.push_back(spare.keycode);
    std::sort(lent.begin(), lent.end());
    for (size_t first = 0; first < lent.size();) {
        size_t end = first + 1;
        while (end < lent.size() && lent[end] == lent[end - 1] + 1)
            ++end;
        std::vector<KeySym> nothing(end - first, NoSymbol);
        XChangeKeyboardMapping(m_display, lent[first], 1, nothing.data(), static_cast<int>(end - first));
        first = end;
    }
    XSync(m_display, False);
    x11::closeDisplay(m_display);
}

void X11Desktop::readPendingEvents()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify || event.type == m_xkbEventBase)
            m_keymap->markStale();
        else if (event.type != PropertyNotify || listsWindows(event.xproperty.atom))
            m_windowsStale = true; // a window's structure, a title, the window manager's lists
    }
}

bool X11Desktop::listsWindows(unsigned long property) const
{
    // Only these change what the list holds; a program sets others on every key (the toolkit's
    // time of the last user input), and reading the list again takes some thirty round trips.
    return property == XA_WM_NAME || property == m_atoms->netWmName || property == m_atoms->wmState
           || property == m_atoms->netClientList || property == m_atoms->netClientListStacking
           || property == m_atoms->netSupportingWmCheck;
}

bool X11Desktop::windowManagerRunning()
{
    x11::ErrorTrap trap(m_display);
    const auto check = x11::longProperty(m_display, m_root, m_atoms->netSupportingWmCheck);
    if (check.empty() || check[0] == 0)
        return false;
    // A window manager that died leaves the root's property pointing at a window that is gone
    // or no longer names itself.
    const auto self = x11::longProperty(m_display, check[0], m_atoms->netSupportingWmCheck);
    if (trap.failed())
        return false;
    return !self.empty() && self[0] == check[0];
}

void X11Desktop::collectClients(unsigned long window, QList<unsigned long>* clients, int depth)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = count; i-- > 0;) {
        if (!x11::longProperty(m_display, children[i], m_atoms->wmState).empty())
            clients->append(children[i]);
        else if (depth + 1 < kClientSearchDepth)
            collectClients(children[i], clients, depth + 1);
    }
    if (children)
        XFree(children);
}

QList<TopLevelWindow> X11Desktop::topLevelWindows()
{
    readPendingEvents();
    if (m_windowsStale) {
        m_windowsStale = false;
        ++m_windowListReads;
        m_windows = readTopLevelWindows();
    }
    return m_windows;
}

QList<TopLevelWindow> X11Desktop::readTopLevelWindows()
{
    QList<unsigned long> clients;
    if (windowManagerRunning()) {
        auto list = x11::longProperty(m_display, m_root, m_atoms->netClientListStacking);
        if (list.empty())
            list = x11::longProperty(m_display, m_root, m_atoms->netClientList);
        // Both lists run from the bottom (or the oldest) up.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            clients.append(*it);
    } else {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, m_root, &root, &parent, &children, &count)) {
            // Children come bottom first; the front window is the last.
            for (unsigned i = count; i-- > 0;) {
                const Window child = children[i];
                if (!x11::longProperty(m_display, child, m_atoms->wmState).empty()) {
                    clients.append(child);
                    continue;
                }
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(m_display, child, &attributes) || attributes.override_redirect
                    || attributes.map_state != IsViewable)
                    continue;
                const qsizetype before = clients.size();
                collectClients(child, &clients, 0);
                // No window manager marks anything: a mapped child of the root is a top-level
                // window itself (an xterm without a window manager carries no WM_STATE).
                if (clients.size() == before)
                    clients.append(child);
            }
            if (children)
                XFree(children);
        }
    }
    QList<TopLevelWindow> windows;
    {
        // Told of title changes from now on, before the title is read: a change in between
        // comes as an event.
        x11::ErrorTrap trap(m_display);
        for (unsigned long client : std::as_const(clients))
            XSelectInput(m_display, client, PropertyChangeMask);
        trap.failed();
    }
    for (unsigned long client : std::as_const(clients))
        windows.append(TopLevelWindow{client, windowTitle(client)});
    return windows;
}

WindowHandle X11Desktop::findWindow(const QString& title)
{
    if (title.isEmpty())
        return 0;
    for (const TopLevelWindow& window : topLevelWindows())
        if (window.title == title)
            return window.handle;
    return 0;
}

QString X11Desktop::windowTitle(WindowHandle window)
{
    if (!window)
        return {};
    x11::ErrorTrap trap(m_display);
    Atom type = None;
    const QByteArray utf8 = x11::byteProperty(m_display, window, m_atoms->netWmName, &type);
    if (type == m_atoms->utf8String)
        return trap.failed() ? QString() : QString::fromUtf8(utf8);
    const QByteArray legacy = x11::byteProperty(m_display, window, XA_WM_NAME, &type);
    if (trap.failed() || type == None)
        return {};
    if (type == m_atoms->utf8String)
        return QString::fromUtf8(legacy);
    if (type == m_atoms->compoundText) {
        XTextProperty property;
        property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(legacy.constData()));
        property.encoding = type;
        property.format = 8;
        property.nitems = static_cast<unsigned long>(legacy.size());
        char** list = nullptr;
        int count = 0;
        QString title;
        if (Xutf8TextPropertyToTextList(m_display, &property, &list, &count) >= Success && list) {
            for (int i = 0; i < count; ++i)
                title += QString::fromUtf8(list[i]);
            XFreeStringList(list);
            return title;
        }
    }
    return QString::fromLatin1(legacy);
}

bool X11Desktop::hasFocus(unsigned long window)
{
    x11::ErrorTrap trap(m_display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // The focus may sit on a child of the top-level window (a terminal's text area).
    while (focus != None && focus != PointerRoot && focus != m_root) {
        if (focus == window)
            return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

bool X11Desktop::activateWindow(WindowHandle window)
{
    if (!window)
        return false;
    readPendingEvents();
    {
        x11::ErrorTrap trap(m_display);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || trap.failed())
            return false;
    }
    if (windowManagerRunning()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_atoms->netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // sent for the user, like a pager: no focus-stealing rules
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
    } else {
        x11::ErrorTrap trap(m_display);
        XRaiseWindow(m_display, window);
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        if (trap.failed())
            return false;
    }
    return waitWithoutInput([this, window] { return hasFocus(window); }, kActivationTimeoutMs);
}

bool X11Desktop::closeWindow(WindowHandle window)
{
    if (!window)
        return false;
    x11::ErrorTrap trap(m_display);
    Atom* protocols = nullptr;
    int count = 0;
    bool deletable = false;
    if (XGetWMProtocols(m_display, window, &protocols, &count)) {
        deletable = std::find(protocols, protocols + count, m_atoms->wmDeleteWindow) != protocols + count;
        XFree(protocols);
    }
    if (trap.failed() || !deletable)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_atoms->wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_atoms->wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    return !trap.failed();
}

qint64 X11Desktop::windowProcess(WindowHandle window)
{
    if (!window)
        return 0;
    x11::ErrorTrap trap(m_display);
    const auto pid = x11::longProperty(m_display, window, m_atoms->netWmPid);
    return trap.failed() || pid.empty() ? 0 : qint64(pid[0]);
}

bool X11Desktop::moveResizeWindow(WindowHandle window, int x, int y, int width, int height)
{
    if (!window || width <= 0 || height <= 0)
        return false;
    x11::ErrorTrap trap(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes) || trap.failed())
        return false;
    if (windowManagerRunning()) {
        // A managed window's place is the manager's: ask it, as a pager would (source 2), with
        // north-west gravity and all four values given.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_atoms->netMoveResizeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = NorthWestGravity | (0xF << 8) | (2 << 12);
        event.xclient.data.l[1] = x;
        event.xclient.data.l[2] = y;
        event.xclient.data.l[3] = width;
        event.xclient.data.l[4] = height;
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XMoveResizeWindow(m_display, window, x, y, unsigned(width), unsigned(height));
    }
    XFlush(m_display);
    return !trap.failed();
}

bool X11Desktop::pressKeycode(unsigned char keycode, bool down)
{
    XTestFakeKeyEvent(m_display, keycode, down ? True : False, CurrentTime);
    XFlush(m_display);
    return true;
}

unsigned char X11Desktop::spareKeyFor(unsigned long keysym)
{
    if (m_spares.empty())
        return 0;
    for (SpareKey& spare : m_spares) {
        if (spare.keysym == keysym) {
            spare.lastUseMs = m_clock.elapsed();
            return spare.keycode;
        }
    }
    auto slot = std::min_element(m_spares.begin(), m_spares.end(), [](const SpareKey& a, const SpareKey& b) {
        return a.lastUseMs < b.lastUseMs;
    });
    if (slot->keysym != 0) {
        XSync(m_display, False);
        const qint64 settle = slot->lastUseMs + kSpareSettleMs - m_clock.elapsed();
        if (settle > 0)
            pauseWithoutInput(static_cast<int>(settle));
    }
    // Both Shift levels carry the keysym, so the Shift state of the moment does not matter.
    KeySym symbols[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_display, slot->keycode, 2, symbols, 1);
    XSync(m_display, False);
    m_keymap->markStale();
    slot->keysym = keysym;
    slot->lastUseMs = m_clock.elapsed();
    return slot->keycode;
}

bool X11Desktop::sendKey(const KeyInput& key)
{
    readPendingEvents();
    const quint64 id = pressedKeyId(key);
    const bool shiftHeld = !m_heldShifts.isEmpty();
    if (key.up) {
        unsigned char keycode = m_pressed.take(id);
        if (keycode == 0) {
            const KeySym keysym = key.virtualKey == vk::Packet ? x11::keysymForCharacter(key.character)
                                                               : x11::keysymForVirtualKey(key.virtualKey, shiftHeld);
            x11::KeyPosition position;
            if (!m_keymap->find(keysym, &position, shiftHeld))
                return false;
            keycode = position.keycode;
        }
        m_heldShifts.remove(key.virtualKey);
        return pressKeycode(keycode, false);
    }

    const KeySym keysym = key.virtualKey == vk::Packet ? x11::keysymForCharacter(key.character)
                                                       : x11::keysymForVirtualKey(key.virtualKey, shiftHeld);
    if (keysym == NoSymbol)
        return false;
    x11::KeyPosition position;
    if (!m_keymap->find(keysym, &position, shiftHeld)) {
        position.keycode = spareKeyFor(keysym);
        position.shift = shiftHeld;
        if (position.keycode == 0)
            return false;
    }
    const bool chooseShift = key.virtualKey == vk::Packet || x11::isCharacterKey(key.virtualKey);
    if (chooseShift && position.shift && !shiftHeld) {
        x11::KeyPosition shift;
        if (!m_keymap->find(XK_Shift_L, &shift))
            return false;
        pressKeycode(shift.keycode, true);
        pressKeycode(position.keycode, true);
        pressKeycode(shift.keycode, false);
    } else if (chooseShift && !position.shift && shiftHeld) {
        // The character sits on the unshifted level: lift the held Shift keys around it.
        for (unsigned char shift : std::as_const(m_heldShifts))
            pressKeycode(shift, false);
        pressKeycode(position.keycode, true);
        for (unsigned char shift : std::as_const(m_heldShifts))
            pressKeycode(shift, true);
    } else {
        pressKeycode(position.keycode, true);
    }
    m_pressed.insert(id, position.keycode);
    if (x11::isShiftKey(key.virtualKey))
        m_heldShifts.insert(key.virtualKey, position.keycode);
    return true;
}

void X11Desktop::sync()
{
    XSync(m_display, False);
}

bool X11Desktop::modifierKeysDown()
{
    XkbStateRec state{};
    if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success)
        return false;
    const unsigned mask = ShiftMask | ControlMask | m_keymap->altMask() | m_keymap->superMask();
    return (state.base_mods & mask) != 0;
}

bool X11Desktop::lockState(unsigned mask)
{
    XkbStateRec state{};
    if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success)
        return false;
    return (state.locked_mods & mask) != 0;
}

bool X11Desktop::setLock(unsigned mask, bool on)
{
    if (!XkbLockModifiers(m_display, XkbUseCoreKbd, mask, on ? mask : 0))
        return false;
    XSync(m_display, False);
    return lockState(mask) == on;
}

bool X11Desktop::capsLock()
{
    return lockState(LockMask);
}

bool X11Desktop::setCapsLock(bool on)
{
    return setLock(LockMask, on);
}

bool X11Desktop::numLock()
{
    return lockState(m_keymap->numLockMask());
}

bool X11Desktop::setNumLock(bool on)
{
    return setLock(m_keymap->numLockMask(), on);
}

} // namespace platform
