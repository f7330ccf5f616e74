// The data folder's files: first start, Kest.tmp recovery, restore, damaged key bindings.
#include "app/BackupRestore.h"
#include "app/SettingsStore.h"
#include "base/MessageBox.h"
#include "support/UnprivilegedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kest;

// Runs SettingsStore and the backup and restore functions against real files. Tests plant files
// with write() or let the store write them, then look at what read() returns and what is left on
// disk. read() is more than a query: it also takes over a left-over Kest.tmp and applies or
// discards a staged restore, so the state of the folder before and after it matters. Each test has
// its own temporary folder and store, so the tests don't depend on one another.
class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesFolderAndFile();
    void leftOverTmpReplacesIni();
    void pendingRestoreIsApplied();
    void damagedShortcutsKeepWhatIsValid();
    void closeWriteKeepsToolBarSections_data();
    void closeWriteKeepsToolBarSections();
    void folderThatCannotBeCreated();
    void folderThatRefusesNewFiles();
    void halfStagedRestoreIsDropped();
    void backupThenRestoreReproducesSettings();
    void backupIntoUnwritableFolder();

private:
    // Makes the parent folders first, so a file can be planted in a store or restore folder that
    // doesn't exist yet. QVERIFY returns from this helper only: a failed open marks the test as
    // failed, but the caller runs on.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void TestSettingsStore::firstStartCreatesFolderAndFile()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Kest"));
    const KestSettings s = store.read();
    QVERIFY(s.keyBindings.empty());
    QVERIFY(store.writeStartup(s));
    QVERIFY(QFile::exists(store.iniPath()));
    QVERIFY(!QFile::exists(store.tmpPath()));
    // Read through a separate IniFile with default 0, so 750 can only come from the file that was
    // written.
    IniFile ini(store.iniPath());
    QVERIFY(ini.load());
    QCOMPARE(ini.readInteger("Form Position", "Width", 0), 750);
}

void TestSettingsStore::leftOverTmpReplacesIni()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    write(store.iniPath(), "[App Settings]\nMaxFiles=2\n");
    write(store.tmpPath(), "[App Settings]\nMaxFiles=9\n");
    // read() itself moves the newer values over: 9 from Kest.tmp wins over 2 from Kest.ini, and
    // the tmp file is gone afterwards.
    QCOMPARE(store.read().app.MaxFiles, 9);
    QVERIFY(!QFile::exists(store.tmpPath()));
}

void TestSettingsStore::pendingRestoreIsApplied()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    write(store.iniPath(), "[App Settings]\nMaxFiles=2\n");
    write(store.restoreFolder() + "Kest.ini", "[App Settings]\nMaxFiles=4\n");
    // A staged restore counts only when both files are there; halfStagedRestoreIsDropped() covers
    // the case with one.
    write(store.restoreFolder() + "Shortcuts.kest", encodeKeyBindings({{'A', 4, 0, 0, 199}}));
    const KestSettings s = store.read();
    QCOMPARE(s.app.MaxFiles, 4);
    QCOMPARE(s.keyBindings.size(), size_t(1));
    QVERIFY(!QDir(store.restoreFolder()).exists());
}

void TestSettingsStore::damagedShortcutsKeepWhatIsValid()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const QByteArray full = encodeKeyBindings({{'A', 4, 0, 0, 199}, {'B', 4, 0, 0, 1}, {'C', 4, 0, 0, 2}});
    // Cutting five bytes damages only the last of the three bindings, so the first two must
    // survive and the damage must be reported.
    write(store.shortcutsPath(), full.left(full.size() - 5));
    const KestSettings s = store.read();
    QCOMPARE(s.keyBindings.size(), size_t(2));
    QVERIFY(store.shortcutsDamaged());
    write(store.shortcutsPath(), "\xff\xff\xff\x7f garbage");
    // Bytes that are no key bindings at all must not produce a long list: at most one binding may
    // come out of them.
    QVERIFY(store.read().keyBindings.size() <= 1);
}

