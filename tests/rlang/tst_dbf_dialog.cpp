// TfrmRPCP on a copy of a small tip table: search, New, Delete, Edit, Cancel, Save, navigation,
// and a table another running copy changes.
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "rlang/uModDados.h"
#include "rlang/ufrmRPCP.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using kest::DbfTable;
using kest::TfrmRPCP;
using kest::TmodDados;

// Drives the dialog as a user would, with simulated clicks and keys sent to controls found by
// object name, and judges it by the boxes, grid, status bar and table file. Before each test, init
// builds a six-record table in a temporary install folder, then the module that opens it, then the
// dialog on that module. Message boxes are answered at once and their texts collected, so a test
// can also check that nothing was reported. Tests that care about the file end with keysOnDisk,
// which closes dialog and module and reads the table afresh.
class TestDbfDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_path;
    // Texts of the message boxes asked for since init, oldest first; the tests compare its size to
    // see whether a click was refused.
    QStringList m_messages;
    std::unique_ptr<TmodDados> m_module;
    // Built from *m_module and therefore declared after it: members are destroyed in reverse
    // order, so the dialog goes before the module it works on.
    std::unique_ptr<TfrmRPCP> m_dialog;

    // A missing control ends the whole run through qFatal, naming the control, instead of handing
    // a null pointer to the caller.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = m_dialog->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    // Reads the label placed inside the status bar; text set through QStatusBar::showMessage would
    // not show up here.
    QString status() const { return child<QStatusBar>("stbRPCP")->findChild<QLabel*>()->text(); }
    DbfTable& table() const { return m_module->dbfRPCP(); }
    QString currentFun() const { return box("dbeRFunction")->text(); }
    QTableView* grid() const { return child<QTableView>("dbgRPCP"); }
    QString gridFun(int row) const { return grid()->model()->index(row, 0).data().toString(); }

    // Replaces the content of a box. The old text is selected so that the first key overwrites it,
    // and keyClicks sends one key at a time, so the search box reacts to "m", "me" and "med" in
    // turn. An empty text sends no key and leaves the box as it was.
    void type(const char* name, const QString& text)
    {
        QLineEdit* edit = box(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The table as the next start would see it.
    QStringList keysOnDisk()
    {
        // The dialog goes first because it uses the module, and the module's end closes the table.
        // Both pointers are null afterwards, so box(), status() and table() may not be called any
        // more and this has to be the last step of a test.
        m_dialog.reset();
        m_module.reset();
        DbfTable reread;
        // A failed open comes back as the single list entry, so the comparison in the test prints
        // the reason.
        if (!reread.open(m_path, "FUN"))
            return {reread.errorString()};
        QStringList keys;
        for (int row = 0; row < reread.rowCount(); ++row)
            keys << reread.value(row, 0);
        // Records flagged as deleted still count as physical ones. The extra entry makes the
        // comparison fail when closing has left such records in the file.
        if (reread.physicalRecordCount() != reread.rowCount())
            keys << "(deleted records)";
        return keys;
    }

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_root->filePath("data")));
        // Has to come before the module is built, since TmodDados takes no path and finds the
        // table through the install folder.
        kest::setInstallFolderForTesting(m_root->path());
        m_path = m_root->filePath("data/dbRPCP.DBF");
        QVERIFY(DbfTable::create(m_path, {{"FUN", 100}, {"RPCP", 254}, {"LOCATION", 50}}));
        {
            // The inner scope closes this table before the module opens the same file.
            DbfTable fixture;
            QVERIFY(fixture.open(m_path, "FUN"));
            // Written out of order on purpose. By key they read Me, lm, ma, mean, median, merge,
            // because capitals sort before small letters; the row numbers in the tests count in
            // that order.
            for (const char* fun : {"mean", "lm", "Me", "median", "ma", "merge"})
                QVERIFY(fixture.append({fun, QString(fun) + " parameters", "pkg"}) && fixture.post());
        }
        m_messages.clear();
        // Answers with Ok in place of a modal box, which would otherwise wait for a user. The
        // lambda holds this object, so cleanup takes it out again.
        kest::setMessageResponder([this](const kest::MessageRequest& request) {
            m_messages << request.text;
            return QMessageBox::Ok;
        });
        m_module = std::make_unique<TmodDados>();
        QVERIFY(m_module->hasTable());
        m_dialog = std::make_unique<TfrmRPCP>(*m_module);
        m_dialog->show();
        // Focus, cell positions and mouse clicks are dependable once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    void cleanup()
    {
        // Resetting is harmless when keysOnDisk has already emptied both pointers.
        m_dialog.reset();
        m_module.reset();
        kest::setMessageResponder({});
        kest::setInstallFolderForTesting(QString());
    }

    void opensInBrowseModeOnTheFirstRecord()
    {
        QCOMPARE(m_dialog->windowTitle(), QString("Database of the R parameters completion proposal - RPCP"));
        QVERIFY(!(m_dialog->windowFlags() & Qt::WindowCloseButtonHint));
        // Focus arrives with the window's activation, some time after show(), hence the retrying
        // comparison.
        QTRY_COMPARE(QApplication::focusWidget(), box("edtSearch"));
        QCOMPARE(status(), QString("Browse mode"));
        QCOMPARE(grid()->model()->rowCount(), 6);
        QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QString("Function"));
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QString("Parameter(s)"));
        QCOMPARE(grid()->columnWidth(0), 130);
        QCOMPARE(grid()->columnWidth(1), 512);
        QCOMPARE(currentFun(), QString("Me"));
        QCOMPARE(box("dbeRPCP")->text(), QString("Me parameters"));
        QCOMPARE(grid()->currentIndex().row(), 0);

        // The navigator and a click in the grid move the record the boxes show.
        click("nbLast");
        QCOMPARE(currentFun(), QString("merge"));
        click("nbPrior");
        QCOMPARE(currentFun(), QString("median"));
        // Row 1 is lm. A table view receives its mouse events on the viewport, and visualRect
        // gives coordinates relative to it.
        const QRect cell = grid()->visualRect(grid()->model()->index(1, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(currentFun(), QString("lm"));

        // Enter in the grid moves on like Tab.
        grid()->setFocus();
        // An item view could also take Return as activating the cell; here focus must go on to the
        // New button while lm stays the current record.
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>("bbtNew"));
        QCOMPARE(currentFun(), QString("lm"));
    }

    void searchMovesToTheFirstPrefixMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        // The test starts on merge, which begins with m as well, so landing on ma shows that the
        // first match in key order wins and not the nearest one.
        QTest::newRow("m") << "m" << "ma";
        QTest::newRow("me") << "me" << "mean";
        QTest::newRow("med") << "med" << "median";
        QTest::newRow("Me is not mean") << "Me" << "Me";
        // The keys arrive singly: "m" goes to ma, "me" to mean, and "mex" matches nothing, so mean
        // stays.
        QTest::newRow("no match keeps the record") << "mex" << "mean";
        // "M" already finds Me; "ME" then matches nothing and leaves it there, where a search
        // ignoring case would have gone on to another record.
        QTest::newRow("case counts") << "ME" << "Me";
    }

    void searchMovesToTheFirstPrefixMatch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        // Starts at the far end of the table, so that a search which does nothing cannot pass.
        click("nbLast");
        type("edtSearch", typed);
        QCOMPARE(currentFun(), current);
        QCOMPARE(gridFun(grid()->currentIndex().row()), current);
        QCOMPARE(status(), QString("Browse mode"));
    }

    void newDuplicateIsRefusedAndStaysInEditing()
    {
        click("bbtNew");
        QCOMPARE(status(), QString("Insert mode"));
        QCOMPARE(QApplication::focusWidget(), box("dbeRFunction"));
        QCOMPARE(currentFun(), QString());
        QCOMPARE(grid()->model()->rowCount(), 7);   // the pending row
        // No selecting needed here: New has emptied the box and given it the focus.
        QTest::keyClicks(box("dbeRFunction"), "mean");
        type("dbeRPCP", "x, trim = 0");

        click("bbtSave");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.back().contains("Key violation"), qPrintable(m_messages.back()));
        // A refused post keeps the record pending together with what was typed, so the user can
        // correct the key and save again.
        QCOMPARE(table().state(), DbfTable::State::Insert);
        QCOMPARE(status(), QString("Insert mode"));
        QCOMPARE(currentFun(), QString("mean"));
        QCOMPARE(box("dbeRPCP")->text(), QString("x, trim = 0"));

        // Moving away posts first; refused, the record stays where it is.
        click("nbFirst");
        // Both ways out, the navigator and Save and Close, try to post first. Each adds one
        // message, and the failed second one also keeps the window open.
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(table().state(), DbfTable::State::Insert);
        click("bbtSaveClose");
        QCOMPARE(m_messages.size(), 3);
        QVERIFY(m_dialog->isVisible());

        // Correcting the key is enough. The message count stays at 3, and the parameters typed
        // before the first refusal are saved with the new name.
        type("dbeRFunction", "mean.default");
        click("bbtSave");
        QCOMPARE(m_messages.size(), 3);
        QCOMPARE(status(), QString("Browse mode"));
        QCOMPARE(currentFun(), QString("mean.default"));
        QCOMPARE(gridFun(grid()->currentIndex().row()), QString("mean.default"));
        QCOMPARE(m_module->findTip("mean.default").rpcp, QString("x, trim = 0"));

        // An empty function name is refused the same way.
        click("bbtNew");
        click("bbtSave");
        QCOMPARE(m_messages.size(), 4);
        QVERIFY(m_messages.back().contains("FUN must have a value"));
        QCOMPARE(table().state(), DbfTable::State::Insert);
    }

    void deleteThenSaveLeavesTheRecordOut()
    {
        type("edtSearch", "lm");
        click("bbtDelete");
        QVERIFY(m_messages.isEmpty());
        // The record after the deleted one takes its place: lm was row 1, and ma is row 1 now.
        QCOMPARE(currentFun(), QString("ma"));
        QCOMPARE(grid()->model()->rowCount(), 5);
        // Deleting only flags the record, so five rows show while six records remain in the file.
        // Save then packs the table, even though nothing is pending.
        QCOMPARE(table().physicalRecordCount(), 6);
        click("bbtSave");
        QCOMPARE(table().physicalRecordCount(), 5);
        QCOMPARE(currentFun(), QString("ma"));
        QCOMPARE(keysOnDisk(), (QStringList{"Me", "ma", "mean", "median", "merge"}));
    }

    void editAndSaveAndClose()
    {
        type("edtSearch", "median");
        click("bbtEdit");
        QCOMPARE(status(), QString("Edit mode"));
        QCOMPARE(QApplication::focusWidget(), box("dbeRFunction"));
        type("dbePackLocation", "stats");
        QCOMPARE(grid()->model()->index(grid()->currentIndex().row(), 1).data().toString(), QString("median parameters"));
        click("bbtSaveClose");
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        // The module keeps the table open after the dialog has closed, so the new location can be
        // looked up at once.
        QCOMPARE(m_module->findTip("median").location, QString("stats"));
    }

    void showsAndKeepsWhatAnotherCopyChanged()
    {
        // Another running copy (another desktop) adds a record while this dialog is closed,
        // then another one while it is open.
        m_dialog->hide();
        // A second table object on the same file stands in for the other running copy.
        DbfTable other;
        QVERIFY(other.open(m_path, "FUN"));
        QVERIFY(other.append({"abs", "x", "base"}) && other.post());
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        QCOMPARE(grid()->model()->rowCount(), 7);
        // Showing the dialog again reads the change. The new key sorts after Me and before lm,
        // which makes it row 1.
        QCOMPARE(gridFun(1), QString("abs"));
        QVERIFY(other.append({"sd", "x", "stats"}) && other.post());

        click("bbtNew");
        type("dbeRFunction", "var");
        click("bbtSave");
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        // Seven rows were shown; saving takes in the unseen sd before it adds var, which makes
        // nine.
        QCOMPARE(grid()->model()->rowCount(), 9);
        QCOMPARE(currentFun(), QString("var"));
        QCOMPARE(keysOnDisk(), (QStringList{"Me", "abs", "lm", "ma", "mean", "median", "merge", "sd", "var"}));
    }

    void pendingChangesAreDropped_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // An empty start means that no button is pressed and typing alone begins the edit; an
        // empty end means leaving with Escape instead of Cancel.
        QTest::newRow("New, Cancel") << "bbtNew" << "bbtCancel";
        QTest::newRow("Edit, Cancel") << "bbtEdit" << "bbtCancel";
        QTest::newRow("typing, Cancel") << "" << "bbtCancel";
        QTest::newRow("Edit, close") << "bbtEdit" << "";
    }

    void pendingChangesAreDropped()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        type("edtSearch", "merge");
        if (!start.isEmpty())
            click(start.toLatin1());
        type("dbeRFunction", "zzz");
        QVERIFY(status() != "Browse mode");
        if (end.isEmpty()) {
            QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
            QVERIFY(!m_dialog->isVisible());
        } else {
            click(end.toLatin1());
            QCOMPARE(status(), QString("Browse mode"));
            QCOMPARE(currentFun(), QString("merge"));
            QCOMPARE(grid()->model()->rowCount(), 6);
        }
        // Escape hides the dialog without destroying it, so the table can still be asked whether
        // the pending record was dropped.
        QCOMPARE(table().state(), DbfTable::State::Browse);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(keysOnDisk(), (QStringList{"Me", "lm", "ma", "mean", "median", "merge"}));
    }
};

// The widgets need the QApplication this macro creates. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDbfDialog)
#include "tst_dbf_dialog.moc"
