// Record and Play through the X server: F7 and F8 as frame shortcuts, Shift+Ctrl+R and
// Shift+Ctrl+P in the view, Alt+U recorded as the document's command.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "commands/CommandRegistry.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "macro/MacroController.h"
#include "platform/desktop.h"
#include "rbridge/KeyPlayer.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace kest;

namespace {
// Sends real key strokes through the X server to a shown main window and checks the recorder's
// state and the text that results. The desktop connection and the window manager are set up once
// for the run, while each test function gets a fresh settings store and frame. Keys go in through
// typeInto(), which first makes sure that the frame is active and the view has the focus. Their
// effect arrives later through the event loop, so the tests wait for a state or text, up to this
// limit, before sending more.
constexpr int kTimeoutMs = 20000;
}

class TestMacroDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void recordAndPlayByFunctionKeys();
    void recordAndPlayByViewKeys();

private:
    TfrmEditor* open(const QString& name, const QByteArray& text);
    void typeInto(TfrmEditor* document, const QString& keys);
    SynMR::State state() const { return m_main->macros()->recorder().state(); }

    TdmSyn m_syn;
    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
    QTemporaryDir m_dir;
    // The frame is built on references to the store and m_syn, so it is declared after both and is
    // destroyed before them.
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<TfrmKestMain> m_main;
};

void TestMacroDesktop::initTestCase()
{
    // The window id handed to KeyPlayer must be an X window, which only the xcb platform gives.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_dir.isValid());
    m_desktop = platform::createDesktop();
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
    m_syn.StartupDone = true;
}

void TestMacroDesktop::cleanupTestCase()
{
    test::stopProcess(m_windowManager);
}

void TestMacroDesktop::init()
{
    // A separate file name for each test function keeps one test's settings out of the next.
    m_store = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("config-%1").arg(QTest::currentTestFunction())));
    m_main = std::make_unique<TfrmKestMain>(*m_store, m_syn);
    m_main->show();
}

void TestMacroDesktop::cleanup()
{
    for (TfrmEditor* document : m_main->documents())
        document->grantClose();
    // The frame goes first because it was built on a reference to the store.
    m_main.reset();
    m_store.reset();
}

TfrmEditor* TestMacroDesktop::open(const QString& name, const QByteArray& text)
{
    return test::writeAndOpen(*m_main, m_dir.filePath(name), text);
}

// Keys go to whichever window has the X input focus: the frame is brought there first.
void TestMacroDesktop::typeInto(TfrmEditor* document, const QString& keys)
{
    KeyPlayer player(*m_desktop);
    QVERIFY(player.ActivateWindow(platform::WindowHandle(m_main->winId())));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == m_main.get(), kTimeoutMs);
    if (!document->synEditor()->hasFocus())
        document->synEditor()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(document->synEditor()->hasFocus(), kTimeoutMs);
    QVERIFY(player.SendKeys(keys));
}

void TestMacroDesktop::recordAndPlayByFunctionKeys()
{
    TfrmEditor* doc = open("a.r", "");
    QVERIFY(doc);
    EditorView* view = doc->synEditor();
    QAction* record = m_main->commands().command("actRecord");

    typeInto(doc, QStringLiteral("{F7}"));
    QTRY_COMPARE_WITH_TIMEOUT(state(), SynMR::State::Recording, kTimeoutMs);
    QCOMPARE(record->toolTip(), QStringLiteral("Stop"));
    // "%u" is Alt+U: it turns the typed "abc" into "ABC" while the recording runs.
    typeInto(doc, QStringLiteral("abc%u"));
    QTRY_COMPARE_WITH_TIMEOUT(view->text(), QStringLiteral("ABC"), kTimeoutMs);
    typeInto(doc, QStringLiteral("{F7}"));
    QTRY_COMPARE_WITH_TIMEOUT(state(), SynMR::State::Stopped, kTimeoutMs);
    QCOMPARE(record->toolTip(), QStringLiteral("Record"));

    // End and Enter come after the recording, so they are not part of the macro. F8 then types
    // "abc" on the new line and uppercases it.
    typeInto(doc, QStringLiteral("{END}{ENTER}{F8}"));
    QTRY_COMPARE_WITH_TIMEOUT(view->text(), QStringLiteral("ABC\nABC"), kTimeoutMs);
}

void TestMacroDesktop::recordAndPlayByViewKeys()
{
    TfrmEditor* doc = open("b.r", "");
    QVERIFY(doc);
    EditorView* view = doc->synEditor();

    typeInto(doc, QStringLiteral("+^r"));
    QTRY_COMPARE_WITH_TIMEOUT(state(), SynMR::State::Recording, kTimeoutMs);
    // Left puts the caret between "x" and "y", and Backspace removes the "x".
    typeInto(doc, QStringLiteral("xy{LEFT}{BACKSPACE}"));
    QTRY_COMPARE_WITH_TIMEOUT(view->text(), QStringLiteral("y"), kTimeoutMs);
    typeInto(doc, QStringLiteral("+^r"));
    QTRY_COMPARE_WITH_TIMEOUT(state(), SynMR::State::Stopped, kTimeoutMs);

    // Playing after "y" gives "yxy", then Left and Backspace take out the "x", which leaves "yy".
    typeInto(doc, QStringLiteral("{END}+^p"));
    QTRY_COMPARE_WITH_TIMEOUT(view->text(), QStringLiteral("yy"), kTimeoutMs);
}

QTEST_MAIN(TestMacroDesktop)
#include "tst_macro_desktop.moc"