void TestSettingsStore::closeWriteKeepsToolBarSections_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("start-up rewrite") << false;
    // The close-time write waits for the rewrite, which would otherwise replace what it wrote.
    QTest::newRow("start-up rewrite in the background") << true;
}

void TestSettingsStore::closeWriteKeepsToolBarSections()
{
    QFETCH(bool, background);
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    KestSettings s;
    s.rMainBar = {true, true, "+", "TBRDockTop", 0, 0, 50, 60, 300};
    if (background)
        store.writeStartupInBackground(s);
    else
        QVERIFY(store.writeStartup(s));
    // The closing settings carry an empty tool bar on purpose. The "+" written at start-up must
    // still be read back, which shows that writeClose() leaves the tool bar sections alone while
    // it replaces MaxFiles and the key bindings.
    s.rMainBar = {};
    s.app.MaxFiles = 3;
    s.keyBindings = {{'Z', 4, 0, 0, 601}};
    QVERIFY(store.writeClose(s));
    const KestSettings back = store.read();
    QCOMPARE(back.rMainBar.dockedTo, QString("+"));
    QCOMPARE(back.app.MaxFiles, 3);
    QCOMPARE(readAll(store.shortcutsPath()), encodeKeyBindings(s.keyBindings));
    QVERIFY(!QFile::exists(store.tmpPath()));
    // Holds for both rows: with no background write started there is nothing to wait for, and that
    // counts as success.
    QVERIFY(store.finishBackgroundWrite());
}

void TestSettingsStore::folderThatCannotBeCreated()
{
    QTemporaryDir dir;
    // A plain file stands where the parent folder should be, so creating the folder fails even for
    // root, whom permissions would not stop.
    write(dir.filePath("file"), "x");
    SettingsStore store(dir.filePath("file/Kest"));
    QString error;
    QVERIFY(!store.writeStartup(KestSettings{}, &error));
    // The text is matched letter for letter, spelling included, so a change to the message has to
    // be made here as well.
    QVERIFY(error.contains("The path above is no allowed for your system previleges."));
    QVERIFY(!store.writeClose(KestSettings{}));
}

void TestSettingsStore::folderThatRefusesNewFiles()
{
    using namespace kest::testsupport;
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Kest"));
    write(store.iniPath(), "[App Settings]\nMaxFiles=2\n");
    write(store.shortcutsPath(), encodeKeyBindings({}));
    // Both files stay writable for everyone while their folder refuses new entries. Saving can
    // then only work by writing into the existing files, not by way of a new Kest.tmp.
    for (const QString& file : {store.iniPath(), store.shortcutsPath()})
        QVERIFY(QFile::setPermissions(file, AllRead | AllWrite));
    QVERIFY(QFile::setPermissions(dir.path(), AllRead | AllExecute | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(store.folder(), AllRead | AllExecute)); // no Kest.tmp in here
    KestSettings s;
    QString error;
    {
        KEST_UNPRIVILEGED_FILES(user);
        s.app.MaxFiles = 4;
        QVERIFY2(store.writeStartup(s, &error), qPrintable(error));
    }
    QCOMPARE(store.read().app.MaxFiles, 4);
    {
        KEST_UNPRIVILEGED_FILES(user);
        s.app.MaxFiles = 3;
        QVERIFY2(store.writeClose(s, &error), qPrintable(error));
    }
    QCOMPARE(store.read().app.MaxFiles, 3);
    // An exact list, so a temporary file left behind by either write fails the test.
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files), (QStringList{"Kest.ini", "Shortcuts.kest"}));
    // Kest.ini refusing too: nothing changes and the error names it.
    QVERIFY(QFile::setPermissions(store.iniPath(), AllRead | QFile::WriteOwner));
    {
        KEST_UNPRIVILEGED_FILES(user);
        s.app.MaxFiles = 5;
        QVERIFY(!store.writeClose(s, &error));
    }
    QVERIFY2(error.contains('"' + store.iniPath() + '"'), qPrintable(error));
    // Still the 3 of the last successful write: the refused 5 has not reached the file.
    QCOMPARE(store.read().app.MaxFiles, 3);
    // Deleting files needs write permission on their folder, so it is given back before
    // QTemporaryDir cleans up.
    QFile::setPermissions(store.folder(), AllRead | AllExecute | QFile::WriteOwner);
}

