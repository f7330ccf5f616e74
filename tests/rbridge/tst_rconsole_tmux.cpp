// The R commands of the main window against a real R in the launcher's private tmux server, with
// no X display at all (the offscreen platform, the null desktop) and no window manager: the
// session is found through tmux, every send and control command reaches R through it, checked
// by the files R writes.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "rbridge/RConsoleController.h"
#include "rbridge/TmuxConsole.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <sys/stat.h>

using namespace kest;

namespace {

// Upper bound in milliseconds, not a delay: the QTRY_ macros poll and go on as soon as their
// condition holds, so the full minute is spent only on a failure.
constexpr int kTimeoutMs = 60000;
const QString kEarlier = QStringLiteral("the clipboard's earlier text");

} // namespace

// QtTest calls init before and cleanup after each test function, and again for each data row, so
// every run has its own R, launcher, folder, settings and window. A test opens a document, places
// the caret, triggers an action by name and polls for a file. The text R wrote there is the
// evidence that the command arrived and ran.
class TestRConsoleTmux : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theSessionIsPrivate();
    void sendCommands_data();
    void sendCommands();
    void controlCommands();
    void escapeInterruptsSleep();
    void clearConsoleEmptiesTheInputLine();
    void longLineReachesRWhole();
    void setwdToTheDocumentsFolder();
    void closeEndsTheSession();

private:
    // Dereferences m_dir, so it may be called only between its creation in init and its reset in
    // tearDown.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString fileText(const QString& name) const;
    TfrmEditor* openDocument(const QString& name, const QByteArray& text);
    void trigger(const char* name);
    bool actionEnabled(const char* name) const;
    void tearDown();

    // Stays empty and lives as long as the test object, because the environment variable set in
    // initTestCase names it for every test.
    QTemporaryDir m_noHelpers;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    TfrmKestMain* m_main = nullptr;
    QProcess m_launcher;
    // Message texts collected since init: sendCommands expects none, closeEndsTheSession exactly
    // one.
    QStringList m_messages;
};

QString TestRConsoleTmux::fileText(const QString& name) const
{
    return test::fileText(path(name));
}

bool TestRConsoleTmux::actionEnabled(const char* name) const
{
    return test::actionEnabled(*m_main, name);
}

void TestRConsoleTmux::trigger(const char* name)
{
    test::triggerWhenEnabled(*m_main, name, kTimeoutMs);
}

TfrmEditor* TestRConsoleTmux::openDocument(const QString& name, const QByteArray& text)
{
    return test::writeAndOpen(*m_main, path(name), text);
}

void TestRConsoleTmux::initTestCase()
{
    // A skip in initTestCase skips all the test functions, so a machine without tmux or R reports
    // a skip instead of a row of time-outs.
    if (const QString missing = test::missingProgram({QStringLiteral("tmux"), QStringLiteral("R")}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    // QTEST_MAIN has already built the application with its platform, so here the platform can
    // only be checked, no longer chosen.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    setInstallFolderForTesting(QStringLiteral(KEST_BUILD_DIR));
    QVERIFY(m_noHelpers.isValid());
    qputenv("KEST_R_AUTOSTART", QFile::encodeName(m_noHelpers.path()));
    // Qt has chosen its platform by now; this is for later display lookups and for child processes
    // that inherit this environment.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
}

void TestRConsoleTmux::init()
{
    // Also run before the first test, so that a session left by a run that was cut short is not
    // taken for the new one. With no window, folder or launcher yet, the steps for those do
    // nothing.
    tearDown();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
    setMessageResponder([this](const MessageRequest& request) {
        m_messages << request.text;
        return QMessageBox::Ok;
    });
    m_launcher.setProcessEnvironment(test::consoleEnvironment(path(QStringLiteral("console.log"))));
    // R inherits this folder, so relative names in the sent code, such as "out.txt", land where
    // fileText looks for them.
    m_launcher.setWorkingDirectory(m_dir->path());
    m_launcher.setStandardInputFile(QProcess::nullDevice()); // no terminal: the session runs unseen
    // --vanilla keeps R from restoring or saving a workspace and from reading profiles. The object
    // counts in controlCommands rely on that empty start.
    m_launcher.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-r-console"),
                     {QStringLiteral("--tmux"), QStringLiteral("--vanilla"), QStringLiteral("--quiet")});
    QVERIFY2(m_launcher.waitForStarted(), qPrintable(m_launcher.errorString()));

    // The settings live inside the test's folder, so each test starts from defaults and its
    // changes vanish with the folder.
    QVERIFY(QDir().mkpath(path(QStringLiteral("config"))));
    m_store = std::make_unique<SettingsStore>(path(QStringLiteral("config")));
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->show();
    // Started does not mean ready: the launcher still has to bring up the session and the window
    // has to notice it. The close command becoming enabled is the sign of that.
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menCloseR"), kTimeoutMs);
    QCOMPARE(m_main->rConsole()->desktop().backendName(), QStringLiteral("null"));

    // A found session does not prove that R is reading yet. This round trip does, and no test
    // begins before it. cat adds no newline, hence the bare "ready".
    openDocument(QStringLiteral("ready.R"), "cat(\"ready\", file = \"ready.txt\")\n");
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("ready.txt")), QStringLiteral("ready"), kTimeoutMs);
    // Set last, so that any later change of the clipboard comes from the test's own commands, and
    // before sendCommands creates its signal spy, which would otherwise count it.
    QGuiApplication::clipboard()->setText(kEarlier);
}

