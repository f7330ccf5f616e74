// The search keys as the user meets them: typed through the X server (xdotool, which types
// through XTest like a real keyboard) into the running editor in a private X server, with a
// window manager when KEST_TEST_WINDOW_MANAGER names one. Shift+Ctrl+F opens "Search in files"
// and Return in it searches; Escape in the results stops a running search; Return in the filter
// box runs the line filter.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/MessageBox.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "platform/desktop.h"
#include "rlang/uDMSyn.h"
#include "search/SearchController.h"
#include "search/ufrmSearchInFiles.h"
#include "search/ufrmSearchResults.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

using namespace kest;

namespace {
// An upper limit rather than a delay: the QTRY macros and QSignalSpy::wait() go on as soon as
// their condition holds.
constexpr int kTimeoutMs = 60000;
}

// Each test gets its own settings, temporary folder and main window from init(), while the desktop
// connection and the window manager last for the whole run. Typed keys go to whatever has the
// keyboard, so a test first makes the frame active and the intended widget focused, then types,
// then waits for the effect.
class TestSearchInFilesDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void shiftCtrlFOpensTheDialogAndReturnSearches();
    void escapeStopsARunningSearch();
    void returnInTheFilterBoxFilters();

private:
    void activateFrame();
    // Starts xdotool with args and serves this program's events until it ends.
    void type(const QStringList& args);
    void tearDown();

    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    // Null until the first init(), so the first tearDown() hands closeFrame() a null frame.
    TfrmKestMain* m_main = nullptr;
    platform::WindowHandle m_mainWindow = 0;
};

void TestSearchInFilesDesktop::initTestCase()
{
    // A skip here skips every test of the class, yet cleanupTestCase() still runs, then with
    // m_desktop null.
    if (const QString missing = test::missingProgram({"xdotool"}); !missing.isEmpty())
        QSKIP(qPrintable(missing + " is not installed"));
    m_desktop = platform::createDesktop();
    // xdotool reaches only X windows; on another Qt platform the keys would never arrive.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
}

void TestSearchInFilesDesktop::cleanupTestCase()
{
    tearDown();
    test::stopProcess(m_windowManager);
}

void TestSearchInFilesDesktop::init()
{
    tearDown();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setMessageResponder([](const MessageRequest&) { return QMessageBox::No; });
    m_store = std::make_unique<SettingsStore>(m_dir->filePath("config"));
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->resize(900, 700);
    m_main->show();
    m_mainWindow = m_main->winId();
}

void TestSearchInFilesDesktop::cleanup()
{
    tearDown();
}

void TestSearchInFilesDesktop::tearDown()
{
    // The frame was built on *m_store and its documents lie in m_dir, so it goes before both. The
    // responder stays until the frame is closed, to answer a question asked on closing.
    test::closeFrame(m_main, m_mainWindow, m_desktop.get(), kTimeoutMs);
    setMessageResponder(nullptr);
    m_store.reset();
    m_dir.reset();
}

void TestSearchInFilesDesktop::activateFrame()
{
    QTRY_VERIFY_WITH_TIMEOUT(test::windowListed(*m_desktop, m_mainWindow), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->activateWindow(m_mainWindow), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), kTimeoutMs);
}

// xdotool ending means that the keys were sent, not that they took effect, so callers wait for the
// result themselves.
void TestSearchInFilesDesktop::type(const QStringList& args)
{
    const QString failure = test::runToEnd(QStringLiteral("xdotool"), args, kTimeoutMs);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_desktop->sync();
}

