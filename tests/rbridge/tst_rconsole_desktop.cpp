// The R commands of the main window against a real R in the console launcher's xterm, in a
// private X server, with a window manager when KEST_TEST_WINDOW_MANAGER names one ("openbox";
// CTest runs the suite both ways): detection, every send command, the control commands, the
// clipboard afterwards, the preferred R program, and a global hotkey.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "platform/desktop.h"
#include "rbridge/HotKeyText.h"
#include "rbridge/KeyPlayer.h"
#include "rbridge/RConsoleController.h"
#include "rbridge/RConsoleSession.h"
#include "rbridge/TmuxConsole.h"
#include "rbridge/ufrmHotKeys.h"
#include "rlang/uDMSyn.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace kest;

namespace {

// Bounds each single wait, not a whole test. It has to stay well under the 300 seconds that R
// sleeps in escapeInterruptsR(), or the wait for after.txt there would no longer prove that the
// sleep was cut short.
constexpr int kTimeoutMs = 60000;
// The console is found by this title alone, so the tests rely on there being one such window at a
// time. That is why tearDown() and the tests that replace the console wait for the old window to
// go.
const QString kConsoleTitle = QStringLiteral("R Console");
const QString kEarlier = QStringLiteral("the clipboard's earlier text");

} // namespace

// Each test gets its own folder, console, settings store and main window from init(), while the
// desktop and the window manager serve the whole run. R works inside the test's folder, so R code
// in a test document writes to a plain name such as out.txt and the test reads it back with
// fileText(). Such a file appearing is how a test learns that R ran what was sent.
class TestRConsoleDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sendCommands_data();
    void sendCommands();
    void sendFileWithAnAwkwardPath();
    void wordCommandsTypeTheWord();
    void listAndRemoveAllObjects();
    void clearConsoleEmptiesTheInputLine();
    void escapeInterruptsR();
    void consoleComesAndGoes();
    void hotkeySendsTheCurrentLine();
    void ctrlEnterSendsTheStatement();
    void longLineReachesRWhole();
    void editorAndConsoleSideBySide();
    void toolTipNamesTheConsoleProcess();
    void tmuxConsoleInATerminalWindow();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    bool fileHolds(const QString& name, const QString& text) const;
    QString fileText(const QString& name) const;
    void startConsole();
    // Prints the console's state and transcript when the running test has failed.
    void reportIfFailed();
    // Ends what a test left running, also after an init() that failed half-way.
    void tearDown();
    TfrmEditor* openDocument(const QString& name, const QByteArray& text);
    void trigger(const char* action);
    bool actionEnabled(const char* name) const;

    std::unique_ptr<platform::Desktop> m_desktop;
    // Stays empty; initTestCase() points KEST_R_AUTOSTART at it. Being a member, it lasts as long
    // as the consoles that are started with that setting.
    QTemporaryDir m_noHelpers;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    // One instance serves the main windows of all tests and outlives each of them, since
    // tearDown() deletes the window first.
    TdmSyn m_syn;
    // Owned through this plain pointer: init() creates it and tearDown() deletes it and sets it
    // back to null, which makes tearDown() repeatable.
    TfrmKestMain* m_main = nullptr;
    QProcess m_windowManager;
    QProcess m_console;
    platform::WindowHandle m_consoleWindow = 0; // the window of m_console
    QStringList m_messages;
};

// The match is exact, so a file that R has only partly written does not count yet. R's
// writeLines() ends its text with a line break and cat() does not, hence "hotkey\n" in one test
// but "ready" in another.
bool TestRConsoleDesktop::fileHolds(const QString& name, const QString& text) const
{
    return fileText(name) == text;
}

QString TestRConsoleDesktop::fileText(const QString& name) const
{
    return test::fileText(path(name));
}

bool TestRConsoleDesktop::actionEnabled(const char* name) const
{
    return test::actionEnabled(*m_main, name);
}

// Waits for the action to become enabled, since the main window turns the R commands on and off as
// the console comes and goes. A bare trigger would depend on the moment of the call.
void TestRConsoleDesktop::trigger(const char* name)
{
    test::triggerWhenEnabled(*m_main, name, kTimeoutMs);
}