void TestRConsoleTmux::cleanup()
{
    // The transcript must be read before tearDown deletes the folder that holds it.
    if (QTest::currentTestFailed() && m_dir)
        qWarning().noquote() << "console transcript:\n" << fileText(QStringLiteral("console.log")).right(3000);
    tearDown();
}

// The order matters: the window goes before the settings store it was built on, the session before
// the wait for the launcher, and the folder last, since R and the launcher may write to it until
// they end.
void TestRConsoleTmux::tearDown()
{
    if (m_main) {
        for (TfrmEditor* document : m_main->documents())
            document->grantClose();
        delete m_main;
        m_main = nullptr;
    }
    setMessageResponder(nullptr);
    // The launcher ends once its session is gone, so the session is killed first and the launcher
    // is stopped by force only if it outlasts the time-out.
    TmuxConsole().kill();
    if (m_launcher.state() != QProcess::NotRunning && !m_launcher.waitForFinished(kTimeoutMs))
        test::stopProcess(m_launcher);
    m_store.reset();
    m_dir.reset();
}

void TestRConsoleTmux::theSessionIsPrivate()
{
    const QFileInfo socket(TmuxConsole::defaultSocketPath());
    QCOMPARE(socket.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/kest-r-tmux");
    struct stat folder {};
    QCOMPARE(::stat(QFile::encodeName(socket.absolutePath()).constData(), &folder), 0);
    // The mask drops the file type bits that st_mode also carries; what remains must be access for
    // the owner alone.
    QCOMPARE(folder.st_mode & 0777, 0700u);
    // The R commands are enabled as for a console found by title; the tooltips can name it.
    QVERIFY(actionEnabled("TBRSendLine"));
    QVERIFY(actionEnabled("menRListAllObjects"));
    QVERIFY(actionEnabled("menRClearConsole"));
}

void TestRConsoleTmux::sendCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QPoint>("anchor"); // (index, line); x < 0: no selection
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QString>("written");

    const QPoint none(-1, -1);
    QTest::newRow("file") << "menSendToRFile" << QByteArray("v <- \"file\"\nwriteLines(v, \"out.txt\")\n") << none
                          << QPoint(0, 0) << "file\n";
    QTest::newRow("selection over lines")
        << "TBRSendSelection" << QByteArray("a <- \"two\"\nb <- \"lines\"\nwriteLines(c(a, b), \"out.txt\")\n")
        << QPoint(0, 0) << QPoint(30, 2) << "two\nlines\n";
    QTest::newRow("all") << "menSendToRAll" << QByteArray("x <- 40\ny <- x + 2\nwriteLines(as.character(y), \"out.txt\")")
                         << none << QPoint(3, 1) << "42\n";
    QTest::newRow("line") << "menSendToRLine"
                          << QByteArray("stop(\"not this\")\nwriteLines(\"line\", \"out.txt\")\nstop(\"nor this\")\n")
                          << none << QPoint(4, 1) << "line\n";
    QTest::newRow("lines to end page") << "TBRSendLineToEndPage"
                                       << QByteArray("stop(\"not this\")\np <- \"page\"\nwriteLines(p, \"out.txt\")")
                                       << none << QPoint(0, 1) << "page\n";
    // Column 17 is the blank after the first semicolon. Were the whole line sent, stop would
    // abandon the rest of it and out.txt would never appear.
    QTest::newRow("cursor to end line") << "menSendToRCursorToEndLine"
                                        << QByteArray("stop(\"not this\"); writeLines(\"end\", \"out.txt\")\n") << none
                                        << QPoint(17, 0) << "end\n";
    // Column 34 is just before the semicolon, so columns 0 to 33 are exactly the writeLines call.
    QTest::newRow("cursor to beginning line") << "TBRSendCursorToBeginningLine"
                                              << QByteArray("writeLines(\"beginning\", \"out.txt\"); stop(\"not this\")\n")
                                              << none << QPoint(34, 0) << "beginning\n";
    QTest::newRow("statement")
        << "menSendToRStatement"
        << QByteArray("stop(\"not this\")\nwriteLines(\n  c(\"state\",\n    \"ment\"),\n  \"out.txt\")\nstop(\"nor this\")\n")
        << none << QPoint(2, 2) << "state\nment\n";
}

