// TfrmNewGroup: layout of the new-group dialog.
#include "project/ufrmNewGroup.h"

#include "base/DialogButtons.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace kest {

// Builds a small dialog with one text field and OK and Cancel buttons, and holds two helpers that
// fix a dialog's size and centre it. The constructor must install its layout before it calls
// makeFixedGroupDialog, which works on that layout. Centring waits for showEvent, since it needs
// the size the layout has given the dialog.
void makeFixedGroupDialog(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    // The dialog keeps to its layout's size hint and cannot be resized.
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void centreGroupDialog(QDialog* dialog)
{
    const QWidget* parent = dialog->parentWidget();
    // A dialog with a parent opens on the parent's screen, which need not be the primary one.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog->move(screen->availableGeometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

TfrmNewGroup::TfrmNewGroup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmNewGroup");
    setWindowTitle(tr("New group"));
    m_name = new QLineEdit(this);
    m_name->setObjectName("edtNewGroup");
    m_name->setMinimumWidth(220);
    auto* label = new QLabel(tr("Group name: "), this);
    label->setBuddy(m_name);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(okCancelButtons(this));
    makeFixedGroupDialog(this);
    m_name->setFocus();
}

QString TfrmNewGroup::groupName() const
{
    return m_name->text();
}

void TfrmNewGroup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreGroupDialog(this);
}

} // namespace kest