void TestRConsoleDesktop::initTestCase()
{
    // A skip here skips every test. cleanupTestCase() still runs then, with a window manager that
    // was never started.
    if (const QString missing = test::missingProgram({QStringLiteral("xterm"), QStringLiteral("R")}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    setInstallFolderForTesting(QStringLiteral(KEST_BUILD_DIR));
    // The consoles here load no R-side helpers: with tcltk loaded, R now and then misses an
    // interrupt that arrives while it sleeps, which the Escape test would take for ours.
    QVERIFY(m_noHelpers.isValid());
    // Has to be set before the first console starts, because a running process does not see later
    // changes to the environment.
    qputenv("KEST_R_AUTOSTART", QFile::encodeName(m_noHelpers.path()));
    m_desktop = platform::createDesktop();
    // Both checks are needed: the tests hand winId() of a Qt window to the desktop as a window
    // handle, and that number is an X window only when Qt itself runs on xcb.
    QCOMPARE(m_desktop->backendName(), QStringLiteral("x11"));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
}

void TestRConsoleDesktop::cleanupTestCase()
{
    test::stopProcess(m_windowManager);
}

void TestRConsoleDesktop::startConsole()
{
    // Environment and working folder stay with the QProcess, so tmuxConsoleInATerminalWindow() can
    // start m_console again without setting them. The working folder is what makes the relative
    // file names in the R code land in m_dir.
    m_console.setProcessEnvironment(test::consoleEnvironment(path(QStringLiteral("console.log"))));
    m_console.setWorkingDirectory(m_dir->path());
    // With --vanilla R reads no profile and restores no workspace, so it starts without objects of
    // its own in the workspace; the counts 3 and 0 in listAndRemoveAllObjects() depend on that.
    m_console.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-r-console"), {QStringLiteral("--vanilla"), QStringLiteral("--quiet")});
    QVERIFY2(m_console.waitForStarted(), qPrintable(m_console.errorString()));
    // The assignment inside the condition is intended: each retry stores the handle found, and the
    // wait ends once it is not 0. The handle is kept because tearDown() later waits for this very
    // window to go.
    QTRY_VERIFY_WITH_TIMEOUT((m_consoleWindow = m_desktop->findWindow(kConsoleTitle)) != 0, kTimeoutMs);
}

void TestRConsoleDesktop::init()
{
    // Does nothing much after a normal cleanup(), but after a failed init() it removes the old
    // console before a second one with the same title appears.
    tearDown();
    // QTest skips cleanup() after a failed init(): this reports such a failure.
    const auto reportFailure = qScopeGuard([this] { reportIfFailed(); });
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
    // Answers each message with Ok and records its text, so that a test can check with
    // m_messages.isEmpty() that the program had nothing to say.
    setMessageResponder([this](const MessageRequest& request) {
        m_messages << request.text;
        return QMessageBox::Ok;
    });
    startConsole();

    QVERIFY(QDir().mkpath(path(QStringLiteral("config"))));
    // The settings live in the test's own folder and begin empty. consoleComesAndGoes() needs
    // this, as it expects the default for the preferred R program.
    m_store = std::make_unique<SettingsStore>(path(QStringLiteral("config")));
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->show();
    // Close R becomes available only once the main window has detected the console, so this wait
    // covers the detection that the send commands depend on.
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menCloseR"), kTimeoutMs);

    // R reads input once it has started; this line shows it has.
    openDocument(QStringLiteral("ready.R"), "cat(\"ready\", file = \"ready.txt\")\n");
    // The caret of the newly opened document is on its first line, so this sends the cat() call.
    // Besides showing that R reads, it takes one send through the whole path before the test
    // proper begins.
    trigger("menSendToRLine");
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("ready.txt"), QStringLiteral("ready")), kTimeoutMs);
    // Set after the first send, so that each test starts from a known text. A later comparison
    // with kEarlier then shows that the commands in between left the clipboard as they found it.
    QGuiApplication::clipboard()->setText(kEarlier);
}

void TestRConsoleDesktop::cleanup()
{
    // Readline answers a key it cannot act on with a bell (BEL to the terminal, so into the
    // transcript); no command may ring it.
    const bool checkBell = !QTest::currentTestFailed() && m_dir;
    // Read before tearDown(), which deletes the folder together with the transcript. The check
    // itself comes after tearDown(), because a failing QVERIFY2 returns at once and would leave
    // the console running.
    const QString transcript = checkBell ? fileText(QStringLiteral("console.log")) : QString();
    reportIfFailed();
    tearDown();
    if (checkBell)
        QVERIFY2(!transcript.contains(QLatin1Char('\a')), "the console rang its bell");
}

