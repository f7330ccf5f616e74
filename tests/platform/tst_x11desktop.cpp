// The X11 desktop seam driving a real R in the console launcher's xterm, with a window manager
// when KEST_TEST_WINDOW_MANAGER names one (CTest runs the suite both ways): lookup by title, activation, typed and pasted code, Escape, the close request,
// the launcher's R start file.
#include "desktop/DesktopTestSupport.h"
#include "platform/desktop.h"
#include "platform/x11/X11Desktop.h"
#include "rbridge/KeyPlayer.h"
#include "rbridge/KeyScriptText.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <X11/Xlib.h>

using platform::WindowHandle;
namespace test = kest::test;

namespace {

constexpr int kTimeoutMs = 30000;
const QString kConsoleTitle = QStringLiteral("R Console");

} // namespace

class TestX11Desktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void findsTheConsoleByExactTitle();
    void windowListFollowsTheServer();
    void activatedConsoleRunsTypedLine();
    void pastedBlockRunsAsOneInput();
    void textArrivesExactly_data();
    void textArrivesExactly();
    void escapeInterruptsR();
    void hotkeyLeavesTheKeyboardToTheConsole();
    void autostartHelpersLoadUnderVanilla();
    void closeRequestEndsTheConsole();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    bool fileHolds(const QString& name, const QString& text) const;
    WindowHandle startWindow(QProcess& process, const QString& title);
    void typeLine(const QString& rCode);
    void reportIfFailed();
    void tearDown();

    std::unique_ptr<platform::Desktop> m_desktop;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_windowManager;
    QProcess m_console;
    QProcess m_other;
    WindowHandle m_consoleWindow = 0;
    WindowHandle m_otherWindow = 0;
};

bool TestX11Desktop::fileHolds(const QString& name, const QString& text) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()) == text;
}

// Another xterm, running cat: a second window that takes the focus and any stray keys.
WindowHandle TestX11Desktop::startWindow(QProcess& process, const QString& title)
{
    process.start(QStringLiteral("xterm"), {QStringLiteral("-T"), title, QStringLiteral("-l"), QStringLiteral("-lf"),
                                            path(QStringLiteral("other.log")), QStringLiteral("-e"), QStringLiteral("cat")});
    if (!process.waitForStarted())
        return 0;
    WindowHandle window = 0; // stays 0 when the window never shows
    (void)QTest::qWaitFor([&] { return (window = m_desktop->findWindow(title)) != 0; }, kTimeoutMs);
    // Once it can be activated, a window manager has taken the window in and given it the focus
    // it gives new windows: no focus change of its own follows later, in the middle of typing.
    if (window && !QTest::qWaitFor([&] { return m_desktop->activateWindow(window); }, kTimeoutMs))
        return 0;
    m_otherWindow = window;
    return window;
}

// Types one line of R into the console the way the send commands do.
void TestX11Desktop::typeLine(const QString& rCode)
{
    kest::KeyPlayer player(*m_desktop);
    // Each character lent a spare key changes the keymap, and a window manager takes its time
    // over every change (openbox grabs its keys anew): it may answer a second or two late.
    QTRY_VERIFY_WITH_TIMEOUT(player.ActivateWindow(m_consoleWindow), kTimeoutMs);
    QVERIFY(player.SendKeys(QStringLiteral("^u")));
    QVERIFY(player.SendKeys(kest::keyScriptForText(rCode)));
    QVERIFY(player.SendKeys(QStringLiteral("{ENTER}")));
}

