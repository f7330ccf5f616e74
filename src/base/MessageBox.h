// The one way Kest-R shows a message box, so tests can see and answer every message.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace kest {

enum class MessageKind { Warning, Error, Information, Confirmation };

struct MessageRequest {
    QString text;        // as the code gives it: lines separated by "\r", a blank line by "\r\r"
    MessageKind kind;
    QMessageBox::StandardButtons buttons;
    QString caption;     // empty: the application's title
};

// Shows a modal box centred on the owner (the registered main window when owner is null) and
// returns the button pressed. Closing the box without a button counts as Cancel, or as the
// only button when there is just one.
QMessageBox::StandardButton ShowMessageBox(const QString& text, MessageKind kind,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           const QString& caption = QString(), QWidget* owner = nullptr);

// The window boxes centre on when no owner is given.
void setMessageBoxOwner(QWidget* owner);

// Tests install a responder that answers instead of a real box; null restores the real box.
using MessageResponder = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
void setMessageResponder(MessageResponder responder);

// Turns the "\r"-separated message form into display lines.
QString displayText(const QString& text);

} // namespace kest