void TestRConsoleDesktop::reportIfFailed()
{
    // Without a folder there is no transcript to print, as when init() fails before it has made
    // one. It has to run before tearDown(), while the console and its log still exist.
    if (QTest::currentTestFailed() && m_dir)
        test::reportConsole(m_console, *m_desktop, path(QStringLiteral("console.log")));
}

// Each step tolerates having nothing to do, so this may run before the first test, after a
// complete test or after one that stopped anywhere. The order matters: the window goes before the
// store it refers to, and the folder goes last because the console works and logs in it.
void TestRConsoleDesktop::tearDown()
{
    if (m_main) {
        // Lets documents with unsaved changes go without a question when the main window is
        // deleted.
        for (TfrmEditor* document : m_main->documents())
            document->grantClose();
        delete m_main;
        m_main = nullptr;
    }
    // Comes after the window is deleted, so a message raised during its destruction is still
    // answered by the test's responder.
    setMessageResponder(nullptr);
    test::stopProcess(m_console);
    // First the title must be gone, then the window itself must leave the desktop's list.
    // Otherwise the next test could find the dying window by its title and send to it.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(kConsoleTitle), platform::WindowHandle(0), kTimeoutMs);
    if (m_consoleWindow)
        QTRY_VERIFY_WITH_TIMEOUT(!test::windowListed(*m_desktop, m_consoleWindow), kTimeoutMs);
    m_consoleWindow = 0;
    m_store.reset();
    m_dir.reset();
}

// Returns nullptr on failure and leaves the check to the caller, because the QVERIFY macros return
// without a value and so cannot be used in a function that returns a pointer.
TfrmEditor* TestRConsoleDesktop::openDocument(const QString& name, const QByteArray& text)
{
    TfrmEditor* document = test::writeAndOpen(*m_main, path(name), text);
    // The editor is in front when the user sends, as it is here once the window manager has
    // granted its activation: a late grant would take the focus back from the console in the
    // middle of a send and the keys would go into the document.
    if (!document || !m_desktop->activateWindow(platform::WindowHandle(m_main->winId())))
        return nullptr;
    return QTest::qWaitForWindowActive(m_main, kTimeoutMs) ? document : nullptr;
}

// Points hold (index, line), both counted from 0, while the editor's own calls take the line
// first; sendCommands() swaps them. The stop() calls mark text that the command should leave out.
void TestRConsoleDesktop::sendCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QPoint>("anchor"); // (index, line); x < 0: no selection
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QString>("written");

    const QPoint none(-1, -1);
    // The caret stays at the start, and both lines must still run: the second prints the variable
    // that the first sets.
    QTest::newRow("file") << "menSendToRFile" << QByteArray("v <- \"file\"\nwriteLines(v, \"out.txt\")\n") << none
                          << QPoint(0, 0) << "file\n";
    QTest::newRow("selection") << "menSendToRSelection"
                               << QByteArray("stop(\"not this\")\nwriteLines(\"selection\", \"out.txt\"); stop(\"nor this\")\n")
                               << QPoint(0, 1) << QPoint(34, 1) << "selection\n";
    QTest::newRow("selection over lines")
        << "TBRSendSelection" << QByteArray("a <- \"two\"\nb <- \"lines\"\nwriteLines(c(a, b), \"out.txt\")\n")
        << QPoint(0, 0) << QPoint(30, 2) << "two\nlines\n";
    QTest::newRow("all") << "menSendToRAll" << QByteArray("x <- 40\ny <- x + 2\nwriteLines(as.character(y), \"out.txt\")")
                         << none << QPoint(3, 1) << "42\n";
    QTest::newRow("line") << "menSendToRLine"
                          << QByteArray("stop(\"not this\")\nwriteLines(\"line\", \"out.txt\")\nstop(\"nor this\")\n")
                          << none << QPoint(4, 1) << "line\n";
    QTest::newRow("lines to end page") << "TBRSendLineToEndPage"
                                       << QByteArray("stop(\"not this\")\np <- \"page\"\nwriteLines(p, \"out.txt\")\n")
                                       << none << QPoint(0, 1) << "page\n";
    // Only the Enter after the paste runs the last line.
    QTest::newRow("lines to end page, no final line break")
        << "menSendToRLinesToEndPage" << QByteArray("p <- \"page end\"\nwriteLines(p, \"out.txt\")") << none
        << QPoint(0, 0) << "page end\n";
    QTest::newRow("statement over lines")
        << "menSendToRStatement"
        << QByteArray("stop(\"not this\")\nwriteLines(\n  c(\"state\",\n    \"ment\"),\n  \"out.txt\")\nstop(\"nor this\")\n")
        << none << QPoint(2, 2) << "state\nment\n";
    // Index 17 is just behind the semicolon. If the whole line went to R, the error from stop()
    // would discard the rest of the line and out.txt would never appear.
    QTest::newRow("cursor to end line") << "menSendToRCursorToEndLine"
                                        << QByteArray("stop(\"not this\"); writeLines(\"end\", \"out.txt\")\n") << none
                                        << QPoint(17, 0) << "end\n";
    // The mirror case: index 34 is just before the semicolon, so only the complete writeLines()
    // call in front of the caret is sent.
    QTest::newRow("cursor to beginning line") << "TBRSendCursorToBeginningLine"
                                              << QByteArray("writeLines(\"beginning\", \"out.txt\"); stop(\"not this\")\n")
                                              << none << QPoint(34, 0) << "beginning\n";
}