void TestX11Desktop::initTestCase()
{
    if (const QString missing = test::missingProgram({QStringLiteral("xterm"), QStringLiteral("R")}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    m_desktop = platform::createDesktop();
    QCOMPARE(m_desktop->backendName(), QStringLiteral("x11"));
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
}

void TestX11Desktop::cleanupTestCase()
{
    test::stopProcess(m_windowManager);
}

void TestX11Desktop::init()
{
    tearDown();
    // QTest skips cleanup() after a failed init(): this reports such a failure.
    const auto reportFailure = qScopeGuard([this] { reportIfFailed(); });
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // An R-side helper where the launcher looks for them, and a user profile it must skip.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("autostart")));
    QFile helper(path(QStringLiteral("autostart/probe.R")));
    QVERIFY(helper.open(QIODevice::WriteOnly));
    helper.write("kestProbe <- function() \"probe\"\ncat(\"loaded\", file = \"autostart.txt\")\n");
    helper.close();
    QFile profile(path(QStringLiteral("profile.R")));
    QVERIFY(profile.open(QIODevice::WriteOnly));
    profile.write("cat(\"ran\", file = \"profile.txt\")\n");
    profile.close();
    QProcessEnvironment environment = test::consoleEnvironment(path(QStringLiteral("console.log")));
    environment.insert(QStringLiteral("KEST_R_AUTOSTART"), path(QStringLiteral("autostart")));
    environment.insert(QStringLiteral("R_PROFILE_USER"), path(QStringLiteral("profile.R")));
    m_console.setProcessEnvironment(environment);
    m_console.setWorkingDirectory(m_dir->path());
    m_console.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-r-console"),
                    {QStringLiteral("--vanilla"), QStringLiteral("--quiet")});
    QVERIFY2(m_console.waitForStarted(), qPrintable(m_console.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT((m_consoleWindow = m_desktop->findWindow(kConsoleTitle)) != 0, kTimeoutMs);
    // Keys typed before R reads its first line wait in the terminal; this one shows R is there.
    typeLine(QStringLiteral("cat(\"ready\", file = \"ready.txt\")"));
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("ready.txt"), QStringLiteral("ready")), kTimeoutMs);
}

void TestX11Desktop::cleanup()
{
    reportIfFailed();
    tearDown();
}

void TestX11Desktop::reportIfFailed()
{
    if (!QTest::currentTestFailed() || !m_dir)
        return;
    test::reportConsole(m_console, *m_desktop, path(QStringLiteral("console.log")));
    if (QFile::exists(path(QStringLiteral("other.log"))))
        test::reportConsole(m_other, *m_desktop, path(QStringLiteral("other.log")), QStringLiteral("other window"));
}

// QTest skips cleanup() after an init() that failed: init() ends what such a one left running.
void TestX11Desktop::tearDown()
{
    test::stopProcess(m_other);
    test::stopProcess(m_console);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(kConsoleTitle), WindowHandle(0), kTimeoutMs);
    for (const WindowHandle window : {m_consoleWindow, m_otherWindow})
        if (window)
            QTRY_VERIFY_WITH_TIMEOUT(!test::windowListed(*m_desktop, window), kTimeoutMs);
    m_consoleWindow = 0;
    m_otherWindow = 0;
    m_dir.reset();
}

void TestX11Desktop::findsTheConsoleByExactTitle()
{
    const WindowHandle other = startWindow(m_other, kConsoleTitle + QStringLiteral(" 2"));
    QVERIFY(other != 0);
    QCOMPARE(m_desktop->findWindow(kConsoleTitle), m_consoleWindow);
    QCOMPARE(m_desktop->windowTitle(m_consoleWindow), kConsoleTitle);
    for (const QString& near : {QStringLiteral("r console"), QStringLiteral("R Console "), QStringLiteral("R"),
                                QString()})
        QCOMPARE(m_desktop->findWindow(near), WindowHandle(0));
    QStringList titles;
    for (const platform::TopLevelWindow& window : m_desktop->topLevelWindows())
        titles << window.title;
    QVERIFY2(titles.contains(kConsoleTitle) && titles.contains(kConsoleTitle + QStringLiteral(" 2")),
             qPrintable(titles.join(QLatin1Char('|'))));

    // R asks the terminal for another title; the title stays.
    typeLine(QStringLiteral("cat(\"\\033]0;Renamed\\007\"); cat(\"asked\", file = \"title.txt\")"));
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("title.txt"), QStringLiteral("asked")), kTimeoutMs);
    QCOMPARE(m_desktop->findWindow(kConsoleTitle), m_consoleWindow);
    QCOMPARE(m_desktop->findWindow(QStringLiteral("Renamed")), WindowHandle(0));

    test::stopProcess(m_other);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->windowTitle(other), QString(), kTimeoutMs);
    QVERIFY(!m_desktop->activateWindow(other));
    QVERIFY(!m_desktop->activateWindow(0));
}

