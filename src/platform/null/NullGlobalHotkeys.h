// Hotkeys that exist only in memory: a test registers, refuses and presses them itself.
#pragma once

#include "platform/desktop.h"

#include <QList>
#include <QPair>

namespace platform {

class NullGlobalHotkeys final : public GlobalHotkeys {
    Q_OBJECT
public:
    using GlobalHotkeys::GlobalHotkeys;

    bool registerHotkey(int virtualKey, unsigned modifiers) override;
    bool unregisterHotkey(int virtualKey, unsigned modifiers) override;
    void unregisterAll() override;
    bool isRegistered(int virtualKey, unsigned modifiers) const override;

    // Marks a hotkey as held by another program: registering it fails until released.
    void setTaken(int virtualKey, unsigned modifiers, bool taken = true);
    // Presses a hotkey; `pressed` follows through the event loop when it is registered.
    // Returns whether it was.
    bool press(int virtualKey, unsigned modifiers);

    QList<QPair<int, unsigned>> registered() const { return m_registered; }

private:
    QList<QPair<int, unsigned>> m_registered;
    QList<QPair<int, unsigned>> m_taken;
};

} // namespace platform