void TestRConsoleDesktop::sendCommands()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, text);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, caret);
    QFETCH(QString, written);
    TfrmEditor* document = openDocument(QStringLiteral("send.R"), text);
    QVERIFY(document);
    EditorView* view = document->synEditor();
    if (anchor.x() >= 0)
        view->setSelection(anchor.y(), anchor.x(), caret.y(), caret.x());
    else
        view->setCursorPosition(caret.y(), caret.x());
    trigger(qPrintable(action));
    // The folder is new for each row, so out.txt cannot be left over from an earlier one.
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), written, kTimeoutMs);
    QCOMPARE(QGuiApplication::clipboard()->text(), kEarlier);
    QVERIFY(m_messages.isEmpty());
}

void TestRConsoleDesktop::sendFileWithAnAwkwardPath()
{
    // Every character here is R syntax, key-script syntax or both.
    const QString folder = QStringLiteral("we\"ird\\ (x) {y} +^%~ [z] $HOME `q` 'a'");
    QVERIFY(QDir(m_dir->path()).mkpath(folder));
    const QString name = folder + QStringLiteral("/s\u00e9nd #1.R");
    // While source() runs, it is frame 1, and its variable ofile holds the path as R received it.
    // Writing that to sourced.txt lets the test compare it character by character with the real
    // path, which shows any quoting that went wrong on the way.
    TfrmEditor* document = openDocument(name, "writeLines(sys.frame(1)$ofile, \"sourced.txt\")\n");
    QVERIFY(document);
    // Appended only in the editor, not on disk: again.txt can appear only if the command saved the
    // document before R read it.
    document->synEditor()->append(QStringLiteral("writeLines(\"again\", \"again.txt\")\n"));
    QVERIFY(document->isModified());
    trigger("menSendToRFile");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("sourced.txt")), path(name) + QLatin1Char('\n'), kTimeoutMs);
    // The modified document was saved before it was sourced.
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("again.txt"), QStringLiteral("again\n")), kTimeoutMs);
    QVERIFY(!document->isModified());
}

void TestRConsoleDesktop::wordCommandsTypeTheWord()
{
    TfrmEditor* document = openDocument(QStringLiteral("words.R"),
                                        "totals <- c(first = 40, second = 2)\n"
                                        "sink(\"printed.txt\")\n"
                                        "print(totals)\n"
                                        "sink(); writeLines(\"done\", \"done.txt\")\n");
    QVERIFY(document);
    EditorView* view = document->synEditor();
    // One placement serves two sends, because sending a line moves the caret to the next one.
    view->setCursorPosition(0, 0);
    trigger("menSendToRLine");
    trigger("menSendToRLine"); // sink on; the caret is on line 3 now
    // Index 8 falls between the "o" and the "t" of "totals" in print(totals), so the commands have
    // to find the whole word around the caret.
    view->setCursorPosition(2, 8); // inside "totals"
    trigger("menRRPrintVariableContent");
    trigger("TBRRListVariableNames");
    view->setCursorPosition(3, 0);
    trigger("menSendToRLine");
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("done.txt"), QStringLiteral("done\n")), kTimeoutMs);
    const QString printed = fileText(QStringLiteral("printed.txt"));
    // The header of a printed named vector shows the values command worked; the quoted names in
    // the next check can only come from the names command. Both outputs reach printed.txt because
    // the sink is still open.
    QVERIFY2(printed.contains(QLatin1String(" first second")) && printed.contains(QLatin1String("40")), qPrintable(printed));
    QVERIFY2(printed.contains(QLatin1String("[1] \"first\"  \"second\"")), qPrintable(printed));
}

