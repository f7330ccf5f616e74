// Window shortcuts on the numeric keypad (Ctrl+Num / and the like), matched from the key press.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kest {

// Qt's shortcut matching on X11 leaves the keypad modifier out of the keys it tries, so a
// shortcut that needs a keypad key never fires there; the key press then goes on to the focus
// widget. This filter catches such a press anywhere in `window` and triggers the window's own
// enabled action whose shortcut it is. Where Qt does match the shortcut, the press never reaches
// the filter, so an action fires once either way.
class KeypadShortcuts : public QObject {
public:
    // Watches the application's key presses for `window`, which owns the filter.
    explicit KeypadShortcuts(QWidget* window);
    ~KeypadShortcuts() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace kest
