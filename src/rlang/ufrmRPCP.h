// TfrmRPCP: the dialog that searches, adds, changes and deletes entries of the tip table.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;

namespace kest {

class DbfTable;
class RpcpGridModel;
class TmodDados;

// Works on the module's open table, so the record it leaves current is the one the tips find
// next and vice versa. Showing the dialog takes in what another running copy changed in the
// file; every change does so as well before it writes. The data boxes show the current (or pending) record; typing into one
// starts editing it. Moving to another record first posts a changed pending record (staying
// put when that is refused) or drops an unchanged one. Closing the dialog drops a pending
// record that was not saved.
class TfrmRPCP : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRPCP(TmodDados& data, QWidget* parent = nullptr);
    ~TfrmRPCP() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void edtSearchChange(const QString& text);
    void dataBoxEdited(int field, const QString& text);
    void bbtNewClick();
    void bbtDeleteClick();
    void bbtEditClick();
    void bbtCancelClick();
    void bbtSaveClick();
    void bbtSaveCloseClick();
    void nbCopyClick();
    void dbgRPCPRowChange();

    bool save();
    bool leaveEditing();
    void moveToRow(int row);
    void startInsert(const QStringList& values);
    void refresh(bool layoutChanged);
    int gridRowOfCurrent() const;
    void showStatus();
    void report(const QString& message);
    QToolButton* navigatorButton(const char* name, const QString& tip, int glyph);

    TmodDados& m_data;
    DbfTable& m_table;
    RpcpGridModel* m_model = nullptr;
    bool m_syncing = false;

    QLineEdit* edtSearch = nullptr;
    QLineEdit* dbeRFunction = nullptr;
    QLineEdit* dbePackLocation = nullptr;
    QLineEdit* dbeRPCP = nullptr;
    QTableView* dbgRPCP = nullptr;
    QPushButton* bbtNew = nullptr;
    QPushButton* bbtDelete = nullptr;
    QPushButton* bbtEdit = nullptr;
    QPushButton* bbtCancel = nullptr;
    QPushButton* bbtSave = nullptr;
    QPushButton* bbtSaveClose = nullptr;
    QStatusBar* stbRPCP = nullptr;
    QLabel* m_statusPanel = nullptr;
};

} // namespace kest
