// The desktop seam on an X server: window lookup by title, activation, XTest keys, XKB locks.
#pragma once

#include "platform/desktop.h"

#include <QElapsedTimer>
#include <QHash>
#include <memory>
#include <vector>

struct _XDisplay;

namespace platform {

namespace x11 {
class Keymap;
struct Atoms;
} // namespace x11

class X11Desktop final : public Desktop {
public:
    // Connects to DISPLAY on a connection of its own; null without a server or XTest.
    static std::unique_ptr<X11Desktop> open();
    ~X11Desktop() override;

    QString backendName() const override { return QStringLiteral("x11"); }
    bool windowManagerRunning() override;
    QList<TopLevelWindow> topLevelWindows() override;
    WindowHandle findWindow(const QString& title) override;
    QString windowTitle(WindowHandle window) override;
    bool activateWindow(WindowHandle window) override;
    bool closeWindow(WindowHandle window) override;
    bool moveResizeWindow(WindowHandle window, int x, int y, int width, int height) override;
    qint64 windowProcess(WindowHandle window) override;
    bool hasKeyboardFocus(WindowHandle window) override { return window && hasFocus(window); }
    bool sendKey(const KeyInput& key) override;
    void sync() override;
    bool modifierKeysDown() override;
    bool capsLock() override;
    bool setCapsLock(bool on) override;
    bool numLock() override;
    bool setNumLock(bool on) override;
    // How often the window list was read from the server (it is kept between looks).
    int windowListReads() const { return m_windowListReads; }

private:
    // Whether a change of this property can change the top-level window list or a title.
    bool listsWindows(unsigned long property) const;
    // A spare keycode lent to one keysym the keymap lacks.
    struct SpareKey {
        unsigned char keycode = 0;
        unsigned long keysym = 0; // 0: not lent yet
        qint64 lastUseMs = -1;    // on m_clock; -1: never used
    };

    explicit X11Desktop(_XDisplay* display);
    void readPendingEvents();
    bool hasFocus(unsigned long window);
    bool pressKeycode(unsigned char keycode, bool down);
    unsigned char spareKeyFor(unsigned long keysym);
    bool setLock(unsigned mask, bool on);
    bool lockState(unsigned mask);
    void collectClients(unsigned long window, QList<unsigned long>* clients, int depth);
    QList<TopLevelWindow> readTopLevelWindows();

    _XDisplay* m_display;
    unsigned long m_root;
    std::unique_ptr<x11::Atoms> m_atoms;
    std::unique_ptr<x11::Keymap> m_keymap;
    int m_xkbEventBase = 0;
    std::vector<SpareKey> m_spares;
    QElapsedTimer m_clock;
    // Shift keys this backend holds down, and the keycode each pressed key went out on, so a
    // key-up releases the key its key-down pressed.
    QHash<int, unsigned char> m_heldShifts;
    QHash<quint64, unsigned char> m_pressed;
    // The window list as last read; the X server tells of every change that could alter it
    // (windows made, mapped, moved in the stacking order or gone, the root's lists, titles), so
    // it is read again only after one. Polling it several times a second costs a few dozen
    // round trips to the server each time otherwise.
    QList<TopLevelWindow> m_windows;
    bool m_windowsStale = true;
    int m_windowListReads = 0;
};

} // namespace platform
