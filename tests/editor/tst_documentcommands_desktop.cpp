// The document commands' shortcuts through the X server: one set of commands for all documents,
// acting on the active one, next to a frame shortcut.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "platform/desktop.h"
#include "rbridge/KeyPlayer.h"
#include "rlang/uDMSyn.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace kest;

namespace {
constexpr int kTimeoutMs = 20000;
}

class TestDocumentCommandsDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void shortcutsActOnTheActiveDocument();

private:
    TfrmEditor* open(const QString& name, const QByteArray& text);
    void typeInto(TfrmEditor* document, const QString& keys);

    TdmSyn m_syn;
    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
    QTemporaryDir m_dir;
    TfrmKestMain* m_main = nullptr;
};

void TestDocumentCommandsDesktop::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_desktop = platform::createDesktop();
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
}

void TestDocumentCommandsDesktop::cleanupTestCase()
{
    test::stopProcess(m_windowManager);
}

TfrmEditor* TestDocumentCommandsDesktop::open(const QString& name, const QByteArray& text)
{
    return test::writeAndOpen(*m_main, m_dir.filePath(name), text);
}

// Keys go to whichever window has the X input focus: the frame is brought there first.
void TestDocumentCommandsDesktop::typeInto(TfrmEditor* document, const QString& keys)
{
    KeyPlayer player(*m_desktop);
    QVERIFY(player.ActivateWindow(platform::WindowHandle(m_main->winId())));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == m_main, kTimeoutMs);
    document->synEditor()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(document->synEditor()->hasFocus(), kTimeoutMs);
    QVERIFY(player.SendKeys(keys));
}

void TestDocumentCommandsDesktop::shortcutsActOnTheActiveDocument()
{
    QVERIFY(m_dir.isValid());
    SettingsStore store(m_dir.filePath("config"));
    m_syn.StartupDone = true;
    TfrmKestMain main(store, m_syn);
    m_main = &main;
    main.show();
    const auto closeQuietly = qScopeGuard([&main] {
        for (TfrmEditor* document : main.documents())
            document->grantClose();
    });
    TfrmEditor* a = open("a.r", "abc\n");
    TfrmEditor* b = open("b.r", "xyz\n");
    QVERIFY(a && b && a != b);

    // Alt+U (Uppercase word) in the active document only.
    typeInto(b, QStringLiteral("%u"));
    QTRY_COMPARE_WITH_TIMEOUT(b->synEditor()->text(), QStringLiteral("XYZ\n"), kTimeoutMs);
    QCOMPARE(a->synEditor()->text(), QStringLiteral("abc\n"));

    // Ctrl+F6 steps to the other document (wrapping); the same keys now act there.
    typeInto(b, QStringLiteral("^{F6}"));
    QTRY_COMPARE_WITH_TIMEOUT(main.activeDocument(), a, kTimeoutMs);
    typeInto(a, QStringLiteral("%u"));
    QTRY_COMPARE_WITH_TIMEOUT(a->synEditor()->text(), QStringLiteral("ABC\n"), kTimeoutMs);
    QVERIFY(a->command("FileSaveCmd")->isEnabled());
    typeInto(a, QStringLiteral("^z"));
    QTRY_COMPARE_WITH_TIMEOUT(a->synEditor()->text(), QStringLiteral("abc\n"), kTimeoutMs);
    QCOMPARE(b->synEditor()->text(), QStringLiteral("XYZ\n"));

    // A frame shortcut beside them: Ctrl+L shows the line numbers of every document.
    const bool numbers = a->synEditor()->showLineNumbers();
    typeInto(a, QStringLiteral("^l"));
    QTRY_COMPARE_WITH_TIMEOUT(a->synEditor()->showLineNumbers(), !numbers, kTimeoutMs);
    QCOMPARE(b->synEditor()->showLineNumbers(), !numbers);
    m_main = nullptr;
}

QTEST_MAIN(TestDocumentCommandsDesktop)
#include "tst_documentcommands_desktop.moc"
