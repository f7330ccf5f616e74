// The main window with its documents: names, markers, saving, closing, opening rules.
#include "app/DocumentTabBar.h"
#include "app/SettingsStore.h"
#include "app/StartupFiles.h"
#include "app/ToolPanel.h"
#include "app/ufrmAppOptions.h"
#include "app/ufrmEditorOptions.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "rlang/SynHighlighterR.h"
#include "rlang/uDMSyn.h"
#include "support/FailingRead.h"
#include "support/SmallFileSystem.h"
#include "support/UnprivilegedFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>
#include <QRegularExpression>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kest;

namespace {
// Answers message boxes from a queue and records what they said.
struct Answers {
    // Taken from the front, one answer for each box. Assigning a new list replaces whatever was
    // left.
    QList<QMessageBox::StandardButton> queue;
    // The texts in the order the boxes came, also those answered by default, so an unexpected box
    // shows up here.
    QStringList seen;
    // The responder is global and captures this object's address, so an Answers must stay where it
    // was made and only one can be in force at a time.
    Answers()
    {
        setMessageResponder([this](const MessageRequest& r) {
            seen << r.text;
            // With nothing queued the answer is Cancel, so an unplanned question neither
            // overwrites a file nor throws changes away.
            return queue.isEmpty() ? QMessageBox::Cancel : queue.takeFirst();
        });
    }
    // Takes the responder out before the object it points to is gone.
    ~Answers() { setMessageResponder(nullptr); }
};

// A file that cannot be opened reads as empty, just like an empty one. Comparing with non-empty
// bytes therefore also proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content and creates the file if needed. Its folder must exist, and a failure
// here ends only this helper, not the test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Drives a real main window through its actions, keys and dialogs and checks tabs, titles, status
// texts, files on disk and message boxes. A test normally writes files with file(), gets its
// window from makeWindow() and opens documents in it. Modal parts are answered from outside:
// Answers stands in for message boxes, setSaveDialogHook() for the save dialog, and a queued timer
// for the options dialog. init() renews the folders and the store for each test or data row, and
// cleanup() deletes the window. m_syn lives on through all tests, so its StartupDone flag has to
// be set by whoever builds a window.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void untitledNumbering();
    void modifiedMarkerAndSave();
    void undoingEverythingClearsModified();
    void saveAsNaming_data();
    void saveAsNaming();
    void removeExtensionsProposesName();
    void overwriteQuestion();
    void saveClearsReadOnlyAttribute();
    void failedSaveKeepsModified();
    void saveOnFullDiskSaysSo();
    void readOnlyFileAndToggle();
    void reloadAsksOnlyWhenModified();
    void readOnlyUntitledWindowTakesTheFile();
    void readOnlyDocumentReloads();
    void unreadableFileOpensNothing_data();
    void unreadableFileOpensNothing();
    void pipeRefusedOnEveryWayIn();
    void saveInFolderThatRefusesNewFiles();
    void openingAnOpenFileActivatesIt();
    void untitledWindowIsReused();
    void lineArgumentMovesCaret();
    void lastDocumentClosedResetsCommands();
    void tabsStepAndWrap();
    void saveAllNamesUntitled();
    void closeCancelWritesNoSettings();
    void settingsAppliedAtStart();
    void highlighterFollowsFileAndChoice();
    void syntaxMenuAndBoxFollowEachOtherWithoutDocument();
    void toolPanelListsByFileType();
    void blankFileOnlyWithoutStartupFiles();
    void droppedFilesOpenFoldersDoNot();
    void destroyedFrameHearsNothingFromItsWindows();
    void documentWindowsShareIconsAndTheirMenusTakeTheLookWhenShown();
    void installFileOpensOrWarns();
    void appOptionsDialogRules();
    void appOptionsApplyToDocuments();
    void functionWordsColouredAndSwitchable();
    void editorOptionsRules();
    void toolPanelSideAndVisibilitySurviveRestart();

private:
    TfrmKestMain* makeWindow();
    // The default text matters to callers: typing "y" at the start must later read back as "yx <-
    // 1".
    QString file(const QString& name, const QByteArray& bytes = "x <- 1\n");

    // Settings and documents live in separate temporary folders, both renewed by init().
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    // Owned by the test. A test that deletes the window itself must clear or replace this pointer,
    // or cleanup() would delete it again.
    TfrmKestMain* m_main = nullptr;
};

// Points the install folder at the build tree, where installFileOpensOrWarns() looks for its help
// text.
void TestMainWindow::initTestCase()
{
    setInstallFolderForTesting(KEST_BUILD_DIR);
}

void TestMainWindow::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SettingsStore>(m_config->filePath("Kest"));
    m_main = nullptr;
}

// Grants every document its close first, as many tests end with unsaved text, and then deletes the
// window even when the test failed halfway.
void TestMainWindow::cleanup()
{
    if (m_main) {
        for (TfrmEditor* doc : m_main->documents())
            doc->grantClose();
        delete m_main;
        m_main = nullptr;
    }
}

// StartupDone is set before the window shows, which keeps the blank start document away. A
// settings file the test wants read must be written before this call.
TfrmKestMain* TestMainWindow::makeWindow()
{
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->show();
    return m_main;
}

QString TestMainWindow::file(const QString& name, const QByteArray& bytes)
{
    const QString path = m_work->filePath(name);
    writeFile(path, bytes);
    return path;
}

// The number keeps counting within one window and is not given out again: after Untitled1 to
// Untitled3 are closed, the next document is Untitled4. A new main window starts again at 1.
void TestMainWindow::untitledNumbering()
{
    TfrmKestMain* main = makeWindow();
    for (int i = 0; i < 3; ++i)
        main->newDocument();
    QCOMPARE(main->tabs()->count(), 3);
    QCOMPARE(main->tabs()->tabText(2), QString("Untitled3"));
    QCOMPARE(main->activeDocument()->DocumentName, QString("Untitled3"));
    QCOMPARE(main->activeDocument()->windowTitle(), QString("Untitled3"));
    main->closeAll();
    QCOMPARE(main->tabs()->count(), 0);
    main->newDocument();
    QCOMPARE(main->tabs()->tabText(0), QString("Untitled4"));
}

// Follows one edit from the clean tab through the star and the save back to the clean tab.
void TestMainWindow::modifiedMarkerAndSave()
{
    TfrmKestMain* main = makeWindow();
    const QString path = file("a.r");
    main->OpenFileAtLine(path, 0);
    TfrmEditor* doc = main->activeDocument();
    QCOMPARE(main->tabs()->tabText(0), QString("a.r"));
    QVERIFY(!doc->command("FileSaveCmd")->isEnabled());
    QTest::keyClicks(doc->synEditor(), "y");
    QCOMPARE(main->tabs()->tabText(0), QString("a.r*"));
    // The tab shows the bare file name and the title the full path; both take the star.
    QCOMPARE(doc->windowTitle(), path + "*");
    QVERIFY(main->action("tbSave")->isEnabled());
    QVERIFY(doc->Save());
    QCOMPARE(main->tabs()->tabText(0), QString("a.r"));
    // The caret starts at the top of the file, so the typed letter comes first.
    QCOMPARE(readFile(path), QByteArray("yx <- 1\n"));
    QVERIFY(!doc->synEditor()->hasUndo()); // "Undo after save" is off
    // The folder of the document is remembered with a slash at its end.
    QCOMPARE(main->settings().app.LastPath, m_work->path() + "/");
    // The file is now 8 bytes long, which shows as 0 KB.
    QCOMPARE(main->statusText(2), QString("File size : 0 KB"));
}

