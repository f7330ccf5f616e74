// TfrmGroupRename: layout of the group-rename dialog.
#include "project/ufrmGroupRename.h"

#include "base/DialogButtons.h"
#include "project/ufrmNewGroup.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kest {

// Lays out two name fields above the OK and Cancel buttons, the old name for reading and the new
// one, empty at first, for typing. The dialog renames nothing itself: newName() hands back the
// text exactly as typed, even when empty, and leaves any check to the code that opened it.
TfrmGroupRename::TfrmGroupRename(const QString& oldName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmGroupRename");
    setWindowTitle(tr("Group rename"));
    m_oldName = new QLineEdit(oldName, this);
    m_oldName->setObjectName("edtOldGroupName");
    m_oldName->setReadOnly(true);
    // A read-only field still takes the focus by Tab or click; this keeps it out of the way of
    // typing.
    m_oldName->setFocusPolicy(Qt::NoFocus);
    m_newName = new QLineEdit(this);
    m_newName->setObjectName("edtNewGroupName");
    m_newName->setMinimumWidth(220);
    auto* form = new QFormLayout;
    form->addRow(tr("Old name: "), m_oldName);
    form->addRow(tr("New name: "), m_newName);
    QDialogButtonBox* buttons = okCancelButtons(this);
    buttons->button(QDialogButtonBox::Ok)->setToolTip(tr("Rename selected group"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    makeFixedGroupDialog(this);
    m_newName->setFocus();
}

QString TfrmGroupRename::newName() const
{
    return m_newName->text();
}

void TfrmGroupRename::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreGroupDialog(this);
}

} // namespace kest