void TestRConsoleDesktop::listAndRemoveAllObjects()
{
    TfrmEditor* document = openDocument(QStringLiteral("objects.R"),
                                        "aa <- 1; bb <- 2; .hidden <- 3\n"
                                        "sink(\"ls.txt\")\n"
                                        "sink(); writeLines(as.character(length(ls(all.names = TRUE))), \"count.txt\")\n");
    QVERIFY(document);
    EditorView* view = document->synEditor();
    view->setCursorPosition(0, 0);
    trigger("menSendToRLine");
    trigger("menSendToRLine");
    trigger("menRListAllObjects");
    trigger("menSendToRLine");
    // The count includes .hidden and is therefore 3, while the listing in ls.txt shows just aa and
    // bb.
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("count.txt"), QStringLiteral("3\n")), kTimeoutMs);
    QCOMPARE(fileText(QStringLiteral("ls.txt")), QStringLiteral("[1] \"aa\" \"bb\"\n"));

    // The removal asks first; Yes lets it go on.
    setMessageResponder([this](const MessageRequest& request) {
        m_messages << request.text;
        return QMessageBox::Yes;
    });
    trigger("TBRRemoveAllObjects");
    // Comparing the whole list shows that the question was asked exactly once and that no other
    // message came up in this test.
    QCOMPARE(m_messages, QStringList{QString::fromLatin1(RemoveAllObjectsQuestion)});
    // The same line runs a second time. No sink is open now, which gives only a warning in R, so
    // the count is still written and replaces the 3 from before. A 0 shows that .hidden was
    // removed too.
    view->setCursorPosition(2, 0);
    trigger("menSendToRLine");
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("count.txt"), QStringLiteral("0\n")), kTimeoutMs);
}

void TestRConsoleDesktop::clearConsoleEmptiesTheInputLine()
{
    // Half a line typed into the console is gone after Clear console, and R goes on reading.
    KeyPlayer player(*m_desktop);
    const platform::WindowHandle console = m_desktop->findWindow(kConsoleTitle);
    QVERIFY(player.ActivateWindow(console));
    // The braces make the parenthesis a typed character instead of key-script syntax. No Enter
    // follows, so the text waits in R's input line; were it still there, the next line sent would
    // join it and be a syntax error, and out.txt would not appear.
    QVERIFY(player.SendKeys(QStringLiteral("stop{(}\"typed before\"")));
    trigger("TBRClearConsole");
    TfrmEditor* document = openDocument(QStringLiteral("clear.R"), "writeLines(\"after clear\", \"out.txt\")\n");
    QVERIFY(document);
    trigger("menSendToRLine");
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("out.txt"), QStringLiteral("after clear\n")), kTimeoutMs);
}

void TestRConsoleDesktop::escapeInterruptsR()
{
    TfrmEditor* document = openDocument(QStringLiteral("sleep.R"),
                                        "cat(\"on\", file = \"sleeping.txt\"); Sys.sleep(300); cat(\"slept\", file = \"slept.txt\")\n"
                                        "cat(\"after\", file = \"after.txt\")\n");
    QVERIFY(document);
    document->synEditor()->setCursorPosition(0, 0);
    trigger("menSendToRLine");
    // Waiting for this file makes sure that R has begun the line. An Escape sent earlier could
    // arrive before there is anything to interrupt.
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("sleeping.txt"), QStringLiteral("on")), kTimeoutMs);
    trigger("menRREscape");
    // Only an interrupted sleep lets the next line run within the time-out.
    trigger("menSendToRLine");
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("after.txt"), QStringLiteral("after")), kTimeoutMs);
    // The interrupt must end the whole line, not just the sleep; otherwise the cat() behind the
    // sleep would have written this file.
    QVERIFY(!QFile::exists(path(QStringLiteral("slept.txt"))));
}