// Undo clears the modified state only as long as the document has not been saved in this window.
void TestMainWindow::undoingEverythingClearsModified()
{
    TfrmKestMain* main = makeWindow();
    main->OpenFileAtLine(file("u.r"), 0);
    TfrmEditor* doc = main->activeDocument();
    QTest::keyClicks(doc->synEditor(), "ab");
    QVERIFY(doc->isModified());
    // Two letters were typed, so two undos are sent; hasUndo() then confirms that nothing is left
    // to take back.
    QTest::keyClick(doc->synEditor(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(doc->synEditor(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!doc->synEditor()->hasUndo());
    QVERIFY(!doc->isModified());
    QCOMPARE(main->tabs()->tabText(0), QString("u.r"));
    // After a save in this window the same undo keeps the document modified.
    QTest::keyClicks(doc->synEditor(), "c");
    QVERIFY(doc->Save());
    main->settings().app.UndoAfterSave = true;
    QTest::keyClicks(doc->synEditor(), "d");
    QTest::keyClick(doc->synEditor(), Qt::Key_Z, Qt::ControlModifier);
    // Undoing "d" brings the text back to what was just saved, yet the document still counts as
    // modified.
    QVERIFY(doc->isModified());
}

// The chosen type adds its extension only to a name that has none: with type 1 "model" becomes
// "model.r" while "model.txt" stays. Index 0 means the type was left alone, and nothing is added.
void TestMainWindow::saveAsNaming_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("saved");
    QTest::newRow("R type, no extension") << "model" << 1 << "model.r";
    QTest::newRow("R type, other extension") << "model.txt" << 1 << "model.txt";
    QTest::newRow("type not changed") << "model" << 0 << "model";
    QTest::newRow("all files") << "model" << 4 << "model.temp";
    QTest::newRow("C++ type") << "main" << 6 << "main.cpp";
    QTest::newRow("XML type") << "data" << 18 << "data.xml";
}

void TestMainWindow::saveAsNaming()
{
    QFETCH(QString, chosen);
    QFETCH(int, filterIndex);
    QFETCH(QString, saved);
    TfrmKestMain* main = makeWindow();
    main->newDocument();
    const QString folder = m_work->path();
    // Takes the place of the save dialog and returns the chosen path together with the number of
    // the file type.
    main->setSaveDialogHook([&](const QString&, const QString&) {
        return std::pair<QString, int>(folder + '/' + chosen, filterIndex);
    });
    TfrmEditor* doc = main->activeDocument();
    QVERIFY(doc->Save()); // an untitled document goes through Save As
    QCOMPARE(doc->DocumentName, folder + '/' + saved);
    QVERIFY(QFile::exists(folder + '/' + saved));
    QCOMPARE(main->tabs()->tabText(0), saved);
    // Has to be empty again after the save, so that this type's extension is not there for a later
    // one.
    QVERIFY(main->DefaultSaveExtension.isEmpty());
    QCOMPARE(main->recentFiles().entries().value(0), folder + '/' + saved);
}

// Looks only at the name the dialog is offered. The hook returns an empty path, which cancels, so
// the document keeps its name for the second attempt.
void TestMainWindow::removeExtensionsProposesName()
{
    TfrmKestMain* main = makeWindow();
    const QString path = file("b.r");
    main->OpenFileAtLine(path, 0);
    QString proposed;
    main->setSaveDialogHook([&](const QString&, const QString& name) {
        proposed = name;
        return std::pair<QString, int>(QString(), 0);
    });
    main->activeDocument()->SaveAs();
    QCOMPARE(proposed, path);
    main->settings().app.RemoveExtentions = true;
    main->activeDocument()->SaveAs();
    // With the option on, "b.r" is proposed as "b", still with its folder.
    QCOMPARE(proposed, m_work->filePath("b"));
}

void TestMainWindow::overwriteQuestion()
{
    TfrmKestMain* main = makeWindow();
    const QString existing = file("old.r", "old\n");
    main->newDocument();
    // Returns the existing file each time, so both attempts end in the overwrite question.
    main->setSaveDialogHook([&](const QString&, const QString&) { return std::pair<QString, int>(existing, 0); });
    Answers answers;
    answers.queue = {QMessageBox::Cancel};
    QVERIFY(!main->activeDocument()->SaveAs());
    QCOMPARE(answers.seen.value(0), existing + "\r\rOk to overwrite this file?");
    // After Cancel both sides must be untouched: the file keeps its text and the document its
    // untitled name.
    QCOMPARE(readFile(existing), QByteArray("old\n"));
    QVERIFY(main->activeDocument()->DocumentName.startsWith("Untitled"));
    answers.queue = {QMessageBox::Yes};
    QVERIFY(main->activeDocument()->SaveAs());
    // The new document has no text, so a confirmed overwrite leaves an empty file.
    QCOMPARE(readFile(existing), QByteArray());
}

// The document takes its read-only state when it is opened. An attribute set on the file later
// does not block Save, which makes the file writable again and writes it.
void TestMainWindow::saveClearsReadOnlyAttribute()
{
    TfrmKestMain* main = makeWindow();
    const QString path = file("ro.r");
    main->OpenFileAtLine(path, 0);
    // Done after opening on purpose; set earlier, the document would have opened read-only.
    QFile::setPermissions(path, QFile::ReadOwner);
    TfrmEditor* doc = main->activeDocument();
    QVERIFY(!doc->isReadOnly()); // the window was opened while the file was writable
    QTest::keyClicks(doc->synEditor(), "z");
    QVERIFY(doc->Save());
    QVERIFY(QFileInfo(path).permissions() & QFile::WriteOwner);
    QCOMPARE(readFile(path), QByteArray("zx <- 1\n"));
}

// A save that fails must return false, report the error and leave the document modified, star
// included, so that the text is not taken for saved.
void TestMainWindow::failedSaveKeepsModified()
{
    TfrmKestMain* main = makeWindow();
    // A folder of its own inside the work folder, so it can be removed while the document is open.
    const QString folder = m_work->filePath("gone");
    QDir().mkpath(folder);
    const QString target = folder + "/x.r";
    writeFile(target, "a\n");
    main->OpenFileAtLine(target, 0);
    TfrmEditor* doc = main->activeDocument();
    QTest::keyClicks(doc->synEditor(), "b");
    QDir(folder).removeRecursively(); // the folder vanished: nothing can be written there
    Answers answers;
    // No answer is queued, so the error box gets the default Cancel and its text is kept for the
    // next check.
    QVERIFY(!doc->Save());
    QVERIFY(answers.seen.value(0).startsWith("Error : "));
    QVERIFY(doc->isModified());
    QCOMPARE(main->tabs()->tabText(0), QString("x.r*"));
}

// Fills a small file system until the new text no longer fits, then checks that the old file
// survives the failed save whole.
void TestMainWindow::saveOnFullDiskSaysSo()
{
    using namespace kest::testsupport;
    const QString disk = m_work->filePath("disk");
    QVERIFY(QDir().mkdir(disk));
    // Stays mounted only while this object lives, so it is kept to the end of the test.
    const SmallFileSystem fileSystem(disk);
    if (!fileSystem.mounted())
        QSKIP("mounting a small file system needs root");
    const QString path = disk + "/x.r";
    writeFile(path, "a <- 1\n");
    TfrmKestMain* main = makeWindow();
    main->OpenFileAtLine(path, 0);
    TfrmEditor* doc = main->activeDocument();
    // Two pages of text. The old file holds one page and the filler takes all but two, which
    // leaves one page free for a text that needs two.
    doc->synEditor()->setBytes(QByteArray(2 * SmallFileSystem::PageSize, 'b'));
    // The text was set by the program and not typed, so the test marks the document itself.
    doc->MarkModified();
    // The rest of the disk but one page is taken: the new text cannot all go on it.
    writeFile(disk + "/filler", QByteArray((SmallFileSystem::Pages - 2) * SmallFileSystem::PageSize, 'f'));
    Answers answers;
    QVERIFY(!doc->Save());
    QCOMPARE(answers.seen, QStringList("Error : Cannot write file \"" + path + "\". No space left on device"));
    // The file must not have been cut short or emptied before the write was known to succeed.
    QCOMPARE(readFile(path), QByteArray("a <- 1\n"));
    QVERIFY(doc->isModified());
}

// Goes through three states: opened read-only, made writable, and modified but read-only again.
void TestMainWindow::readOnlyFileAndToggle()
{
    TfrmKestMain* main = makeWindow();
    const QString path = file("locked.r");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    main->OpenFileAtLine(path, 0);
    TfrmEditor* doc = main->activeDocument();
    QVERIFY(doc->isReadOnly());
    // A read-only document has its name in angle brackets on the tab, instead of a star.
    QCOMPARE(main->tabs()->tabText(0), QString("<locked.r>"));
    QCOMPARE(main->statusText(1), QString("Read only"));
    QVERIFY(main->action("ToggleReadOnly")->isChecked());
    // Closing works while it is not modified; toggling makes it writable and modified.
    main->action("ToggleReadOnly")->trigger();
    QVERIFY(!doc->isReadOnly());
    // The switch to writable counts as a change even though no text was touched.
    QVERIFY(doc->isModified());
    QCOMPARE(main->tabs()->tabText(0), QString("locked.r*"));
    QCOMPARE(main->statusText(1), QString("Normal mode"));
    // Modified and read-only again: closing is refused and Save shows its warning.
    main->action("ToggleReadOnly")->trigger();
    Answers answers;
    // Asked directly for its answer, without closing the window. The document can be neither saved
    // as it is nor dropped silently, so it says no.
    QVERIFY(!doc->CloseQuery());
    QVERIFY(answers.seen.value(0).contains("This file was changed and posteriorly set as read only!"));
}

// An unmodified document is reloaded without a word; a modified one asks, and only Yes gives up
// the changes.
void TestMainWindow::reloadAsksOnlyWhenModified()
{
    TfrmKestMain* main = makeWindow();
    const QString path = file("r.r", "one\ntwo\n");
    main->OpenFileAtLine(path, 2);
    TfrmEditor* doc = main->activeDocument();
    Answers answers;
    // The same number of lines but other text, so the check shows both that the file was read
    // again and that the caret kept its line.
    writeFile(path, "ONE\nTWO\n");
    doc->Reload();
    QVERIFY(answers.seen.isEmpty());
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("ONE\nTWO\n"));
    QCOMPARE(doc->synEditor()->caretLine(), 2);
    QTest::keyClicks(doc->synEditor(), "x");
    answers.queue = {QMessageBox::No};
    doc->Reload();
    QCOMPARE(answers.seen.value(0), doc->DocumentName + "\r\rIf you reload this file, you will loose all changes.\rDo you want to reload the file?");
    // After No the typed letter is still there, and with it the modified state.
    QVERIFY(doc->isModified());
    answers.queue = {QMessageBox::Yes};
    doc->Reload();
    QVERIFY(!doc->isModified());
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("ONE\nTWO\n"));
}

