// TfrmConfirmReplace: layout, answers and placement.
#include "editor/ufrmConfirmReplace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kest {

// Asks about one replacement and hands the answer back as the dialog's result code. The
// constructor builds the icon, a wrapping label and four buttons, and setSearchText fills the
// label, which is empty until then. placement only computes a position from its arguments and
// moves nothing.
TfrmConfirmReplace::TfrmConfirmReplace(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmConfirmReplace");
    setWindowTitle(tr("Confirm replace"));
    auto* icon = new QLabel(this);
    icon->setObjectName("imgQuestion");
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    m_text = new QLabel(this);
    m_text->setObjectName("lblConfirmation");
    m_text->setWordWrap(true);
    // Keeps searched text such as "<b>" visible as typed instead of being rendered as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumWidth(260);

    auto button = [this](const char* name, const QString& text, int answer) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // done closes the dialog with the answer as its result. Cancel is 0, the same as
        // QDialog::Rejected, so Escape also counts as Cancel.
        connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
        return b;
    };
    QPushButton* yes = button("btnReplace", tr("&Yes"), Replace);
    QPushButton* no = button("btnSkip", tr("&No"), Skip);
    QPushButton* cancel = button("btnCancel", tr("Cancel"), Cancel);
    QPushButton* all = button("btnReplaceAll", tr("Yes to &all"), ReplaceAll);
    yes->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {yes, no, cancel, all})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so it follows the length of the question.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmConfirmReplace::setSearchText(const QString& text)
{
    m_text->setText(tr("Replace this occurence of \"%1\"?").arg(text));
}

QString TfrmConfirmReplace::questionText() const
{
    return m_text->text();
}

QPoint TfrmConfirmReplace::placement(QSize dialog, QPoint occurrence, int lineTop, int lineBottom, const QRect& window)
{
    int x;
    // In a window from 0 to 1000, a dialog 300 wide for an occurrence at 900 is moved left to 700.
    if (dialog.width() >= window.width())
        x = window.left() + (window.width() - dialog.width()) / 2;
    else
        x = std::min(occurrence.x(), window.left() + window.width() - dialog.width());
    int y;
    // With top 100 and height 900 the limit is 600: a line bottom of 650 puts the dialog at 654,
    // while 700 puts it above the line.
    if (lineBottom - window.top() < window.height() * 2 / 3)
        y = lineBottom + 4;
    else
        y = lineTop - 4 - dialog.height();
    return {x, y};
}

} // namespace kest