void TestRConsoleTmux::sendCommands()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, text);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, caret);
    QFETCH(QString, written);
    TfrmEditor* document = openDocument(QStringLiteral("send.R"), text);
    QVERIFY(document);
    EditorView* view = document->synEditor();
    // The points hold the column in x and the line in y, while the editor takes the line first,
    // hence the swapped order.
    if (anchor.x() >= 0)
        view->setSelection(anchor.y(), anchor.x(), caret.y(), caret.x());
    else
        view->setCursorPosition(caret.y(), caret.x());
    // tmux carries the text: the clipboard is never touched, not even for a moment.
    QSignalSpy clipboardChanges(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    trigger(qPrintable(action));
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), written, kTimeoutMs);
    // The count catches what the text alone would miss: a clipboard that was replaced and then
    // restored has the right text but more than zero changes.
    QCOMPARE(clipboardChanges.count(), 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), kEarlier);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
}

void TestRConsoleTmux::controlCommands()
{
    TfrmEditor* document = openDocument(QStringLiteral("objects.R"),
                                        "totals <- c(first = 40, second = 2); .hidden <- 3\n"
                                        "sink(\"printed.txt\")\n"
                                        "sink(); writeLines(as.character(length(ls(all.names = TRUE))), \"count.txt\")\n");
    QVERIFY(document);
    EditorView* view = document->synEditor();
    view->setCursorPosition(0, 0);
    trigger("menSendToRLine");
    trigger("menSendToRLine"); // sink on
    view->setCursorPosition(0, 2); // inside "totals"
    trigger("menRRPrintVariableContent");
    trigger("TBRRListVariableNames");
    trigger("menRListAllObjects");
    view->setCursorPosition(2, 0);
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("count.txt")), QStringLiteral("2\n"), kTimeoutMs);
    const QString printed = fileText(QStringLiteral("printed.txt"));
    QVERIFY2(printed.contains(QLatin1String(" first second")) && printed.contains(QLatin1String("40")), qPrintable(printed));
    QVERIFY2(printed.contains(QLatin1String("[1] \"first\"  \"second\"")), qPrintable(printed));
    // This also shows that .hidden is not listed: it would sort first and stand after the "[1]".
    QVERIFY2(printed.contains(QLatin1String("[1] \"totals\"")), qPrintable(printed));

    // Remove all objects asks first: No keeps the workspace, Yes empties it.
    QStringList questions;
    // Captured by reference, so assigning Yes further down changes the reply without a new
    // responder.
    QMessageBox::StandardButton answer = QMessageBox::No;
    setMessageResponder([&](const MessageRequest& request) {
        questions << request.text;
        return answer;
    });
    trigger("TBRRemoveAllObjects");
    QCOMPARE(questions, QStringList{QString::fromLatin1(RemoveAllObjectsQuestion)});
    // Needed because the expected count is again 2: the old file would satisfy the wait at once,
    // before R had run anything.
    QFile::remove(path(QStringLiteral("count.txt")));
    // sink() now has no diversion to end, which in R is only a warning, so the rest of the line
    // still runs.
    view->setCursorPosition(2, 0);
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("count.txt")), QStringLiteral("2\n"), kTimeoutMs);
    answer = QMessageBox::Yes;
    trigger("TBRRemoveAllObjects");
    view->setCursorPosition(2, 0);
    trigger("menSendToRLine");
    // Zero, not one: the hidden object has to go as well. The old "2\n" cannot match, so the file
    // need not be removed first.
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("count.txt")), QStringLiteral("0\n"), kTimeoutMs);
    QCOMPARE(questions.size(), 2);
    QCOMPARE(QGuiApplication::clipboard()->text(), kEarlier);
}