// An untitled window that was set read-only is given to the next file opened. The file must arrive
// whole and bring its own read-only state with it.
void TestMainWindow::readOnlyUntitledWindowTakesTheFile()
{
    TfrmKestMain* main = makeWindow();
    main->newDocument();
    main->action("ToggleReadOnly")->trigger();
    QVERIFY(main->activeDocument()->isReadOnly());
    const QByteArray bytes = "x <- c(1, 2)\ny <- x * 2\n";
    const QString path = file("kept.r", bytes);
    main->OpenFileAtLine(path, 0);
    TfrmEditor* doc = main->activeDocument();
    QCOMPARE(doc->DocumentName, path);
    QCOMPARE(doc->synEditor()->bytes(), bytes);
    // The file is writable: the window's own read-only state went with its untitled document.
    QVERIFY(!doc->isReadOnly());
    QVERIFY(!main->action("ToggleReadOnly")->isChecked());
    QCOMPARE(main->tabs()->tabText(main->tabs()->currentIndex()), QString("kept.r"));
    QTest::keyClicks(doc->synEditor(), "z");
    QVERIFY(doc->Save());
    // Typing and saving prove that the editor itself was unlocked, not just the flag and the
    // button.
    QCOMPARE(readFile(path), "z" + bytes);
}

// A document that refuses typing must still accept new text from its file, and stay read-only and
// unmodified afterwards.
void TestMainWindow::readOnlyDocumentReloads()
{
    TfrmKestMain* main = makeWindow();
    const QString path = file("ro.r", "old\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    main->OpenFileAtLine(path, 0);
    TfrmEditor* doc = main->activeDocument();
    QVERIFY(doc->isReadOnly());
    // Write permission is lent only for changing the file. It is taken away again before the
    // reload, which therefore finds a read-only file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(path, "new\ntext\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    Answers answers;
    doc->Reload();
    QCOMPARE(answers.seen, QStringList());
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("new\ntext\n"));
    QVERIFY(doc->isReadOnly());
    QVERIFY(!doc->isModified());
    // The two lines of the new text are counted; the line break at the end does not start a third.
    QCOMPARE(main->statusText(0), QString("Lin 1/2: Col 1 "));
}

// Six kinds of refusal, each once in an empty frame and once with an untitled window that the file
// could have taken over. A relative name is looked up in the work folder and an absolute one is
// used as it is.
void TestMainWindow::unreadableFileOpensNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asUser"); // the refusal comes from permissions root would pass
    QTest::addColumn<bool>("untitledFirst"); // an unmodified untitled window the file would reuse
    for (const bool untitled : {false, true}) {
        const QString where = untitled ? ", untitled window" : "";
        QTest::newRow(qPrintable("no read permission" + where)) << "secret.r" << true << untitled;
        QTest::newRow(qPrintable("folder cannot be entered" + where)) << "shut/a.r" << true << untitled;
        // Only a marker: the test replaces it by a path whose reading fails, or skips the row.
        QTest::newRow(qPrintable("read fails on the way" + where)) << "failing" << false << untitled;
        QTest::newRow(qPrintable("named pipe" + where)) << "pipe.r" << false << untitled;
        QTest::newRow(qPrintable("endless device" + where)) << "/dev/zero" << false << untitled;
        QTest::newRow(qPrintable("folder" + where)) << "shut" << false << untitled;
    }
}