void TestSearchInFilesDesktop::shiftCtrlFOpensTheDialogAndReturnSearches()
{
    TfrmEditor* document = test::writeAndOpen(*m_main, m_dir->filePath("a.R"), "mean(x)\ny\n");
    activateFrame();
    document->synEditor()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(document->synEditor()->hasFocus(), kTimeoutMs);

    // The dialog runs its own loop: Return is typed once it has the keyboard.
    QString seenTitle, seenText;
    QProcess confirm;
    QTimer watch;
    watch.setInterval(20);
    // The modal dialog blocks the test's own flow, so a timer looks for it every 20 ms. Return is
    // sent only when the dialog is active and its search box has focus; earlier it could land in
    // the editor. Stopping the timer first keeps it to one Return, and start() does not wait, so
    // the dialog's loop is free to receive the key.
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<TfrmSearchInFiles*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow() || !dialog->searchBox()->hasFocus())
            return;
        watch.stop();
        seenTitle = dialog->windowTitle();
        seenText = dialog->searchText();
        confirm.start("xdotool", {"key", "Return"});
    });
    watch.start();
    // Set up before typing, because type() serves events and the search may already finish inside
    // it. wait() sees only later signals, hence the count() check before it.
    QSignalSpy finished(m_main->searchController(), &SearchController::searchFinished);
    type({"key", "shift+ctrl+f"});
    QVERIFY(finished.count() > 0 || finished.wait(kTimeoutMs));
    test::stopProcess(confirm);
    QCOMPARE(seenTitle, QString("Search in files"));
    QCOMPARE(seenText, QString("mean"));
    QVERIFY(m_main->searchController()->results()->reportText().endsWith("Found 1 match in 1 file\nSearched 1 file"));
}

void TestSearchInFilesDesktop::escapeStopsARunningSearch()
{
    // A report far longer than the window takes in a moment.
    const QByteArray text = QByteArray("mean <- function(x) sum(x) / length(x)\n").repeated(2000);
    for (int i = 0; i < 1000; ++i) {
        QFile file(m_dir->filePath(QStringLiteral("f%1.R").arg(i, 4, 10, QLatin1Char('0'))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    activateFrame();
    SearchController* controller = m_main->searchController();
    const QString folder = m_dir->path();
    // The folder is captured by value, as the controller keeps no claim on this function's locals.
    controller->setDialogHook([folder](TfrmSearchInFiles& dialog) {
        dialog.setSearchText("mean");
        dialog.setFolderSearch(true);
        dialog.setFolder(folder);
        return true;
    });
    QSignalSpy finished(controller, &SearchController::searchFinished);
    controller->searchInFiles();
    TfrmSearchResults* results = controller->results();
    QTRY_VERIFY_WITH_TIMEOUT(results->synSearchResults()->hasFocus(), kTimeoutMs);
    // Had the search already ended, Escape would have nothing to stop and the test would prove
    // nothing.
    QVERIFY(results->isSearching());
    type({"key", "Escape"});
    QVERIFY(finished.count() > 0 || finished.wait(kTimeoutMs));
    const QString report = results->reportText();
    QVERIFY(report.contains("*** Search cancelled ***\n\n*** End search ***"));
    // Every line of the 1000 files holds one "mean", so a full report at a line per match would
    // reach 2,000,000 lines; fewer shows that the search broke off.
    QVERIFY(report.count('\n') < 1000 * 2000);
}

void TestSearchInFilesDesktop::returnInTheFilterBoxFilters()
{
    TfrmEditor* source = test::writeAndOpen(*m_main, m_dir->filePath("s.R"), "library(stats)\nx <- 1\nlibrary(grid)\n");
    activateFrame();
    QLineEdit* filter = m_main->findChild<QLineEdit*>("edFilter");
    // A row of its own: the band's rows may be too narrow to show the box.
    QToolBar* bar = m_main->findChild<QToolBar*>("tbFilterBar");
    // Adding a bar the window already has moves it, so the break must come first for the bar to
    // land in the new row.
    m_main->addToolBarBreak();
    m_main->addToolBar(bar);
    bar->show();
    QTRY_VERIFY_WITH_TIMEOUT(filter->isVisible(), kTimeoutMs);
    const QPoint at = filter->mapToGlobal(filter->rect().center());
    // With --sync xdotool waits for the pointer to arrive before it clicks.
    type({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(filter->hasFocus(), kTimeoutMs);
    type({"type", "--delay", "20", "^library"});
    // Return must not overtake the typed text, or a partial pattern would be filtered.
    QTRY_COMPARE_WITH_TIMEOUT(filter->text(), QString("^library"), kTimeoutMs);
    type({"key", "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(m_main->activeDocument() != source, kTimeoutMs);
    QCOMPARE(m_main->activeDocument()->synEditor()->text(), QString("library(stats)\nlibrary(grid)"));
}

QTEST_MAIN(TestSearchInFilesDesktop)
#include "tst_searchinfiles_desktop.moc"
