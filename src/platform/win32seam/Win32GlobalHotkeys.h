// System-wide hotkeys on Windows: the seam's QObject over the backend's RegisterHotKey window.
#pragma once

#include "platform/desktop.h"
#include "platform/win32/Win32Hotkeys.h"

namespace platform {

class Win32GlobalHotkeys final : public GlobalHotkeys {
    Q_OBJECT
public:
    explicit Win32GlobalHotkeys(QObject* parent = nullptr);

    bool registerHotkey(int virtualKey, unsigned modifiers) override;
    bool unregisterHotkey(int virtualKey, unsigned modifiers) override;
    void unregisterAll() override;
    bool isRegistered(int virtualKey, unsigned modifiers) const override;

private:
    win32::Hotkeys m_hotkeys;
};

} // namespace platform