// Builds every obstacle for each row, opens the one the row names, and expects one message and no
// trace in documents, tabs or the recent list.
void TestMainWindow::unreadableFileOpensNothing()
{
    using namespace kest::testsupport;
    QFETCH(QString, name);
    QFETCH(bool, asUser);
    QFETCH(bool, untitledFirst);
    // A temporary folder is open to its owner alone. Others must be able to enter it, or every row
    // under the ordinary identity would fail at the folder and not at its own obstacle.
    QVERIFY(QFile::setPermissions(m_work->path(), AllRead | AllExecute | QFile::WriteOwner));
    file("secret.r", "s\n");
    QVERIFY(QFile::setPermissions(m_work->filePath("secret.r"), {}));
    QDir(m_work->path()).mkdir("shut");
    // Written before the folder loses its execute permission, without which no file in it can be
    // reached.
    file("shut/a.r", "a\n");
    QVERIFY(QFile::setPermissions(m_work->filePath("shut"), QFile::ReadOwner | QFile::WriteOwner));
    // Opening a pipe for reading normally waits for a writer, so a frame that tried it could hang
    // here.
    QCOMPARE(::mkfifo(QFile::encodeName(m_work->filePath("pipe.r")).constData(), 0600), 0);
    if (name == "failing") {
        name = fileWhoseReadFails();
        if (name.isEmpty())
            QSKIP("this kernel has no file whose read fails");
    }
    const QString path = name.startsWith('/') ? name : m_work->filePath(name);

    TfrmKestMain* main = makeWindow();
    if (untitledFirst)
        main->newDocument();
    Answers answers;
    {
        // The ordinary identity is taken only for the opening itself. It ends with this block, so
        // that building the window before and checking and tidying up after run with the test's
        // own rights.
        std::optional<UnprivilegedFiles> user;
        if (asUser) {
            user.emplace();
            if (!user->active())
                QSKIP("running as root without the right to take an ordinary file-system identity");
        }
        main->OpenFileAtLine(path, 0);
    }
    // Makes the folder usable again so that the temporary folder can be removed with its contents.
    QFile::setPermissions(m_work->filePath("shut"), AllRead | AllExecute | QFile::WriteOwner);
    QCOMPARE(main->documents().size(), untitledFirst ? 1 : 0);
    QCOMPARE(main->tabs()->count(), untitledFirst ? 1 : 0);
    // The untitled window must not have been renamed or filled by the failed attempt.
    if (untitledFirst) {
        QCOMPARE(main->activeDocument()->DocumentName, QString("Untitled1"));
        QCOMPARE(main->tabs()->tabText(0), QString("Untitled1"));
        QCOMPARE(main->activeDocument()->synEditor()->bytes(), QByteArray());
    }
    QVERIFY(!main->recentFiles().entries().contains(path));
    QCOMPARE(answers.seen.size(), 1);
    // Only the beginning is compared, as the reason that follows differs from row to row.
    QVERIFY2(answers.seen[0].startsWith("Cannot open file \"" + path + "\"."), qPrintable(answers.seen[0]));
}

void TestMainWindow::pipeRefusedOnEveryWayIn()
{
    // The command line and a second start hand over entries, a drop and the recent list give
    // paths: all meet the same refusal, and nothing waits for a writer of the pipe.
    TfrmKestMain* main = makeWindow();
    const QString pipe = file("pipe.r"); // a file when it was last open, a pipe now
    // Added while the path is still a plain file, so the list holds an entry that has since turned
    // into a pipe.
    main->AddRecentFile(pipe);
    QVERIFY(QFile::remove(pipe));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QStringList entries;
    // Gives the entry in the form the start-up code makes of an argument, so the test does not
    // build that form itself.
    ParseCommandLine({pipe}, m_work->path(), entries);
    QCOMPARE(entries.size(), 1);
    Answers answers;
    main->openStartupEntry(entries[0]);
    main->openDroppedUrls({QUrl::fromLocalFile(pipe)});
    QMenu* recent = main->findChild<QMenu*>("menRecentFiles");
    QVERIFY(recent && !recent->actions().isEmpty());
    recent->actions()[0]->trigger();
    QCOMPARE(main->documents().size(), 0);
    const QString refusal = "Cannot open file \"" + pipe + "\". It is a named pipe, not a regular file.";
    // One refusal for each way in, the start-up entry, the drop and the recent list, all with the
    // same words.
    QCOMPARE(answers.seen, QStringList(3, refusal));
}

// In a folder that takes no new files, a save by way of a second file beside the old one cannot
// work. The file open to all must still be saved, and the one closed to others must be refused
// without damage.
void TestMainWindow::saveInFolderThatRefusesNewFiles()
{
    using namespace kest::testsupport;
    TfrmKestMain* main = makeWindow();
    const QString folder = m_work->filePath("shared");
    QDir().mkpath(folder);
    const QString writable = folder + "/open.r", locked = folder + "/locked.r";
    writeFile(writable, "a\n");
    writeFile(locked, "b\n");
    QVERIFY(QFile::setPermissions(writable, AllRead | AllWrite));
    QVERIFY(QFile::setPermissions(locked, AllRead | QFile::WriteOwner)); // the owner's, not ours
    // Lets the ordinary identity pass through the temporary folder, which is otherwise its owner's
    // alone.
    QVERIFY(QFile::setPermissions(m_work->path(), AllRead | AllExecute | QFile::WriteOwner));
    // Set after both files are written, since nothing new can be made in the folder from here on
    // by an ordinary user.
    QVERIFY(QFile::setPermissions(folder, AllRead | AllExecute));
    main->OpenFileAtLine(writable, 0);
    TfrmEditor* open = main->activeDocument();
    QTest::keyClicks(open->synEditor(), "z");
    main->OpenFileAtLine(locked, 0);
    TfrmEditor* refused = main->activeDocument();
    QTest::keyClicks(refused->synEditor(), "y");
    Answers answers;
    // Each starts with the value the test does not expect, so neither check can pass without its
    // save having run.
    bool savedOpen = false, savedLocked = true;
    {
        // Covers the two saves only; the results are checked after the block, under the test's own
        // identity again.
        KEST_UNPRIVILEGED_FILES(user);
        savedOpen = open->Save();
        savedLocked = refused->Save();
    }
    // Gives the owner write permission back, which removing the files needs.
    QFile::setPermissions(folder, AllRead | AllExecute | QFile::WriteOwner);
    QVERIFY(savedOpen);
    QCOMPARE(readFile(writable), QByteArray("za\n"));
    QVERIFY(!open->isModified());
    QVERIFY(!savedLocked);
    QCOMPARE(answers.seen, QStringList{"Error : Cannot write file \"" + locked + "\". Permission denied"});
    QCOMPARE(readFile(locked), QByteArray("b\n"));
    QVERIFY(refused->isModified());
    // Exactly the two files remain: neither save may leave a temporary one behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"locked.r", "open.r"}));
}