void TestRConsoleDesktop::consoleComesAndGoes()
{
    // Close preferred Rgui closes the console found; the commands follow within a tick or so.
    trigger("menCloseR");
    QTRY_COMPARE_WITH_TIMEOUT(m_console.state(), QProcess::NotRunning, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menInitiateR"), kTimeoutMs);
    QVERIFY(!actionEnabled("menCloseR"));
    QVERIFY(!actionEnabled("TBRSendLine"));
    QVERIFY(!actionEnabled("menRListAllObjects"));
    // The old window has to be gone before another console starts, or the search by title below
    // could return the old handle.
    QTRY_VERIFY_WITH_TIMEOUT(!test::windowListed(*m_desktop, m_consoleWindow), kTimeoutMs);

    // Initiate preferred Rgui starts the launcher, the default when the settings name none.
    QCOMPARE(m_main->settings().app.RguiPreferred, RConsoleController::defaultRguiPreferred());
    trigger("menInitiateR");
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menCloseR"), kTimeoutMs);
    QVERIFY(actionEnabled("TBRSendLine"));
    QVERIFY(m_messages.isEmpty());
    const platform::WindowHandle started = m_desktop->findWindow(kConsoleTitle);
    QVERIFY(started != 0);
    // The console started from the menu is not the process in m_console, so tearDown() cannot stop
    // it. The test closes it here through the program itself.
    trigger("menCloseR");
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(kConsoleTitle), platform::WindowHandle(0), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menInitiateR"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!test::windowListed(*m_desktop, started), kTimeoutMs);
}

void TestRConsoleDesktop::hotkeySendsTheCurrentLine()
{
    TfrmEditor* document = openDocument(QStringLiteral("hotkey.R"), "stop(\"not this\")\nwriteLines(\"hotkey\", \"out.txt\")\n");
    QVERIFY(document);
    document->synEditor()->setCursorPosition(1, 3);
    TfrmHotKeys* window = m_main->rConsole()->hotKeyWindow();
    QVERIFY(window);
    // AssignHotKey() works on the selected row, so the row is set first.
    window->SelectedHotKeyRow = 3; // Send: line
    const int key = 0x4B;          // K, with Ctrl+Alt
    window->AssignHotKey(combineHotKey(platform::ModCtrl | platform::ModAlt, key));
    // An accepted key combination raises no message; showing the recorded texts on failure tells
    // why one was refused.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    window->findChild<QAbstractButton*>(QStringLiteral("rbActive"))->click();
    QVERIFY(m_main->settings().app.KestRHotKeysActive);

    // The console has the focus when the user presses the hotkey.
    QVERIFY(m_desktop->activateWindow(m_desktop->findWindow(kConsoleTitle)));
    // Ctrl, Alt and K go down and come up in reverse order, as from a hand on the keyboard. The
    // second member of each key is false for a press and true for a release, and a missing release
    // would leave a modifier held for whatever follows.
    m_desktop->sendKey({0x11, false, false, 0});
    m_desktop->sendKey({0x12, false, false, 0});
    m_desktop->sendKey({key, false, false, 0});
    m_desktop->sendKey({key, true, false, 0});
    m_desktop->sendKey({0x12, true, false, 0});
    m_desktop->sendKey({0x11, true, false, 0});
    m_desktop->sync();
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("out.txt"), QStringLiteral("hotkey\n")), kTimeoutMs);
    int line = 0, index = 0;
    document->synEditor()->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QCOMPARE(QGuiApplication::clipboard()->text(), kEarlier);
}

void TestRConsoleDesktop::ctrlEnterSendsTheStatement()
{
    TfrmEditor* document = openDocument(QStringLiteral("statement.R"),
                                        "stop(\"not this\")\n"
                                        "x <- c(40,\n"
                                        "       2) |>\n"
                                        "  sum()\n"
                                        "writeLines(as.character(x), \"out.txt\")\n");
    QVERIFY(document);
    EditorView* view = document->synEditor();
    view->setCursorPosition(2, 3);
    auto caretLine = [view] {
        int line = 0, index = 0;
        view->getCursorPosition(&line, &index);
        return line;
    };
    // Ctrl+Enter twice through the X server: the chain, then the line the caret moved on to.
    for (int press = 0; press < 2; ++press) {
        // The send leaves the focus with the console; the user comes back to the editor.
        QVERIFY(m_desktop->activateWindow(platform::WindowHandle(m_main->winId())));
        QVERIFY(QTest::qWaitForWindowActive(m_main, kTimeoutMs));
        view->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), kTimeoutMs);
        m_desktop->sendKey({0x11, false, false, 0});
        m_desktop->sendKey({0x0D, false, false, 0});
        m_desktop->sendKey({0x0D, true, false, 0});
        m_desktop->sendKey({0x11, true, false, 0});
        m_desktop->sync();
        const int nextLine = press == 0 ? 4 : 5;
        QTRY_COMPARE_WITH_TIMEOUT(caretLine(), nextLine, kTimeoutMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), QStringLiteral("42\n"), kTimeoutMs);
    // The key press must only send: an Enter that also reached the editor as typing would show up
    // as an extra line break in the text.
    QCOMPARE(view->text(), QString::fromUtf8("stop(\"not this\")\nx <- c(40,\n       2) |>\n  sum()\n"
                                             "writeLines(as.character(x), \"out.txt\")\n"));
}

