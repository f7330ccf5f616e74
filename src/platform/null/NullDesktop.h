// A desktop that exists only in memory: it records every call and shows the windows a test adds.
#pragma once

#include "platform/desktop.h"

#include <QStringList>

namespace platform {

// Calls are recorded one line each, in order:
//   "windows", "find <title>", "title <handle>", "activate <handle>", "close <handle>",
//   a key in the form of describeKeyInput ("down 0x11"), "sync", "modifiers?",
//   "capslock?", "capslock on|off", "numlock?", "numlock on|off", "wm?".
// Closing a window removes it, as a console that obeys the request would go away.
class NullDesktop final : public Desktop {
public:
    QString backendName() const override { return QStringLiteral("null"); }
    bool windowManagerRunning() override;
    QList<TopLevelWindow> topLevelWindows() override;
    WindowHandle findWindow(const QString& title) override;
    QString windowTitle(WindowHandle window) override;
    bool activateWindow(WindowHandle window) override;
    bool closeWindow(WindowHandle window) override;
    bool sendKey(const KeyInput& key) override;
    void sync() override;
    bool modifierKeysDown() override;
    bool capsLock() override;
    bool setCapsLock(bool on) override;
    bool numLock() override;
    bool setNumLock(bool on) override;

    // The scripted desktop. A new window goes in front of the others; handles start at 1.
    WindowHandle addWindow(const QString& title);
    void removeWindow(WindowHandle window);
    void setTitle(WindowHandle window, const QString& title);
    void setWindowManager(bool running) { m_windowManager = running; }
    void setModifierKeysDown(bool down) { m_modifiersDown = down; }
    // The window activateWindow last brought forward (0 before any).
    WindowHandle activeWindow() const { return m_active; }

    QStringList calls() const { return m_calls; }
    // The keys sent so far, in order.
    QList<KeyInput> keys() const { return m_keys; }
    void clearCalls();

private:
    int indexOf(WindowHandle window) const;

    QList<TopLevelWindow> m_windows; // front first
    WindowHandle m_nextHandle = 1;
    WindowHandle m_active = 0;
    bool m_windowManager = false;
    bool m_modifiersDown = false;
    bool m_capsLock = false;
    bool m_numLock = false;
    QStringList m_calls;
    QList<KeyInput> m_keys;
};

} // namespace platform