// A file is recognised as open by the file it names and not by the spelling of its path. Opening
// it again only brings its window forward, and unsaved text stays.
void TestMainWindow::openingAnOpenFileActivatesIt()
{
    TfrmKestMain* main = makeWindow();
    const QString a = file("a.r", "a\n"), b = file("b.r");
    main->OpenFileAtLine(a, 0);
    QTest::keyClicks(main->activeDocument()->synEditor(), "edit");
    main->OpenFileAtLine(b, 0);
    // Makes the file differ from the window, so that a reload would show in the text.
    writeFile(a, "changed on disk\n");
    main->OpenFileAtLine(m_work->path() + "/./a.r", 0); // another spelling of the same file
    QCOMPARE(main->documents().size(), 2);
    QCOMPARE(main->activeDocument()->DocumentName, a);
    QCOMPARE(main->activeDocument()->synEditor()->bytes(), QByteArray("edita\n")); // not reloaded
    QCOMPARE(main->tabs()->currentIndex(), 0);
    // Opening it again also moves the file back to the top of the recent list.
    QCOMPARE(main->recentFiles().entries().value(0), a);
    // A path that differs only in letter case names another file here.
    const QString upper = file("A.r", "A\n");
    main->OpenFileAtLine(upper, 0);
    QCOMPARE(main->documents().size(), 3);
}

// Only an untouched untitled window gives way to a file. The counts tell the story: "one.r" takes
// over the first window, the typed one stays beside "two.r" for three, and "new.r" and "three.r"
// each add another.
void TestMainWindow::untitledWindowIsReused()
{
    TfrmKestMain* main = makeWindow();
    main->newDocument();
    main->OpenFileAtLine(file("one.r"), 0);
    QCOMPARE(main->documents().size(), 1);
    QCOMPARE(main->tabs()->tabText(0), QString("one.r"));
    main->newDocument();
    QTest::keyClicks(main->activeDocument()->synEditor(), "typed");
    main->OpenFileAtLine(file("two.r"), 0);
    QCOMPARE(main->documents().size(), 3);
    // A file named but not yet on disk is not an untitled window either.
    main->OpenFileAtLine(m_work->filePath("new.r"), 0);
    // A path without a file opens as an empty document under that name, which is why it must not
    // be taken for a free window.
    QCOMPARE(main->activeDocument()->synEditor()->bytes(), QByteArray());
    main->OpenFileAtLine(file("three.r"), 0);
    QCOMPARE(main->documents().size(), 5);
}