void TestRConsoleTmux::escapeInterruptsSleep()
{
    // R evaluates the first line from left to right: sleeping.txt marks the start of the sleep,
    // and slept.txt could appear only if the sleep ran to its end. Its 300 seconds are five times
    // the time-out.
    TfrmEditor* document = openDocument(QStringLiteral("sleep.R"),
                                        "cat(\"on\", file = \"sleeping.txt\"); Sys.sleep(300); cat(\"slept\", file = \"slept.txt\")\n"
                                        "cat(\"after\", file = \"after.txt\")\n");
    QVERIFY(document);
    document->synEditor()->setCursorPosition(0, 0);
    trigger("menSendToRLine");
    // Without this wait Escape could reach R before the sleep had begun and leave it
    // uninterrupted.
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("sleeping.txt")), QStringLiteral("on"), kTimeoutMs);
    trigger("menRREscape");
    // Only an interrupted sleep lets the next line run within the time-out.
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("after.txt")), QStringLiteral("after"), kTimeoutMs);
    // Checked after R has run the following line, so the interrupted one is known to be over and
    // its last call dropped.
    QVERIFY(!QFile::exists(path(QStringLiteral("slept.txt"))));
}

void TestRConsoleTmux::clearConsoleEmptiesTheInputLine()
{
    // Half a line typed into R's pane is gone after Clear console, and R goes on reading.
    QProcess typing;
    // tmux is called directly, past the window. -l sends the characters literally and no Enter
    // follows, so the text stays on the input line. Its bracket is open: if it were still there,
    // the next line sent would join it as a syntax error and out.txt would not appear.
    typing.start(QStringLiteral("tmux"), {"-S", TmuxConsole::defaultSocketPath(), "send-keys", "-t", "kest-r", "-l",
                                          "stop(\"typed before\""});
    QVERIFY(typing.waitForFinished(kTimeoutMs) && typing.exitCode() == 0);
    trigger("TBRClearConsole");
    TfrmEditor* document = openDocument(QStringLiteral("clear.R"), "writeLines(\"after clear\", \"out.txt\")\n");
    QVERIFY(document);
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), QStringLiteral("after clear\n"), kTimeoutMs);
    // The screen was cleared: the pane shows nothing of the half line.
    QProcess capture;
    capture.start(QStringLiteral("tmux"), {"-S", TmuxConsole::defaultSocketPath(), "capture-pane", "-p", "-t", "kest-r"});
    QVERIFY(capture.waitForFinished(kTimeoutMs));
    QVERIFY(!capture.readAllStandardOutput().contains("typed before"));
}

void TestRConsoleTmux::longLineReachesRWhole()
{
    const QByteArray head = "writeLines(as.character(nchar(\"";
    const QByteArray tail = "\")), \"out.txt\")";
    // Head and tail take 31 and 15 bytes, so the payload is 19954 and the line exactly 20000 bytes
    // without its newline. R writes the length it received, so a cut line cannot give the expected
    // number.
    const int payload = 20000 - int(head.size() + tail.size());
    TfrmEditor* document = openDocument(QStringLiteral("long.R"), head + QByteArray(payload, 'a') + tail + "\n");
    QVERIFY(document);
    document->synEditor()->setCursorPosition(0, 0);
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), QString::number(payload) + QLatin1Char('\n'),
                              kTimeoutMs);
    auto* panel = m_main->findChild<QLabel*>(QStringLiteral("stbPanel5"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("Sent to R as a file: a line is longer than 4000 bytes"));
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    // Polled because R writes out.txt while it is still running the sent file, which may therefore
    // exist a moment longer.
    QTRY_COMPARE_WITH_TIMEOUT(runtime.entryList({QStringLiteral("kest-r-send-*")}, QDir::Files), QStringList(), kTimeoutMs);
}

