// The frames of the fixed dialogs as the desktop sees them, in a private X server, with a window
// manager when KEST_TEST_WINDOW_MANAGER names one ("openbox"; CTest runs the suite both ways):
// what each window asks of a window manager (its Motif hints), what the window manager then
// allows (the actions it draws buttons for), and that the hotkey window stays when it is asked
// to close.
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "desktop/DesktopTestSupport.h"
#include "platform/desktop.h"
#include "project/ufrmGroupRename.h"
#include "project/ufrmNewGroup.h"
#include "rbridge/ufrmHotKeys.h"
#include "rlang/uDMSyn.h"
#include "rlang/uModDados.h"
#include "rlang/ufrmRPCP.h"
#include "rlang/ufrmSynColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kest;

namespace {

constexpr int kTimeoutMs = 60000;

// Bits of the Motif hints' flags and functions fields.
constexpr quint32 kMotifHasFunctions = 0x1;
constexpr quint32 kMotifFunctionAll = 0x1, kMotifResize = 0x2, kMotifMove = 0x4, kMotifMinimize = 0x8,
                  kMotifMaximize = 0x10, kMotifClose = 0x20;

// One property of a window as xprop prints it (the text after "="); empty when unset.
QString windowProperty(platform::WindowHandle window, const QString& name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name});
    if (!xprop.waitForStarted() || !QTest::qWaitFor([&] { return xprop.state() == QProcess::NotRunning; }, kTimeoutMs))
        return {};
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype equals = out.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : out.mid(equals + 1).trimmed();
}

// Counts the close requests that reach a window, refused or not.
class CloseCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        return false;
    }
};

} // namespace

class TestDialogFramesDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fixedFramesWithoutCaptionButtons_data();
    void fixedFramesWithoutCaptionButtons();
    void hotkeyWindowStaysWhenAskedToClose();

private:
    // Shows `window` and waits until the desktop lists it (and a window manager has taken it in).
    platform::WindowHandle showAndWait(QWidget& window);
    void tearDown();

    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
    bool m_managed = false;
    QTemporaryDir m_dir;
    TdmSyn m_syn;
    std::unique_ptr<TmodDados> m_data;
    std::unique_ptr<platform::GlobalHotkeys> m_hotkeys;
    std::unique_ptr<QWidget> m_parent; // the dialogs' owner, as the main window is
    platform::WindowHandle m_parentHandle = 0;
    std::unique_ptr<QWidget> m_window;
    platform::WindowHandle m_handle = 0;
};

void TestDialogFramesDesktop::initTestCase()
{
    if (const QString missing = test::missingProgram({QStringLiteral("xprop"), QStringLiteral("xdotool")});
        !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    setInstallFolderForTesting(QStringLiteral(KEST_BUILD_DIR));
    setMessageResponder([](const MessageRequest&) { return QMessageBox::Ok; });
    m_desktop = platform::createDesktop();
    QCOMPARE(m_desktop->backendName(), QStringLiteral("x11"));
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
    m_managed = m_desktop->windowManagerRunning();
    m_data = std::make_unique<TmodDados>();
    m_hotkeys = platform::createGlobalHotkeys();
    m_parent = std::make_unique<QWidget>();
    m_parent->setWindowTitle(QStringLiteral("owner"));
    m_parent->resize(300, 200);
    m_parent->show();
    // A window manager that has only just started now and then leaves the first window it is
    // asked to map unmapped for good; mapped again, the window is taken in at once.
    if (m_managed && !QTest::qWaitFor([&] { return m_parent->windowHandle()->isExposed(); }, 5000)) {
        m_parent->hide();
        m_parent->show();
    }
    m_parentHandle = showAndWait(*m_parent);
    QVERIFY(m_parentHandle);
}

void TestDialogFramesDesktop::cleanupTestCase()
{
    tearDown();
    m_parent.reset();
    m_data.reset();
    setMessageResponder(nullptr);
    test::stopProcess(m_windowManager);
}

void TestDialogFramesDesktop::init()
{
    tearDown();
}

void TestDialogFramesDesktop::cleanup()
{
    tearDown();
}

void TestDialogFramesDesktop::tearDown()
{
    m_window.reset();
    // The next window may get the same id: this one must be off the desktop's list first.
    if (m_handle && m_desktop)
        QTRY_VERIFY_WITH_TIMEOUT(!test::windowListed(*m_desktop, m_handle), kTimeoutMs);
    m_handle = 0;
}

platform::WindowHandle TestDialogFramesDesktop::showAndWait(QWidget& window)
{
    window.show();
    const platform::WindowHandle handle = window.winId();
    if (!QTest::qWaitFor([&] { return test::windowListed(*m_desktop, handle); }, kTimeoutMs))
        return 0;
    if (m_managed
        && !QTest::qWaitFor([&] { return !windowProperty(handle, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).isEmpty(); },
                            kTimeoutMs))
        return 0;
    return handle;
}

void TestDialogFramesDesktop::fixedFramesWithoutCaptionButtons_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Syntax colors") << "syntax colors";
    QTest::newRow("tip table") << "tip table";
    QTest::newRow("hotkeys") << "hotkeys";
    QTest::newRow("new group") << "new group";
    QTest::newRow("group rename") << "group rename";
}