void TestMainWindow::lineArgumentMovesCaret()
{
    TfrmKestMain* main = makeWindow();
    QByteArray text;
    for (int i = 1; i <= 30; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    // The form of a start-up entry with a line number: the path in quotes, a comma and the line,
    // here 25 of 30.
    main->openStartupEntry("\"" + file("model.r", text) + "\",25");
    QCOMPARE(main->activeDocument()->synEditor()->caretLine(), 25);
    QCOMPARE(main->activeDocument()->synEditor()->caretColumn(), 1);
    QCOMPARE(main->statusText(0), QString("Lin 25/30: Col 1 ")); // the final line break starts no line
}

// After the last document closes, the status panels are empty and the commands that need a
// document are off.
void TestMainWindow::lastDocumentClosedResetsCommands()
{
    TfrmKestMain* main = makeWindow();
    main->OpenFileAtLine(file("a.r"), 0);
    // Shows that the command and the status text were on with a document; otherwise the later
    // checks would prove nothing.
    QVERIFY(main->action("tbReload")->isEnabled());
    QVERIFY(!main->statusText(0).isEmpty());
    main->closeAll();
    for (int panel : {0, 1, 2})
        QVERIFY(main->statusText(panel).isEmpty());
    for (const char* name : {"tbReload", "tbFind", "tbSave", "actSaveAll", "actCloseAll", "ToggleReadOnly", "actSplitWindowVert"})
        QVERIFY2(!main->action(name)->isEnabled(), name);
    main->newDocument();
    // The document window that opens in the emptied frame must come up maximised. Its activation
    // may take a turn of the event loop, hence the polling.
    QTRY_VERIFY(main->mdiArea()->activeSubWindow() && main->mdiArea()->activeSubWindow()->isMaximized());
}

// The third document is active at index 2, so one step forward wraps to 0 and one step back wraps
// to 2 again.
void TestMainWindow::tabsStepAndWrap()
{
    TfrmKestMain* main = makeWindow();
    for (int i = 0; i < 3; ++i)
        main->newDocument();
    main->stepTab(+1);
    QCOMPARE(main->tabs()->currentIndex(), 0);
    QCOMPARE(main->activeDocument()->DocumentName, QString("Untitled1"));
    main->stepTab(-1);
    QCOMPARE(main->tabs()->currentIndex(), 2);
    QCOMPARE(main->activeDocument()->DocumentName, QString("Untitled3"));
    // Moving a tab changes the tab order only.
    main->tabs()->moveTab(2, 0);
    // The tab takes its document with it, so looking up a document by tab index still gives the
    // right one.
    QCOMPARE(main->tabs()->document(0)->DocumentName, QString("Untitled3"));
    QCOMPARE(main->documents().size(), 3);
}

// One changed file and one changed untitled document: the first is saved where it is, the second
// asks for a name.
void TestMainWindow::saveAllNamesUntitled()
{
    TfrmKestMain* main = makeWindow();
    const QString saved = file("s.r");
    main->OpenFileAtLine(saved, 0);
    QTest::keyClicks(main->activeDocument()->synEditor(), "1");
    main->newDocument();
    QTest::keyClicks(main->activeDocument()->synEditor(), "2");
    // Counts the dialogs. One is right; a second would mean that the named file had asked as well.
    int asked = 0;
    const QString target = m_work->filePath("named.r");
    main->setSaveDialogHook([&](const QString&, const QString&) {
        ++asked;
        return std::pair<QString, int>(target, 0);
    });
    main->saveAll();
    QCOMPARE(asked, 1);
    QCOMPARE(readFile(saved), QByteArray("1x <- 1\n"));
    QCOMPARE(readFile(target), QByteArray("2"));
    QVERIFY(!main->action("actSaveAll")->isEnabled());
    // The document that was active before is still the active one.
    QCOMPARE(main->tabs()->currentIndex(), 1);
}

// Settings are written only when the window really closes. A close that is cancelled must leave
// the window, the document and the disk as they were.
void TestMainWindow::closeCancelWritesNoSettings()
{
    TfrmKestMain* main = makeWindow();
    main->newDocument();
    QTest::keyClicks(main->activeDocument()->synEditor(), "unsaved");
    QVERIFY(m_store->finishBackgroundWrite()); // the start-up rewrite runs beside the start
    // Removed after the background write has finished, or that write could bring the file back and
    // spoil the check below.
    QFile::remove(m_store->iniPath());
    Answers answers;
    answers.queue = {QMessageBox::Cancel};
    QVERIFY(!main->close());
    QCOMPARE(answers.seen.value(0), QString("Untitled1\r\rSave changes?"));
    QVERIFY(main->isVisible());
    QCOMPARE(main->documents().size(), 1);
    QVERIFY(!QFile::exists(m_store->iniPath()));
    answers.queue = {QMessageBox::No};
    QVERIFY(main->close());
    // Answering No drops the text but lets the window close, and with that the settings file
    // appears.
    QVERIFY(QFile::exists(m_store->iniPath()));
}

// Puts values in the file before the window exists and checks what became of them: WindowState 2
// starts maximised, TabPos 1 puts the tabs on top, and a ToolsWidth of 40 is raised to 100.
void TestMainWindow::settingsAppliedAtStart()
{
    QDir().mkpath(m_store->folder());
    writeFile(m_store->iniPath(), "[Form Position]\nWindowState=2\nWidth=300\n[App Settings]\nTabPos=1\nToolsWidth=40\n"
                                  "ShowLineNumbers=1\n[Obsolete]\nk=v\n");
    TfrmKestMain* main = makeWindow();
    QVERIFY(main->windowState() & Qt::WindowMaximized);
    QVERIFY(main->action("actTabsTop")->isChecked());
    QCOMPARE(main->tabs()->shape(), QTabBar::RoundedNorth);
    QCOMPARE(main->settings().app.ToolsWidth, 100);
    QVERIFY(main->action("actShowLineNumbers")->isChecked());
    main->newDocument();
    EditorView* view = main->activeDocument()->synEditor();
    QVERIFY(view->marginWidth(0) > 0); // the number margin itself, not only the gutter
    main->action("actShowLineNumbers")->trigger();
    // The command reaches the editor that is already open, not just the next one.
    QCOMPARE(view->marginWidth(0), 0);
    // The file may be read only after this, as the start-up rewrite could still be under way.
    QVERIFY(m_store->finishBackgroundWrite());
    IniFile ini(m_store->iniPath());
    QVERIFY(ini.load());
    QVERIFY(!ini.hasSection("Obsolete")); // the start-up rewrite dropped it
    QCOMPARE(ini.readInteger("App Settings", "TabPos", 0), 1);
}

namespace {
// Finds a syntax menu entry by its text among the actions named SynItem and a number. Callers use
// the result without a check, so the name must be one the menu has.
QAction* setItem(TfrmKestMain* main, const QString& name)
{
    for (QAction* item : main->findChildren<QAction*>(QRegularExpression("^SynItem\\d+$")))
        if (item->text() == name)
            return item;
    return nullptr;
}
} // namespace

// The highlighter, the box and the menu must agree for the active document, whichever of them set
// the syntax.
void TestMainWindow::highlighterFollowsFileAndChoice()
{
    TfrmKestMain* main = makeWindow();
    // The capital extension is deliberate: it must lead to R just as ".r" does.
    main->OpenFileAtLine(file("model.R"), 0);
    TfrmEditor* r = main->activeDocument();
    QCOMPARE(main->syntaxBox()->currentText(), QString("R"));
    QVERIFY(setItem(main, "R")->isChecked());
    QCOMPARE(main->highlighters().assignedIndex(r->synEditor()), main->highlighters().indexOf("R"));

    // A choice by hand sticks to its tab; a tab without one follows its file again.
    main->syntaxBox()->setCurrentText("Java");
    // Setting the text in code does not emit activated(), which Qt keeps for a choice by the user,
    // so the test sends it itself.
    emit main->syntaxBox()->activated(main->syntaxBox()->currentIndex());
    QCOMPARE(main->highlighters().assignedIndex(r->synEditor()), main->highlighters().indexOf("Java"));
    main->OpenFileAtLine(file("page.html", "<html>\n"), 0);
    QCOMPARE(main->syntaxBox()->currentText(), QString("HTML"));
    // Back to the R file, whose tab must still have the Java chosen by hand and not the syntax of
    // its extension.
    main->stepTab(-1);
    QCOMPARE(main->activeDocument(), r);
    QCOMPARE(main->syntaxBox()->currentText(), QString("Java"));
    QVERIFY(setItem(main, "Java")->isChecked());

    // A new document is sniffed: "General", until its first lines say otherwise.
    main->newDocument();
    QCOMPARE(main->syntaxBox()->currentText(), QString("General"));
}

// With no document open the two controls have only each other to follow: first the menu sets the
// box, then the box sets the menu.
void TestMainWindow::syntaxMenuAndBoxFollowEachOtherWithoutDocument()
{
    TfrmKestMain* main = makeWindow();
    setItem(main, "Java")->trigger();
    QCOMPARE(main->syntaxBox()->currentText(), QString("Java"));
    main->syntaxBox()->setCurrentText("SQL");
    emit main->syntaxBox()->activated(main->syntaxBox()->currentIndex());
    QVERIFY(setItem(main, "SQL")->isChecked());
    // The chosen entry is both checked and bold, and the one before it has to lose its bold face.
    QVERIFY(setItem(main, "SQL")->font().bold());
    QVERIFY(!setItem(main, "Java")->font().bold());
    QVERIFY(main->documents().isEmpty());
}

// Five files of different kinds: the first type lists two of them and "All files" lists all five.
void TestMainWindow::toolPanelListsByFileType()
{
    TfrmKestMain* main = makeWindow();
    for (const char* name : {"a.r", "b.q", "c.txt", "d.c", "e.xyz"})
        file(name);
    ToolPanel* panel = main->toolPanel();
    panel->fileTypeBox()->setCurrentIndex(0); // R and S files
    panel->setFolder(m_work->path());
    QStringList listed;
    for (int i = 0; i < panel->fileList()->count(); ++i)
        listed << panel->fileList()->item(i)->text();
    QCOMPARE(listed, QStringList({"a.r", "b.q"}));
    panel->fileTypeBox()->setCurrentIndex(3); // All files
    QCOMPARE(panel->fileList()->count(), 5);

    // A double click opens a recognised file and refuses an unknown type.
    Answers answers;
    // Gives null when the list has no such entry, so the type shown must include the file; "All
    // files" is still set here.
    auto itemNamed = [&](const QString& name) {
        return panel->fileList()->findItems(name, Qt::MatchExactly).value(0);
    };
    // Sends the list's own signal in place of a real double click.
    emit panel->fileList()->itemDoubleClicked(itemNamed("d.c"));
    QCOMPARE(main->activeDocument()->DocumentName, m_work->filePath("d.c"));
    emit panel->fileList()->itemDoubleClicked(itemNamed("e.xyz"));
    QCOMPARE(answers.seen.value(0), m_work->filePath("e.xyz") + "\r\rKest-R does not recognize the filetype!");
    // Still only "d.c" is open; the unknown type added no document.
    QCOMPARE(main->documents().size(), 1);
}

// Changes side and visibility, closes, and starts a second window over the same store, which has
// to find both in the file.
void TestMainWindow::toolPanelSideAndVisibilitySurviveRestart()
{
    TfrmKestMain* main = makeWindow();
    main->action("actToolsRight")->trigger();
    main->action("actToolsVisible")->trigger();
    QVERIFY(!main->toolPanel()->isVisible());
    // Closing is what writes the settings; deleting the window alone is not relied on.
    QVERIFY(main->close());
    // Deleted by hand, as makeWindow() overwrites the pointer without looking at the old window.
    delete m_main;
    main = makeWindow();
    QVERIFY(main->action("actToolsRight")->isChecked());
    QVERIFY(!main->action("actToolsVisible")->isChecked());
    QVERIFY(!main->toolPanel()->isVisible());
    // The right side is stored as 4.
    QCOMPARE(main->settings().app.ToolsPos, 4);
}

// Builds its windows by hand, as makeWindow() would set StartupDone and so suppress the blank
// document this test waits for.
void TestMainWindow::blankFileOnlyWithoutStartupFiles()
{
    // m_syn is shared by the whole class, and earlier tests have left the flag set.
    m_syn.StartupDone = false;
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_main->show();
    // The blank document comes only after the window is shown, so the test polls for it.
    QTRY_COMPARE(m_main->documents().size(), 1);
    QCOMPARE(m_main->activeDocument()->DocumentName, QString("Untitled1"));
    QVERIFY(m_syn.StartupDone);
    // A start with files (StartupDone already set) gets none.
    delete m_main;
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_main->show();
    // That something does not happen cannot be polled for, so the test allows a fixed time in
    // which a blank document could still appear.
    QTest::qWait(400);
    QCOMPARE(m_main->documents().size(), 0);
}

void TestMainWindow::droppedFilesOpenFoldersDoNot()
{
    // A folder and a missing file are dropped among two real files. Both must be passed over
    // without stopping the rest, and the last file opened is the active one.
    TfrmKestMain* main = makeWindow();
    const QString a = file("a.r"), b = file("b.txt");
    // The folder is named like an R file, so its extension cannot be what keeps it out.
    QDir().mkpath(m_work->filePath("folder.r"));
    main->openDroppedUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(m_work->filePath("folder.r")),
                           QUrl::fromLocalFile(b), QUrl::fromLocalFile(m_work->filePath("gone.r"))});
    QCOMPARE(main->documents().size(), 2);
    QCOMPARE(main->documents()[0]->DocumentName, a);
    QCOMPARE(main->activeDocument()->DocumentName, b);
}