void TestRConsoleDesktop::longLineReachesRWhole()
{
    // A line of exactly 20,000 bytes: more than R's console line holds, so it goes as a file.
    const QByteArray head = "writeLines(as.character(nchar(\"";
    const QByteArray tail = "\")), \"out.txt\")";
    // The head has 31 bytes and the tail 15, which leaves 19954 letters. R writes that number to
    // out.txt, so losing even one byte on the way would change it.
    const int payload = 20000 - int(head.size() + tail.size());
    const QByteArray line = head + QByteArray(payload, 'a') + tail;
    QCOMPARE(line.size(), 20000);
    TfrmEditor* document = openDocument(QStringLiteral("long.R"), line + "\n");
    QVERIFY(document);
    document->synEditor()->setCursorPosition(0, 0);
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), QString::number(payload) + QLatin1Char('\n'),
                              kTimeoutMs);
    auto* panel = m_main->findChild<QLabel*>(QStringLiteral("stbPanel5"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("Sent to R as a file: a line is longer than 4000 bytes"));
    // R removed the file once it had run it.
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    // The pattern looks at the whole runtime folder of the user, so a matching file left there by
    // another run counts as well.
    QTRY_COMPARE_WITH_TIMEOUT(runtime.entryList({QStringLiteral("kest-r-send-*")}, QDir::Files), QStringList(), kTimeoutMs);
    QCOMPARE(QGuiApplication::clipboard()->text(), kEarlier);
}

