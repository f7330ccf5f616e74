// TfrmReplaceText: the replacement box and its history.
#include "editor/ufrmReplaceText.h"

#include "editor/TextSearch.h"

#include <QComboBox>

namespace kest {

// Runs the search dialog with its replacement row switched on, and reads, sets and refills that
// row; the true passed to the base constructor is what makes replaceRow() non-null for these
// methods.
TfrmReplaceText::TfrmReplaceText(QWidget* parent)
    : TfrmSearchText(tr("Replace text"), true, parent)
{
}

QString TfrmReplaceText::replaceText() const
{
    return replaceRow()->currentText();
}

void TfrmReplaceText::setReplaceText(const QString& text)
{
    replaceRow()->setEditText(text);
}

void TfrmReplaceText::setReplaceHistory(const QStringList& history)
{
    QComboBox* box = replaceRow();
    // clear() also empties the edit text, so it is kept and put back.
    const QString text = box->currentText();
    box->clear();
    box->addItems(history);
    box->setEditText(text);
}

QStringList TfrmReplaceText::replaceHistory() const
{
    return historyEntries(historyOf(replaceRow()));
}

} // namespace kest
