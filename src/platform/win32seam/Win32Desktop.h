// The desktop seam on Windows: a thin Qt face over the plain Win32 backend (platform/win32).
#pragma once

#include "platform/desktop.h"
#include "platform/win32/Win32Keyboard.h"

namespace platform {

class Win32Desktop final : public Desktop {
public:
    QString backendName() const override { return QStringLiteral("win32"); }
    // The desktop's own window manager always runs on Windows.
    bool windowManagerRunning() override { return true; }
    QList<TopLevelWindow> topLevelWindows() override;
    WindowHandle findWindow(const QString& title) override;
    QString windowTitle(WindowHandle window) override;
    bool activateWindow(WindowHandle window) override;
    bool closeWindow(WindowHandle window) override;
    bool moveResizeWindow(WindowHandle window, int x, int y, int width, int height) override;
    qint64 windowProcess(WindowHandle window) override;
    bool hasKeyboardFocus(WindowHandle window) override;
    bool sendKey(const KeyInput& key) override { return m_keyboard.sendKey(key); }
    // SendInput has put the events into the system's input queue when it returns.
    void sync() override {}
    bool modifierKeysDown() override { return win32::Keyboard::modifierKeysDown(); }
    bool capsLock() override { return win32::Keyboard::capsLock(); }
    bool setCapsLock(bool on) override { return win32::Keyboard::setCapsLock(on); }
    bool numLock() override { return win32::Keyboard::numLock(); }
    bool setNumLock(bool on) override { return win32::Keyboard::setNumLock(on); }

private:
    win32::Keyboard m_keyboard;
};

} // namespace platform
