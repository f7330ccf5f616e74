// Keypad shortcuts of a window, fired from the key press.
#include "base/KeypadShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kest {

KeypadShortcuts::KeypadShortcuts(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // Installed on the application, the filter sees a press before the focus widget does,
    // whichever child of the window has the focus.
    qApp->installEventFilter(this);
}

KeypadShortcuts::~KeypadShortcuts()
{
    qApp->removeEventFilter(this);
}

bool KeypadShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is left out so that holding the key down triggers the action once.
    if (!key->modifiers().testFlag(Qt::KeypadModifier) || key->isAutoRepeat())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    // The combination still carries the keypad modifier, so only shortcuts that include it can
    // match.
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : m_window->actions()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            action->trigger();
            // Returning true ends the delivery, so the focus widget does not also act on the key.
            return true;
        }
    }
    return false;
}

} // namespace kest
