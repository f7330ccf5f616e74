// TfrmGotoBox: layout of the go-to dialog.
#include "editor/ufrmGotoBox.h"
#include "base/DialogButtons.h"

#include "editor/ufrmSearchText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace kest {

// Builds a small form that asks for one line number: a labelled spin box above OK and Cancel,
// preset through setLine() and read through line(). The number is handed back without any check
// against a document. The dialog is centred again each time it is shown.
TfrmGotoBox::TfrmGotoBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmGotoBox");
    setWindowTitle(tr("Go to line number"));
    m_line = new QSpinBox(this);
    m_line->setObjectName("spLine");
    m_line->setRange(INT_MIN, INT_MAX);
    m_line->setValue(1);
    m_line->setMinimumWidth(120);
    auto* label = new QLabel(tr("Line number"), this);
    label->setBuddy(m_line);

    QDialogButtonBox* buttons = okCancelButtons(this);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_line, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_line->setFocus();
    // With the 1 selected, the first digit typed replaces it instead of being added to it.
    m_line->selectAll();
}

void TfrmGotoBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

int TfrmGotoBox::line() const
{
    return m_line->value();
}

void TfrmGotoBox::setLine(int line)
{
    m_line->setValue(line);
}

} // namespace kest