void TestDialogFramesDesktop::fixedFramesWithoutCaptionButtons()
{
    QFETCH(QString, dialog);
    if (dialog == QLatin1String("syntax colors"))
        m_window = std::make_unique<TfrmSynColor>(&m_syn, QStringLiteral("R"), m_parent.get());
    else if (dialog == QLatin1String("tip table"))
        m_window = std::make_unique<TfrmRPCP>(*m_data, m_parent.get());
    else if (dialog == QLatin1String("new group"))
        m_window = std::make_unique<TfrmNewGroup>(m_parent.get());
    else if (dialog == QLatin1String("group rename"))
        m_window = std::make_unique<TfrmGroupRename>(QStringLiteral("Models"), m_parent.get());
    else
        m_window = std::make_unique<TfrmHotKeys>(*m_hotkeys, m_dir.filePath(QStringLiteral("Kest.ini")), m_parent.get());
    m_handle = showAndWait(*m_window);
    QVERIFY(m_handle);

    // Asked of any window manager: no close, minimise or maximise (Qt asks for resizing with
    // moving in any case; the fixed size is what keeps the frame fixed).
    const QStringList motif = windowProperty(m_handle, QStringLiteral("_MOTIF_WM_HINTS")).split(QLatin1Char(','));
    QVERIFY2(motif.size() >= 2, qPrintable(motif.join(',')));
    bool ok = false;
    const quint32 flags = motif[0].trimmed().toUInt(&ok, 16);
    const quint32 functions = motif[1].trimmed().toUInt(&ok, 16);
    QVERIFY(flags & kMotifHasFunctions);
    QCOMPARE(functions & (kMotifFunctionAll | kMotifMinimize | kMotifMaximize | kMotifClose), 0u);
    QVERIFY(functions & kMotifMove);
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());

    // What the window manager allows: no maximise and no resizing. Openbox keeps close and
    // minimise on every window whatever its hints ask.
    if (!m_managed)
        return;
    const QString allowed = windowProperty(m_handle, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    QVERIFY2(allowed.contains(QLatin1String("_NET_WM_ACTION_MOVE")), qPrintable(allowed));
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        QVERIFY2(!allowed.contains(QLatin1String(action)), qPrintable(allowed));
}

void TestDialogFramesDesktop::hotkeyWindowStaysWhenAskedToClose()
{
    m_window = std::make_unique<TfrmHotKeys>(*m_hotkeys, m_dir.filePath(QStringLiteral("Kest.ini")), m_parent.get());
    CloseCounter closes;
    m_window->installEventFilter(&closes);
    m_handle = showAndWait(*m_window);
    QVERIFY(m_handle);

    // The request a window manager's close button or its Alt+F4 sends.
    QVERIFY(m_desktop->closeWindow(m_handle));
    QTRY_COMPARE_WITH_TIMEOUT(closes.count, 1, kTimeoutMs);
    QVERIFY(m_window->isVisible());

    // Alt+F4 typed while the window has the focus: a window manager's own binding, which sends
    // the same request; without one the key reaches this program, where it does nothing.
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->activateWindow(m_handle), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), kTimeoutMs);
    // A busy window manager may not have taken the key in yet when it comes: it is typed again
    // until the manager's close request has come, or for the test's whole time-out.
    const auto typeAltF4 = [&] {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        return xdotool.waitForStarted()
               && QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, kTimeoutMs);
    };
    QVERIFY(typeAltF4());
    if (m_managed) {
        QElapsedTimer waited;
        waited.start();
        while (!QTest::qWaitFor([&] { return closes.count >= 2; }, 5000) && waited.elapsed() < kTimeoutMs)
            QVERIFY(typeAltF4());
        QVERIFY(closes.count >= 2);
    }
    // The owner's activation comes after the key: once it is in, the key has been served.
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->activateWindow(m_parentHandle), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_parent->isActiveWindow(), kTimeoutMs);
    QVERIFY(m_window->isVisible());
}

QTEST_MAIN(TestDialogFramesDesktop)
#include "tst_dialogframes_desktop.moc"
