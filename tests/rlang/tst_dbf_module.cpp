// TmodDados: where the tip table is opened, the copy for a read-only install, failures, lookup.
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "rlang/uModDados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QScopeGuard>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using kest::DbfTable;
using kest::TmodDados;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty one look the same to the caller.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Checks which table file the module opens and what it does when it can open none. Each test gets
// a temporary tree with an install folder and a user folder, with the settings path redirected
// into it, and a three-record table in the install part. The tests then change that starting
// point, by taking away write permission or by removing, locking or damaging the table, and build
// a TmodDados, which does its opening in the constructor. Results are read from the module, the
// collected messages and the files left in both folders.
class TestDbfModule : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_installData;   // the install tree's data folder
    QString m_userData;      // dataFolder()
    QList<kest::MessageRequest> m_messages;

    // The file name is appended directly, so both folder strings have to end with a slash.
    QString installedTable() const { return m_installData + "dbRPCP.DBF"; }
    QString userTable() const { return m_userData + "dbRPCP.DBF"; }

    // Writes the three-record table. The table object closes on return, so the module finds a file
    // that nobody holds.
    void writeFixture(const QString& path)
    {
        QVERIFY(DbfTable::create(path, {{"FUN", 100}, {"RPCP", 254}, {"LOCATION", 50}}));
        DbfTable table;
        QVERIFY(table.open(path, "FUN"));
        const QList<QStringList> records{{"mean", "x, ...", "base"}, {"lm", "formula, data", "stats"},
                                         {"xyplot", "x, data, ...", "lattice"}};
        for (const QStringList& record : records)
            QVERIFY(table.append(record) && table.post());
    }

    // Makes the install tree's data folder read-only: for real when the test can be refused
    // (not root), else through the module's probe.
    void makeInstallReadOnly()
    {
        // Permission bits do not stop root, so a run as root has to go through the probe instead.
        if (::geteuid() != 0) {
            // Read and search permission stay, since the table must still be found and read there
            // to be copied.
            QFile::setPermissions(m_installData, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        const QString folder = m_installData;
        // The folder is captured by value, so the probe does not depend on this object while it is
        // installed.
        TmodDados::setWritableProbeForTesting([folder](const QString& path) { return !path.startsWith(folder); });
    }

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_installData = m_root->filePath("install/data/");
        QVERIFY(QDir().mkpath(m_installData));
        QVERIFY(QDir().mkpath(m_root->filePath("install/bin")));
        kest::setInstallFolderForTesting(m_root->filePath("install"));
        // Must be set before dataFolder() is asked, or the tests would work in the real user's
        // settings; the check on the root path below makes sure of it.
        qputenv("XDG_CONFIG_HOME", m_root->filePath("config").toUtf8());
        m_userData = kest::dataFolder();
        QVERIFY(m_userData.startsWith(m_root->path()));
        m_messages.clear();
        kest::setMessageResponder([this](const kest::MessageRequest& request) {
            m_messages << request;
            return QMessageBox::Ok;
        });
        writeFixture(installedTable());
    }

    void cleanup()
    {
        // Write permission comes back first, because the temporary folder cannot be removed with a
        // read-only folder full of files inside it.
        QFile::setPermissions(m_installData, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TmodDados::setWritableProbeForTesting({});
        kest::setMessageResponder({});
        kest::setInstallFolderForTesting(QString());
    }

    void opensTheInstalledTableAndFindsExactNames()
    {
        {
            TmodDados module;
            // The module registers itself while it lives; after the scope ends, modDados() is null
            // again.
            QCOMPARE(kest::modDados(), &module);
            QVERIFY(module.hasTable());
            QVERIFY(m_messages.isEmpty());
            // Compared in canonical form, since the temporary path may itself run through a
            // symbolic link.
            QCOMPARE(module.dbfRPCP().path(), QFileInfo(installedTable()).canonicalFilePath());

            const kest::TipEntry lm = module.findTip("lm");
            QVERIFY(lm.found);
            QCOMPARE(lm.rpcp, QString("formula, data"));
            QCOMPARE(lm.location, QString("stats"));
            // A successful lookup also makes the found record the current one. The two failed
            // lookups that follow, one for case and one for a mere prefix, leave it on lm.
            QCOMPARE(module.dbfRPCP().fieldValue(module.dbfRPCPFUN()), QString("lm"));
            QVERIFY(!module.findTip("Mean").found);
            QVERIFY(!module.findTip("mea").found);
            QCOMPARE(module.dbfRPCP().fieldValue(module.dbfRPCPFUN()), QString("lm"));

            // Another copy (on another desktop) uses the same file; its change is found next.
            DbfTable other;
            QVERIFY2(other.open(installedTable(), "FUN"), qPrintable(other.errorString()));
            QVERIFY(other.append({"sd", "x, na.rm = FALSE", "stats"}) && other.post());
            // No reload is asked for here: the lookup itself notices that the file has changed.
            const kest::TipEntry sd = module.findTip("sd");
            QVERIFY(sd.found);
            QCOMPARE(sd.rpcp, QString("x, na.rm = FALSE"));
            QCOMPARE(module.dbfRPCP().fieldValue(module.dbfRPCPFUN()), QString("sd"));
        }
        QCOMPARE(kest::modDados(), nullptr);
        // Closed at exit, with nothing left beside the table.
        DbfTable other;
        QVERIFY(other.open(installedTable(), "FUN"));
        // Hidden files are listed too, so a leftover lock or temporary file would be seen.
        QCOMPARE(QDir(m_installData).entryList(QDir::Files | QDir::Hidden), QStringList{"dbRPCP.DBF"});
        // With a writable install there is no reason for a user copy, and not even its folder may
        // appear.
        QVERIFY(!QDir(m_userData).exists());
    }

    void readOnlyInstallWorksOnACopyThatKeepsEdits()
    {
        const QByteArray shipped = readAll(installedTable());
        makeInstallReadOnly();
        {
            // The scope ends the first module, so that the one built below behaves like a new
            // start of the program.
            TmodDados module;
            QVERIFY(m_messages.isEmpty());
            QVERIFY(module.hasTable());
            QCOMPARE(module.dbfRPCP().path(), QFileInfo(userTable()).canonicalFilePath());
            DbfTable& table = module.dbfRPCP();
            QVERIFY(table.append({"sd", "x, na.rm = FALSE", "stats"}) && table.post());
        }
        // The edit went to the copy, so the installed file must still match byte for byte.
        QCOMPARE(readAll(installedTable()), shipped);
        QCOMPARE(QDir(m_userData).entryList(QDir::Files | QDir::Hidden), QStringList{"dbRPCP.DBF"});

        // The next start uses the copy as it is, edits included.
        TmodDados module;
        QVERIFY(module.findTip("sd").found);
        QCOMPARE(module.dbfRPCP().path(), QFileInfo(userTable()).canonicalFilePath());
    }

    void failuresAreReportedAndLeaveNoTable_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("missing, read-only install") << "missing read-only" << "does not exist";
        QTest::newRow("in use") << "locked" << "in use by another program";
        QTest::newRow("damaged") << "damaged" << "truncated";
        QTest::newRow("foreign fields") << "fields" << "no field RPCP";
    }

    void failuresAreReportedAndLeaveNoTable()
    {
        QFETCH(QString, failure);
        QFETCH(QString, sentence);
        // Stays -1 unless the locked case opens the file. The guard closes it on every way out,
        // including a failed check, and closing releases the lock.
        int lockedBy = -1;
        const auto release = qScopeGuard([&lockedBy] {
            if (lockedBy >= 0)
                ::close(lockedBy);
        });
        if (failure.startsWith("missing")) {
            // The order matters: once the folder is read-only, the file could no longer be removed
            // from it.
            QVERIFY(QFile::remove(installedTable()));
            if (failure.endsWith("read-only"))
                makeInstallReadOnly();
        } else if (failure == "locked") {
            // Another program in the middle of a change that does not end.
            lockedBy = ::open(QFile::encodeName(installedTable()).constData(), O_RDONLY | O_CLOEXEC);
            QCOMPARE(::flock(lockedBy, LOCK_EX | LOCK_NB), 0);
        } else if (failure == "damaged") {
            const QByteArray whole = readAll(installedTable());
            QFile file(installedTable());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The whole file is 129 + 3 * 405 + 1 = 1345 bytes. Cutting 100 takes the end marker
            // and the last 99 bytes of the third record, while the header still promises three.
            file.write(whole.left(whole.size() - 100));
        } else {
            QVERIFY(QFile::remove(installedTable()));
            // FUN is kept, so the key field is there and the refusal has to come from the absent
            // RPCP.
            QVERIFY(DbfTable::create(installedTable(), {{"FUN", 100}, {"TEXT", 254}}));
        }

        TmodDados module;
        QVERIFY(!module.hasTable());
        // One failure gives one message, also where both the install folder and the user folder
        // come into question.
        QCOMPARE(m_messages.size(), 1);
        const kest::MessageRequest& message = m_messages.front();
        QCOMPARE(message.kind, kest::MessageKind::Error);
        // The path, a blank line, the sentence.
        QVERIFY2(message.text.startsWith(installedTable() + "\r\r"), qPrintable(message.text));
        QVERIFY2(message.text.contains(sentence), qPrintable(message.text));
        // A lookup without a table is allowed and simply finds nothing.
        QVERIFY(!module.findTip("mean").found);
    }
};

QTEST_GUILESS_MAIN(TestDbfModule)
#include "tst_dbf_module.moc"