namespace {
// A window's client area on the screen, as the X server has it.
QRect serverGeometry(platform::WindowHandle window)
{
    // Asking xwininfo gives the position the X server really uses, not the one the program asked
    // for. If the tool cannot run or does not finish in time, the result is an empty rectangle,
    // which fails the placement check and leads to another try.
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!info.waitForFinished(kTimeoutMs))
        return {};
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    auto field = [&](const char* name) {
        // The match is case-sensitive, so "Width" does not hit the line "Border width" in the same
        // output. A field that is not found gives 0.
        const QRegularExpression pattern(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return pattern.match(text).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}
} // namespace

void TestRConsoleDesktop::editorAndConsoleSideBySide()
{
    QVERIFY(openDocument(QStringLiteral("a.R"), "x <- 1\n"));
    const QRect screen = m_main->screen()->availableGeometry();
    const int middle = screen.x() + screen.width() / 2;
    trigger("actEditorBesideRConsole");
    // The terminal keeps to whole character cells and the window manager adds its frame: the
    // console starts at the middle and fills most of the right half, the editor the left.
    constexpr int slack = 40;
    // On a screen of 1920 by 1080 at 0,0 the middle is 960: the console must start between x 960
    // and 1000, be at least 920 wide and 1000 high, and begin no lower than y 40.
    auto consoleInPlace = [&] {
        const QRect console = serverGeometry(m_consoleWindow);
        return console.x() >= middle && console.x() <= middle + slack && console.right() <= screen.right() + slack
               && console.width() >= screen.width() / 2 - slack && console.y() <= screen.y() + slack
               && console.height() >= screen.height() - 2 * slack;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(consoleInPlace(), qPrintable(QStringLiteral("console at %1,%2 %3x%4 on a screen of %5x%6")
        .arg(serverGeometry(m_consoleWindow).x()).arg(serverGeometry(m_consoleWindow).y())
        .arg(serverGeometry(m_consoleWindow).width()).arg(serverGeometry(m_consoleWindow).height())
        .arg(screen.width()).arg(screen.height())), kTimeoutMs);
    // This measures the editor with its frame, so its right edge has to stay left of the middle
    // without any slack. On the same 1920 by 1080 screen it must start between x 0 and 40 and be
    // at least 920 wide.
    auto editorInPlace = [&] {
        const QRect frame = m_main->frameGeometry();
        return frame.x() >= screen.x() && frame.x() <= screen.x() + slack && frame.right() < middle
               && frame.width() >= screen.width() / 2 - slack && frame.height() >= screen.height() - 2 * slack;
    };
    QTRY_VERIFY_WITH_TIMEOUT(editorInPlace(), kTimeoutMs);
    // Placing the windows sends nothing to R.
    QCOMPARE(QGuiApplication::clipboard()->text(), kEarlier);
}

void TestRConsoleDesktop::toolTipNamesTheConsoleProcess()
{
    // The terminal the launcher started says which process it is.
    auto* bar = m_main->findChild<QToolBar*>(QStringLiteral("TBRMain"));
    QVERIFY(bar);
    // The handle is written in hexadecimal, so window 2097165 is expected as 0x20000d. The one
    // captured group is the process number.
    const QRegularExpression described(QStringLiteral("^R console: \"R Console\", console window found by its title "
                                                      "\\(window 0x%1, process (\\d+)\\)$").arg(m_consoleWindow, 0, 16));
    QTRY_VERIFY2_WITH_TIMEOUT(described.match(bar->toolTip()).hasMatch(), qPrintable(bar->toolTip()), kTimeoutMs);
    // The kernel gives the program name of a process here, followed by a line break, hence
    // trimmed(). It has to be the terminal, not the launcher script that m_console started.
    QFile command(QStringLiteral("/proc/%1/comm").arg(described.match(bar->toolTip()).captured(1)));
    QVERIFY(command.open(QIODevice::ReadOnly));
    QCOMPARE(command.readAll().trimmed(), QByteArray("xterm"));
}

void TestRConsoleDesktop::tmuxConsoleInATerminalWindow()
{
    // The launcher's tmux kind shows its session in a terminal titled as the console; the editor
    // still drives it through tmux: no activation, no keys, no clipboard.
    if (const QString missing = test::missingProgram({QStringLiteral("tmux")}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    test::stopProcess(m_console);
    QTRY_VERIFY_WITH_TIMEOUT(!test::windowListed(*m_desktop, m_consoleWindow), kTimeoutMs);
    // A tmux session lives on when its terminal closes, so stopping m_console would not end it.
    // The guard also covers a check that fails halfway.
    const auto endSession = qScopeGuard([] { TmuxConsole().kill(); });
    m_console.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-r-console"),
                    {QStringLiteral("--tmux"), QStringLiteral("--vanilla"), QStringLiteral("--quiet")});
    QVERIFY2(m_console.waitForStarted(), qPrintable(m_console.errorString()));
    // Replaces the handle from startConsole(), so that tearDown() waits for this window to go and
    // not for the one already gone.
    QTRY_VERIFY_WITH_TIMEOUT((m_consoleWindow = m_desktop->findWindow(kConsoleTitle)) != 0, kTimeoutMs);
    // The window can appear before the controller has switched to the tmux session. Sending before
    // that would not test the way through tmux.
    QTRY_VERIFY_WITH_TIMEOUT(m_main->rConsole()->session().tmux() != nullptr, kTimeoutMs);

    TfrmEditor* document = openDocument(QStringLiteral("tmux.R"), "writeLines(\"through tmux\", \"out.txt\")\n");
    QVERIFY(document);
    const platform::WindowHandle editor = platform::WindowHandle(m_main->winId());
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), QStringLiteral("through tmux\n"), kTimeoutMs);
    // A send by keys leaves the focus with the console; through tmux the editor must still have it
    // afterwards.
    QVERIFY(m_desktop->hasKeyboardFocus(editor));
    QCOMPARE(QGuiApplication::clipboard()->text(), kEarlier);
    // What R printed shows in the terminal's session.
    QProcess capture;
    // The socket path selects the launcher's own tmux server rather than the user's default one,
    // and -p writes the pane's content to standard output.
    capture.start(QStringLiteral("tmux"), {QStringLiteral("-S"), TmuxConsole::defaultSocketPath(), QStringLiteral("capture-pane"),
                                           QStringLiteral("-p"), QStringLiteral("-t"), QStringLiteral("kest-r")});
    QVERIFY(capture.waitForFinished(kTimeoutMs));
    const QByteArray shown = capture.readAllStandardOutput();
    QVERIFY2(shown.contains("writeLines(\"through tmux\""), shown.constData());

    // Closing has to end the session as well as its terminal; the window found by its title goes
    // with it.
    trigger("menCloseR");
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(kConsoleTitle), platform::WindowHandle(0), kTimeoutMs);
}

QTEST_MAIN(TestRConsoleDesktop)
#include "tst_rconsole_desktop.moc"
