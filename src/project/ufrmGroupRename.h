// TfrmGroupRename: shows a group's name and asks its new one.
#pragma once

#include <QDialog>

class QLineEdit;

namespace kest {

class TfrmGroupRename : public QDialog {
    Q_OBJECT
public:
    TfrmGroupRename(const QString& oldName, QWidget* parent = nullptr);
    QString newName() const;
    QLineEdit* oldNameEdit() const { return m_oldName; }
    QLineEdit* newNameEdit() const { return m_newName; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_oldName = nullptr;
    QLineEdit* m_newName = nullptr;
};

} // namespace kest
