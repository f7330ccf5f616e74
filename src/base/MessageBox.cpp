// Message boxes, with a seam for tests.
#include "base/MessageBox.h"

#include <QApplication>
#include <QPointer>

namespace kest {
namespace {
// A QPointer turns null when its widget is destroyed, so later boxes fall back to the active
// window instead of using a dangling owner.
QPointer<QWidget> g_owner;
MessageResponder g_responder;

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QString displayText(const QString& text)
{
    QString shown = text;
    // The pair has to go first: replacing the lone "\r" before it would turn each "\r\n" into two
    // line breaks.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

QMessageBox::StandardButton ShowMessageBox(const QString& text, MessageKind kind,
                                           QMessageBox::StandardButtons buttons,
                                           const QString& caption, QWidget* owner)
{
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    // The responder gets the text and caption as the caller passed them, before line-end
    // conversion and the title fallback, but with the button set already defaulted to Ok.
    if (g_responder)
        return g_responder(MessageRequest{text, kind, buttons, caption});

    QWidget* parent = owner ? owner : g_owner.data();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(iconFor(kind), caption.isEmpty() ? QApplication::applicationName() : caption,
                    displayText(text), buttons, parent);
    // Plain text keeps angle brackets in a message from being taken as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Closing the box without a button counts as its escape answer.
    const auto pressed = box.standardButton(box.clickedButton());
    // Cancel can come back even when it was not among the buttons offered, so callers must be
    // ready for it.
    if (pressed == QMessageBox::NoButton)
        return buttons == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
    return pressed;
}

void setMessageBoxOwner(QWidget* owner)
{
    g_owner = owner;
}

void setMessageResponder(MessageResponder responder)
{
    g_responder = std::move(responder);
}

} // namespace kest