void TestMainWindow::destroyedFrameHearsNothingFromItsWindows()
{
    // The document windows go after the frame's own parts: their going must not reach it (in a
    // Debug build Qt stops the program on a call into the half-destroyed frame).
    TfrmKestMain* main = makeWindow();
    main->OpenFileAtLine(file("a.r"), 0);
    int changes = 0;
    // Connected after the file is open, so only changes during the deletion are counted.
    connect(main, &TfrmKestMain::activeDocumentChanged, this, [&changes] { ++changes; });
    // Cleared first, so that cleanup() does not touch the window deleted on the next line.
    m_main = nullptr;
    delete main;
    QCOMPARE(changes, 0);
}

// Follows the menu of two document windows through the look being switched on and off, then checks
// that both windows use the same icon data.
void TestMainWindow::documentWindowsShareIconsAndTheirMenusTakeTheLookWhenShown()
{
    TfrmKestMain* main = makeWindow();
    main->OpenFileAtLine(file("a.R"), 0);
    main->OpenFileAtLine(file("b.R"), 0);
    const QList<QMdiSubWindow*> windows = main->findChild<QMdiArea*>()->subWindowList();
    QCOMPARE(windows.size(), 2);
    QMenu* first = windows[0]->systemMenu();
    QMenu* second = windows[1]->systemMenu();
    // The sheet of the first main menu serves as the measure for the document menus.
    const QString flatSheet = main->menuBar()->actions().first()->menu()->styleSheet();
    // A precondition: with the look off or the sheet empty, the comparisons below could not tell
    // anything apart.
    QVERIFY(main->settings().app.Appearance && !flatSheet.isEmpty());

    // No sheet until the menu shows; then the main menus' one, laid out with it.
    QVERIFY(first->styleSheet().isEmpty());
    const auto showAndHide = [](QMenu* menu) {
        menu->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // A sheet applied after the layout would leave the menu in its old size, different from
        // the one it now asks for.
        QCOMPARE(menu->size(), menu->sizeHint());
        menu->hide();
    };
    showAndHide(first);
    QCOMPARE(first->styleSheet(), flatSheet);
    // Only the menu that was shown has taken the sheet; the other waits for its own turn.
    QVERIFY(second->styleSheet().isEmpty());
    // The option switched off: the next show has the style's own look.
    main->settings().app.Appearance = false;
    main->applyMenuLook();
    QVERIFY(main->menuBar()->actions().first()->menu()->styleSheet().isEmpty());
    // A hidden menu keeps its old sheet until it is shown again, even after the main menus have
    // changed.
    QCOMPARE(first->styleSheet(), flatSheet);
    showAndHide(first);
    QVERIFY(first->styleSheet().isEmpty());

    // The same icons, not copies of them.
    QVERIFY(!windows[0]->windowIcon().isNull());
    // Copies that share their data have the same cache key, while an icon loaded a second time
    // gets a new one.
    QCOMPARE(windows[1]->windowIcon().cacheKey(), windows[0]->windowIcon().cacheKey());
    const QList<QAction*> items = first->actions();
    QCOMPARE(second->actions().size(), items.size());
    int icons = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(second->actions()[i]->icon().cacheKey(), items[i]->icon().cacheKey());
        // Null icons have equal keys too, so the loop proves nothing for them. At least one entry
        // must have a real icon.
        icons += !items[i]->icon().isNull();
    }
    QVERIFY(icons > 0);
}

// The path is given with backslashes from the install folder on and is turned into a real path
// below it. A missing file gives a warning with that full path.
void TestMainWindow::installFileOpensOrWarns()
{
    TfrmKestMain* main = makeWindow();
    const QString faq = installFolder() + "doc/English/Kest-R_FAQ.txt";
    QVERIFY2(QFile::exists(faq), qPrintable(faq));
    main->OpenInstallFile("\\doc\\English\\Kest-R_FAQ.txt");
    QCOMPARE(main->activeDocument()->DocumentName, faq);
    Answers answers;
    main->OpenInstallFile("\\doc\\English\\missing.txt");
    QCOMPARE(answers.seen.value(0), installFolder() + "doc/English/missing.txt\r\rThe file was not found.\rPlease, reinstall the program!");
}

// Tests the dialog without a frame: it is filled from one settings object and writes to another
// only when applyTo() is called.
void TestMainWindow::appOptionsDialogRules()
{
    KestSettings s;
    s.app.TriggerRPCP = "";
    s.app.RAsServer = false;
    TfrmAppOptions dialog(s, {});
    QVERIFY(!dialog.enableServer()->isChecked());
    // The delay can be set only while the server is enabled, and it has to follow the box at once.
    QVERIFY(!dialog.delaySlider()->isEnabled());
    dialog.enableServer()->setChecked(true);
    QVERIFY(dialog.delaySlider()->isEnabled());
    auto* trigger = dialog.findChild<QListWidget*>("lbTriggerRPCP");
    QVERIFY(trigger->selectedItems().isEmpty());
    KestSettings out = s;
    dialog.applyTo(out);
    // No selection must stay an empty trigger and not turn into the first entry of the list.
    QVERIFY(out.app.TriggerRPCP.isEmpty());
    trigger->setCurrentRow(1);
    dialog.applyTo(out);
    // Row 1 of the list, counted from 0, is Ctrl+Ins.
    QCOMPARE(out.app.TriggerRPCP, QString("Ctrl+Ins"));
    QVERIFY(out.app.RAsServer);
}