void TestRConsoleTmux::setwdToTheDocumentsFolder()
{
    // Quotes, backslash, blanks, dollar, brackets, percent and tilde have special meanings in R
    // strings, shells or formats. The path must reach setwd with each of them intact.
    const QString folder = QStringLiteral("we\"ird\\ 'x' $y (z) %~");
    QVERIFY(QDir(m_dir->path()).mkpath(folder));
    TfrmEditor* document = openDocument(folder + QStringLiteral("/wd.R"), "writeLines(getwd(), \"wd.txt\")\n");
    QVERIFY(document);
    trigger("menRSetWorkingDirectory");
    trigger("menSendToRLine");
    // Checks the folder twice: the relative wd.txt is found here only if R changed to it, and its
    // content is R's own name for it.
    QTRY_COMPARE_WITH_TIMEOUT(fileText(folder + QStringLiteral("/wd.txt")), path(folder) + QLatin1Char('\n'), kTimeoutMs);
}

void TestRConsoleTmux::closeEndsTheSession()
{
    // The tooltips name the session and R's process.
    auto* bar = m_main->findChild<QToolBar*>(QStringLiteral("TBRMain"));
    QVERIFY(bar);
    QVERIFY2(bar->toolTip().contains(QLatin1String("tmux session \"kest-r\"")) && bar->toolTip().contains(QLatin1String("R process ")),
             qPrintable(bar->toolTip()));
    QCOMPARE(m_main->findChild<QLabel*>(QStringLiteral("stbPanel3"))->toolTip(), bar->toolTip());

    trigger("menCloseR");
    // The wait runs the event loop, which lets QProcess notice the exit. The launcher's end shows
    // that the session itself closed, not just the window's link to it.
    QTRY_COMPARE_WITH_TIMEOUT(m_launcher.state(), QProcess::NotRunning, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menInitiateR"), kTimeoutMs);
    QVERIFY(!actionEnabled("TBRSendLine"));
    QCOMPARE(bar->toolTip(), QString());

    // Without an X display the R menu offers the tmux console alone: Initiate starts the
    // launcher's tmux console whatever program is preferred, the X hotkeys are off, and the
    // first start says why.
    QAction* initiate = m_main->action(QStringLiteral("menInitiateR"));
    QCOMPARE(initiate->text(), QStringLiteral("Initiate R console through tmux"));
    QCOMPARE(initiate->statusTip(), QString::fromLatin1(OnlyTmuxMessage));
    QVERIFY(!actionEnabled("menRHotKeys"));
    // A preference other than tmux, to show that it is overruled here.
    m_main->settings().app.RguiPreferred = QStringLiteral("xterm");
    // This R is started by the window, so m_launcher stays finished; tearDown ends this session
    // through its kill call.
    trigger("menInitiateR");
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menCloseR"), kTimeoutMs);
    QCOMPARE(m_messages, QStringList{QString::fromLatin1(OnlyTmuxMessage)});
    QVERIFY(bar->toolTip().contains(QLatin1String("tmux")));
    // This R runs in the test's folder, not in ours: the file gets a full path.
    TfrmEditor* document = openDocument(QStringLiteral("again.R"),
                                        "writeLines(\"again\", \"" + path(QStringLiteral("out.txt")).toUtf8() + "\")\n");
    QVERIFY(document);
    trigger("menSendToRLine");
    QTRY_COMPARE_WITH_TIMEOUT(fileText(QStringLiteral("out.txt")), QStringLiteral("again\n"), kTimeoutMs);
    // Said once only.
    trigger("menCloseR");
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menInitiateR"), kTimeoutMs);
    trigger("menInitiateR");
    QTRY_VERIFY_WITH_TIMEOUT(actionEnabled("menCloseR"), kTimeoutMs);
    QCOMPARE(m_messages.size(), 1);
}

// Builds the application object and runs the slots. The class is declared in a source file, so the
// moc output has to be included below it.
QTEST_MAIN(TestRConsoleTmux)
#include "tst_rconsole_tmux.moc"
