// System-wide hotkeys on an X server: passive key grabs on the root window of our own connection.
#pragma once

#include "platform/desktop.h"

#include <QList>
#include <memory>

class QSocketNotifier;
struct _XDisplay;

namespace platform {

namespace x11 {
class Keymap;
}

class X11GlobalHotkeys final : public GlobalHotkeys {
    Q_OBJECT
public:
    // Connects to DISPLAY; null without a server. Needs a running QCoreApplication to deliver.
    static std::unique_ptr<X11GlobalHotkeys> open();
    ~X11GlobalHotkeys() override;

    bool registerHotkey(int virtualKey, unsigned modifiers) override;
    bool unregisterHotkey(int virtualKey, unsigned modifiers) override;
    void unregisterAll() override;
    bool isRegistered(int virtualKey, unsigned modifiers) const override;

private:
    struct Grab {
        int virtualKey;
        unsigned modifiers;
        unsigned char keycode;
        unsigned xModifiers;
    };

    explicit X11GlobalHotkeys(_XDisplay* display);
    void readEvents();
    void ungrab(const Grab& grab);
    QList<unsigned> lockVariants() const;

    _XDisplay* m_display;
    unsigned long m_root;
    std::unique_ptr<x11::Keymap> m_keymap;
    unsigned m_altMask = 0;
    unsigned m_superMask = 0;
    unsigned m_numLockMask = 0;
    QSocketNotifier* m_notifier = nullptr;
    QList<Grab> m_grabs;
};

} // namespace platform
