// TfrmNewGroup: asks the name of a new group of the project.
#pragma once

#include <QDialog>

class QLineEdit;

namespace kest {

class TfrmNewGroup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewGroup(QWidget* parent = nullptr);
    QString groupName() const;
    QLineEdit* nameEdit() const { return m_name; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_name = nullptr;
};

// The frame of both group dialogs: a fixed border, no buttons in the title bar, centred on the
// screen when shown.
void makeFixedGroupDialog(QDialog* dialog);
void centreGroupDialog(QDialog* dialog);

} // namespace kest