void TestMainWindow::appOptionsApplyToDocuments()
{
    TfrmKestMain* main = makeWindow();
    main->OpenFileAtLine(file("a.r"), 0);
    main->OpenFileAtLine(file("b.r"), 0);
    // The dialog blocks the test while it is open, so the answer is queued before the action is
    // triggered. The timer then fires inside the dialog's own event loop, edits it and ends it.
    auto answer = [](bool ok, std::function<void(TfrmAppOptions*)> edit) {
        QTimer::singleShot(0, [ok, edit] {
            auto* dialog = qobject_cast<TfrmAppOptions*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            edit(dialog);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    auto setWrap = [](TfrmAppOptions* d) { d->findChild<QCheckBox*>("cbWordWrap")->setChecked(true); };
    // Cancelled first: neither the command nor the open documents may take the ticked box over.
    answer(false, setWrap);
    main->action("actShowAppOptions")->trigger();
    QVERIFY(!main->action("actWordWrap")->isChecked());
    for (TfrmEditor* doc : main->documents())
        QCOMPARE(doc->synEditor()->wrapMode(), QsciScintilla::WrapNone);
    // The same edit, now accepted, must reach both open documents and not only the active one.
    answer(true, setWrap);
    main->action("actShowAppOptions")->trigger();
    QVERIFY(main->action("actWordWrap")->isChecked());
    for (TfrmEditor* doc : main->documents())
        QCOMPARE(doc->synEditor()->wrapMode(), QsciScintilla::WrapWord);
    // "Clear MRU" acts at once, even when the dialog is then cancelled.
    QCOMPARE(main->recentFiles().entries().size(), 2);
    // Clicks the button and then cancels, which must not bring the list back.
    answer(false, [](TfrmAppOptions* d) { d->findChild<QPushButton*>("bbtClearMRU")->click(); });
    main->action("actShowAppOptions")->trigger();
    QVERIFY(main->recentFiles().entries().isEmpty());
}

// The installed R's functions that the keyword lists lack (paste0, seq_len) are drawn as the
// second list's kind; the option turns them back into identifiers in the open documents at once.
void TestMainWindow::functionWordsColouredAndSwitchable()
{
    TfrmKestMain* main = makeWindow();
    const QByteArray text = "x <- paste0(seq_len(3), mean(y))\n";
    main->OpenFileAtLine(file("f.r", text), 0);
    EditorView* view = main->activeDocument()->synEditor();
    // Gives the kind of the first place where the word stands, from the style byte the editor
    // holds there. The view is captured by reference, so assigning another one makes the same
    // helper look at another document.
    auto styleOf = [&](const char* word) {
        return RTokenKind(view->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(text.indexOf(word))));
    };
    // Ticks or clears the option through the dialog itself, queued ahead of the blocking action,
    // and confirms that the setting arrived.
    auto setShown = [&](bool shown) {
        QTimer::singleShot(0, [shown] {
            auto* dialog = qobject_cast<TfrmAppOptions*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QCheckBox*>("cbShowRFunctionWords")->setChecked(shown);
            dialog->accept();
        });
        main->action("actShowAppOptions")->trigger();
        QCOMPARE(main->settings().app.ShowRFunctionWords, shown);
    };

    QVERIFY(main->settings().app.ShowRFunctionWords);
    // Polled, as the text need not be styled yet right after opening; once this word has its kind,
    // the others are compared directly.
    QTRY_COMPARE(styleOf("paste0"), RTokenKind::Reserved2);
    QCOMPARE(styleOf("seq_len"), RTokenKind::Reserved2);
    QCOMPARE(styleOf("mean"), RTokenKind::Reserved2);
    QCOMPARE(styleOf("x"), RTokenKind::Identifier);
    // Drawn in the second list's colour.
    QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(styleOf("paste0"))),
             view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(styleOf("mean"))));

    setShown(false);
    QCOMPARE(styleOf("paste0"), RTokenKind::Identifier);
    QCOMPARE(styleOf("seq_len"), RTokenKind::Identifier);
    // "mean" is in the keyword list itself, so the option does not affect it.
    QCOMPARE(styleOf("mean"), RTokenKind::Reserved2);
    // A document opened now is styled the same way.
    main->OpenFileAtLine(file("g.r", text), 0);
    view = main->activeDocument()->synEditor();
    QTRY_COMPARE(styleOf("mean"), RTokenKind::Reserved2);
    QCOMPARE(styleOf("paste0"), RTokenKind::Identifier);

    setShown(true);
    for (TfrmEditor* doc : main->documents()) {
        // Points styleOf() at this document; both hold the same text, so the word positions fit.
        view = doc->synEditor();
        QCOMPARE(styleOf("paste0"), RTokenKind::Reserved2);
        QCOMPARE(styleOf("seq_len"), RTokenKind::Reserved2);
    }
}

// Tests the dialog alone, with a list of two bindings that it changes directly.
void TestMainWindow::editorOptionsRules()
{
    KestSettings s;
    KeyBindingList keys = {{'A', 4, 0, 0, 199}, {'B', 4, 0, 0, 250}};
    TfrmEditorOptionsDialog dialog(s, keys);
    // Unreadable numbers fall back.
    dialog.findChildren<QLineEdit*>().value(0)->setText("abc"); // edge column
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->text() == "2")
            edit->setText("abc"); // tab width
    // The unreadable numbers are replaced only when applied: 80 for the edge column and 8 for the
    // tab width, not the 2 that stood there before.
    KestSettings out = s;
    dialog.applyTo(out);
    QCOMPARE(out.editor.RightEdge, 80);
    QCOMPARE(out.editor.TabWidth, 8);
    QCOMPARE(out.editor.GutterAutoSize, s.editor.GutterAutoSize);
    // A key already bound to another command is refused; the old binding stays.
    Answers answers;
    // Selects the binding of 'B' and tries to give it the key 'A', which the first binding already
    // holds.
    dialog.keyList()->setCurrentItem(dialog.keyList()->topLevelItem(1));
    dialog.setCaptureKeys('A', 4);
    dialog.update();
    QCOMPARE(answers.seen.value(0), QString("Shortcut already exists"));
    QCOMPARE(keys[1], (KeyBinding{'B', 4, 0, 0, 250}));
    // Add appends at once, whatever the dialog's answer later.
    dialog.commandBox()->setCurrentText("ecUndo");
    // With no entry selected, update() adds a binding instead of changing one.
    dialog.keyList()->setCurrentItem(nullptr);
    dialog.setCaptureKeys('U', 4);
    dialog.update();
    QCOMPARE(keys.size(), size_t(3));
    // The command name from the box is stored as its number, 601 for "ecUndo".
    QCOMPARE(keys[2], (KeyBinding{'U', 4, 0, 0, 601}));
    // Takes out the binding just added and leaves the two from the start, again without the dialog
    // having been accepted.
    dialog.remove();
    QCOMPARE(keys.size(), size_t(2));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