void TestX11Desktop::windowListFollowsTheServer()
{
    // The list is kept from one look to the next and read again when the server tells of a
    // change: a window shown, retitled, hidden.
    QWindow window;
    window.setTitle(QStringLiteral("Kest list A"));
    window.resize(200, 100);
    window.show();
    const auto handle = WindowHandle(window.winId());
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(QStringLiteral("Kest list A")), handle, kTimeoutMs);
    window.setTitle(QStringLiteral("Kest list B"));
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(QStringLiteral("Kest list B")), handle, kTimeoutMs);
    QCOMPARE(m_desktop->findWindow(QStringLiteral("Kest list A")), WindowHandle(0));
    QCOMPARE(m_desktop->findWindow(kConsoleTitle), m_consoleWindow);
    // A property that names no window and lists none (the toolkit sets this one at every key)
    // leaves the list as it was read.
    auto* x11 = dynamic_cast<platform::X11Desktop*>(m_desktop.get());
    QVERIFY(x11);
    // A window manager may still be settling the new window (its stacking, its frame): first
    // wait until some looks in a row read nothing new.
    int reads = -1, quietLooks = 0;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
        m_desktop->sync();
        m_desktop->findWindow(QStringLiteral("Kest list B"));
        const int now = x11->windowListReads();
        quietLooks = now == reads ? quietLooks + 1 : 0;
        reads = now;
        return quietLooks >= 4;
    }()), kTimeoutMs);
    QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                               {QStringLiteral("-id"), QString::number(handle), QStringLiteral("-f"),
                                QStringLiteral("_NET_WM_USER_TIME"), QStringLiteral("32c"), QStringLiteral("-set"),
                                QStringLiteral("_NET_WM_USER_TIME"), QStringLiteral("12345")}),
             0);
    m_desktop->sync(); // the server's events before this reach the desktop's queue
    QCOMPARE(m_desktop->findWindow(QStringLiteral("Kest list B")), handle);
    QCOMPARE(x11->windowListReads(), reads);
    window.hide();
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(QStringLiteral("Kest list B")), WindowHandle(0), kTimeoutMs);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(QStringLiteral("Kest list B")), handle, kTimeoutMs);
}

void TestX11Desktop::activatedConsoleRunsTypedLine()
{
    const WindowHandle other = startWindow(m_other, QStringLiteral("Other"));
    QVERIFY(other != 0);
    QVERIFY(m_desktop->activateWindow(other));

    // Ctrl+U must empty the whole line, also what stands right of the cursor.
    kest::KeyPlayer player(*m_desktop);
    QVERIFY(player.ActivateWindow(m_consoleWindow));
    QVERIFY(player.SendKeys(QStringLiteral("stop{(}1{)}{LEFT 3}")));
    typeLine(QStringLiteral("cat(1+1, file = \"out.txt\")"));
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("out.txt"), QStringLiteral("2")), kTimeoutMs);
}

void TestX11Desktop::pastedBlockRunsAsOneInput()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("x <- 40\ncat(x + 2, file = \"paste.txt\")\n"));
    kest::KeyPlayer player(*m_desktop);
    // Each character lent a spare key changes the keymap, and a window manager takes its time
    // over every change (openbox grabs its keys anew): it may answer a second or two late.
    QTRY_VERIFY_WITH_TIMEOUT(player.ActivateWindow(m_consoleWindow), kTimeoutMs);
    QVERIFY(player.SendKeys(QStringLiteral("^u")));
    QVERIFY(player.SendKeys(QStringLiteral("^v")));
    // No Enter: the pasted line breaks run the lines. The console fetches the text from us
    // while we wait here.
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("paste.txt"), QStringLiteral("42")), kTimeoutMs);
}