namespace {
// Answers each message with Ok and keeps its text in order for as long as the object lives. The
// responder captures this, so the destructor has to unregister it before the object is gone.
struct Answers {
    QStringList seen;
    Answers()
    {
        setMessageResponder([this](const MessageRequest& r) {
            seen << r.text;
            return QMessageBox::Ok;
        });
    }
    ~Answers() { setMessageResponder(nullptr); }
};
} // namespace

void TestSettingsStore::halfStagedRestoreIsDropped()
{
    QTemporaryDir dir, backup;
    SettingsStore store(dir.path());
    write(store.iniPath(), "[App Settings]\nMaxFiles=2\n");
    write(backup.filePath("Kest.bkp"), "[App Settings]\nMaxFiles=5\n");
    Answers answers;
    QVERIFY(!restoreOptions(store, backup.path()));
    // value() yields an empty string for a message that never came, so a missing one fails the
    // check instead of reading past the list.
    QVERIFY(answers.seen.value(0).endsWith("A backup (Shortcuts.bkp) of the file Shortcuts.kest\rwas not found in the path above!"));
    QCOMPARE(answers.seen.value(1), QString("The ini files was not successfully restored!"));
    QCOMPARE(store.read().app.MaxFiles, 2);
    // A half-staged folder left by anything else is discarded at start too.
    write(store.restoreFolder() + "Kest.ini", "[App Settings]\nMaxFiles=7\n");
    // Only one of the two files is staged, so its 7 is ignored and the whole folder is removed.
    QCOMPARE(store.read().app.MaxFiles, 2);
    QVERIFY(!QDir(store.restoreFolder()).exists());
}

void TestSettingsStore::backupThenRestoreReproducesSettings()
{
    QTemporaryDir dir, backup;
    SettingsStore store(dir.path());
    KestSettings s;
    s.form = {5, 6, 640, 480, 0};
    s.print.LineNumber = true;
    s.editor.GutterAutoSize = false;
    s.RToolbarVisible = false;
    s.MRU = {"/a.r"};
    s.keyBindings = {{'Q', 4, 0, 0, 199}};
    Answers answers;
    // The settings come from memory: the test has written nothing to the store before this call.
    backupOptions(store, s, backup.path());
    QVERIFY(answers.seen.value(0).endsWith("was done successfully in the path above!"));
    QVERIFY(restoreOptions(store, backup.path()));
    QCOMPARE(answers.seen.value(1), QString("The ini files was successfully restored.\rThe application must be restarted!"));
    // The restore is only staged at this point. If closing overwrote it, or if it were applied
    // before closing, the defaults written here would win.
    QVERIFY(store.writeClose(KestSettings{})); // the running program writes its old settings
    const KestSettings back = store.read();
    QCOMPARE(back.form, s.form);
    QCOMPARE(back.print, s.print);
    QCOMPARE(back.editor, s.editor);
    QCOMPARE(back.RToolbarVisible, false);
    QCOMPARE(back.MRU, s.MRU);
    QCOMPARE(back.keyBindings, s.keyBindings);
}

void TestSettingsStore::backupIntoUnwritableFolder()
{
    QTemporaryDir dir;
    write(dir.filePath("plainfile"), "x");
    SettingsStore store(dir.filePath("Kest"));
    Answers answers;
    // The target is a plain file, so nothing can be created below it, whoever runs the test.
    backupOptions(store, KestSettings{}, dir.filePath("plainfile"));
    QVERIFY(answers.seen.value(0).contains("Tha path above is no allowed for your system previleges."));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"plainfile"});
}

// There is no QApplication here, so message boxes can't be shown; tests that cause messages need a
// responder such as Answers.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