void TestX11Desktop::textArrivesExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("characters that need Shift") << QStringLiteral("A(b)C{d}[e]~^%+|<>?:_!@#$&*=");
    QTest::newRow("quotes, backslashes, line break") << QStringLiteral("say \"hi\" \\n\nC:\\dir\\");
    QTest::newRow("characters missing from the keymap") << QStringLiteral("\u00e9\u20ac\u00f1\u00b5\u2014");
    QTest::newRow("more missing characters than spare keys")
        << QStringLiteral("\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5\u00e6\u00e7\u00e8\u00ea\u00eb\u00ec\u00ed"
                          "\u00ee\u00ef\u00f0\u00f2\u00f3\u00f4\u00f5\u00f6\u00e0\u00e1");
}

void TestX11Desktop::textArrivesExactly()
{
    QFETCH(QString, text);
    typeLine(QStringLiteral("cat(%1, file = \"typed.txt\")").arg(kest::rStringLiteral(text)));
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("typed.txt"), text), kTimeoutMs);
}

void TestX11Desktop::escapeInterruptsR()
{
    typeLine(QStringLiteral("cat(\"on\", file = \"sleeping.txt\"); Sys.sleep(300); cat(\"slept\", file = \"slept.txt\")"));
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("sleeping.txt"), QStringLiteral("on")), kTimeoutMs);
    kest::KeyPlayer player(*m_desktop);
    QVERIFY(player.ActivateWindow(m_consoleWindow));
    QVERIFY(player.SendKeys(QStringLiteral("{ESC}")));
    // Only an interrupted sleep lets the next line run within the time-out; and Escape must not
    // have eaten its first character.
    typeLine(QStringLiteral("cat(\"after\", file = \"after.txt\")"));
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("after.txt"), QStringLiteral("after")), kTimeoutMs);
    QVERIFY(!QFile::exists(path(QStringLiteral("slept.txt"))));
}

void TestX11Desktop::hotkeyLeavesTheKeyboardToTheConsole()
{
    auto hotkeys = platform::createGlobalHotkeys();
    const int k = 0x4B;
    QVERIFY(hotkeys->registerHotkey(k, platform::ModCtrl | platform::ModAlt));
    QSignalSpy pressed(hotkeys.get(), &platform::GlobalHotkeys::pressed);
    // A held key repeats; its repeats would type into the console too.
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    XAutoRepeatOff(display);
    XCloseDisplay(display);
    QVERIFY(m_desktop->activateWindow(m_consoleWindow));
    m_desktop->sendKey({0x11, false, false, 0});
    m_desktop->sendKey({0x12, false, false, 0});
    m_desktop->sendKey({k, false, false, 0});
    m_desktop->sendKey({0x12, true, false, 0});
    m_desktop->sendKey({0x11, true, false, 0});
    QTRY_COMPARE_WITH_TIMEOUT(pressed.count(), 1, kTimeoutMs);
    // The hotkey's key is still down, which keeps a key grab active until it is released;
    // the command's keys must reach the console all the same (a line without a K, which is down).
    typeLine(QStringLiteral("cat(\"typed\", file = \"held.txt\")"));
    m_desktop->sendKey({k, true, false, 0});
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("held.txt"), QStringLiteral("typed")), kTimeoutMs);
}

void TestX11Desktop::autostartHelpersLoadUnderVanilla()
{
    // R has read a line, so its start-up is over.
    QVERIFY(fileHolds(QStringLiteral("autostart.txt"), QStringLiteral("loaded")));
    QVERIFY(!QFile::exists(path(QStringLiteral("profile.txt"))));
    // The helpers live outside the workspace, so clearing it leaves them.
    typeLine(QStringLiteral("rm(list = ls(all.names = TRUE)); cat(kestProbe(), file = \"probe.txt\")"));
    QTRY_VERIFY_WITH_TIMEOUT(fileHolds(QStringLiteral("probe.txt"), QStringLiteral("probe")), kTimeoutMs);
}

void TestX11Desktop::closeRequestEndsTheConsole()
{
    QVERIFY(m_desktop->closeWindow(m_consoleWindow));
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->findWindow(kConsoleTitle), WindowHandle(0), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_console.state(), QProcess::NotRunning, kTimeoutMs);
    QVERIFY(!m_desktop->closeWindow(m_consoleWindow));
}

QTEST_MAIN(TestX11Desktop)
#include "tst_x11desktop.moc"
