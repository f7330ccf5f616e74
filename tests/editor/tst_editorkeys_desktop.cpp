// The document window's key rules as the user meets them: keys typed through the X server
// (xdotool, which types through XTest like a real keyboard) into the running editor window in a
// private X server, with a window manager when KEST_TEST_WINDOW_MANAGER names one ("openbox";
// CTest runs the suite both ways). Ctrl+W, the deleting Ctrl keys, the keypad insertions, the
// tool panel's keypad key, and plain typing after a dialog that took the keys' releases.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/MessageBox.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "platform/desktop.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kest;

namespace {

constexpr int kTimeoutMs = 60000;

QString xdotool()
{
    return QStringLiteral("xdotool");
}

} // namespace

class TestEditorKeysDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void ctrlWClosesTheDocument_data();
    void ctrlWClosesTheDocument();
    void ctrlKeysEditAndMarkModified_data();
    void ctrlKeysEditAndMarkModified();
    void keypadSlashTogglesTheToolPanel();
    void typingAfterADialog_data();
    void typingAfterADialog();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    TfrmEditor* openDocument(const QString& name, const QByteArray& text);
    // Gives the editor window the keyboard focus the way the desktop does, and waits until the
    // document's view has it.
    void focusDocument(TfrmEditor* document);
    // Runs xdotool with `args` to its end, serving this program's events meanwhile.
    void type(const QStringList& args);
    // Closes the next modal dialog once it has the focus, from inside its own event loop: with a
    // click on its Cancel button, or with Escape.
    void closeNextDialog(bool withMouse);
    void tearDown();

    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    TfrmKestMain* m_main = nullptr;
    platform::WindowHandle m_mainWindow = 0;
    QStringList m_questions;
    QTimer m_dialogWatch;
    QProcess m_dialogCloser;
    QString m_closedDialog;
};

void TestEditorKeysDesktop::initTestCase()
{
    if (const QString missing = test::missingProgram({xdotool()}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    m_desktop = platform::createDesktop();
    QCOMPARE(m_desktop->backendName(), QStringLiteral("x11"));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
    m_dialogWatch.setInterval(20);
}

void TestEditorKeysDesktop::cleanupTestCase()
{
    tearDown();
    test::stopProcess(m_windowManager);
}

void TestEditorKeysDesktop::init()
{
    tearDown();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_questions.clear();
    m_closedDialog.clear();
    // Every question is answered No: a modified document closes without being saved.
    setMessageResponder([this](const MessageRequest& request) {
        m_questions << request.text;
        return QMessageBox::No;
    });
    m_store = std::make_unique<SettingsStore>(path(QStringLiteral("config")));
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->show();
    m_mainWindow = m_main->winId();
}

void TestEditorKeysDesktop::cleanup()
{
    tearDown();
}

void TestEditorKeysDesktop::tearDown()
{
    m_dialogWatch.stop();
    m_dialogWatch.disconnect();
    test::stopProcess(m_dialogCloser);
    test::closeFrame(m_main, m_mainWindow, m_desktop.get(), kTimeoutMs);
    setMessageResponder(nullptr);
    m_store.reset();
    m_dir.reset();
}

TfrmEditor* TestEditorKeysDesktop::openDocument(const QString& name, const QByteArray& text)
{
    return test::writeAndOpen(*m_main, path(name), text);
}

void TestEditorKeysDesktop::focusDocument(TfrmEditor* document)
{
    QTRY_VERIFY_WITH_TIMEOUT(test::windowListed(*m_desktop, m_mainWindow), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->activateWindow(m_mainWindow), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), kTimeoutMs);
    document->synEditor()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(document->synEditor()->hasFocus(), kTimeoutMs);
}

void TestEditorKeysDesktop::type(const QStringList& args)
{
    const QString failure = test::runToEnd(xdotool(), args, kTimeoutMs);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // What xdotool sent is through the server; what reached this program is served once it is
    // read, which a round trip after the keys makes sure of.
    m_desktop->sync();
}

void TestEditorKeysDesktop::closeNextDialog(bool withMouse)
{
    m_dialogWatch.disconnect();
    connect(&m_dialogWatch, &QTimer::timeout, this, [this, withMouse] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        QPushButton* cancel = nullptr;
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            if (QPushButton* button = box->button(QDialogButtonBox::Cancel); button && button->isVisible())
                cancel = button;
        if (withMouse && !cancel)
            return;
        m_dialogWatch.stop();
        m_closedDialog = dialog->windowTitle();
        QStringList args;
        if (withMouse) {
            const QPoint at = cancel->mapToGlobal(cancel->rect().center());
            args << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(at.x())
                 << QString::number(at.y()) << QStringLiteral("click") << QStringLiteral("1");
        } else {
            args << QStringLiteral("key") << QStringLiteral("Escape");
        }
        m_dialogCloser.start(xdotool(), args);
    });
    m_dialogWatch.start();
}

void TestEditorKeysDesktop::ctrlWClosesTheDocument_data()
{
    QTest::addColumn<bool>("modified");
    QTest::newRow("unmodified: no question") << false;
    QTest::newRow("modified: asks first") << true;
}

void TestEditorKeysDesktop::ctrlWClosesTheDocument()
{
    QFETCH(bool, modified);
    TfrmEditor* document = openDocument(QStringLiteral("close.r"), "x <- 1\n");
    QVERIFY(document);
    focusDocument(document);
    if (modified) {
        type({QStringLiteral("type"), QStringLiteral("z")});
        QTRY_VERIFY_WITH_TIMEOUT(document->isModified(), kTimeoutMs);
    }
    type({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    QTRY_VERIFY_WITH_TIMEOUT(m_main->documents().isEmpty(), kTimeoutMs);
    QCOMPARE(m_questions.size(), modified ? 1 : 0);
    if (modified)
        QVERIFY2(m_questions[0].endsWith(QLatin1String("\r\rSave changes?")), qPrintable(m_questions[0]));
    // Answered No: the file is as it was.
    QFile file(path(QStringLiteral("close.r")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("x <- 1\n"));
}

void TestEditorKeysDesktop::ctrlKeysEditAndMarkModified_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");
    // The document holds "x y\nz\n" with the caret after "x".
    QTest::newRow("Ctrl+T deletes the word") << "a.r" << "ctrl+t" << "" << QByteArray("xy\nz\n") << 1;
    QTest::newRow("Ctrl+Y deletes the line") << "a.r" << "ctrl+y" << "" << QByteArray("z\n") << 0;
    QTest::newRow("Ctrl+keypad plus") << "a.r" << "ctrl+KP_Add" << "" << QByteArray("x -> y\nz\n") << 4;
    QTest::newRow("Ctrl+keypad minus") << "a.r" << "ctrl+KP_Subtract" << "" << QByteArray("x <- y\nz\n") << 4;
    QTest::newRow("Ctrl+keypad star") << "a.r" << "ctrl+KP_Multiply" << "na.rm = FALSE" << QByteArray("xna.rm = FALSE) y\nz\n")
                                      << 1;
    QTest::newRow("Ctrl+keypad star needs R") << "a.txt" << "ctrl+KP_Multiply" << "na.rm" << QByteArray("x y\nz\n") << 1;
}

void TestEditorKeysDesktop::ctrlKeysEditAndMarkModified()
{
    QFETCH(QString, file);
    QFETCH(QString, keys);
    QFETCH(QString, tip);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);
    TfrmEditor* document = openDocument(file, "x y\nz\n");
    QVERIFY(document);
    EditorView* view = document->synEditor();
    view->setCursorPosition(0, 1);
    document->TipParameters = tip;
    focusDocument(document);
    type({QStringLiteral("key"), keys});
    const bool changes = expected != "x y\nz\n";
    if (changes)
        QTRY_COMPARE_WITH_TIMEOUT(view->bytes(), expected, kTimeoutMs);
    // A key that changes nothing: a later key shows that this one has been served.
    type({QStringLiteral("key"), QStringLiteral("Left")});
    QTRY_COMPARE_WITH_TIMEOUT(view->caretPosition(), long(std::max(caret - 1, 0)), kTimeoutMs);
    QCOMPARE(view->bytes(), expected);
    QCOMPARE(document->isModified(), changes);
    QCOMPARE(document->windowTitle().endsWith('*'), changes);
    QCOMPARE(m_main->documents().size(), 1);
}

void TestEditorKeysDesktop::keypadSlashTogglesTheToolPanel()
{
    TfrmEditor* document = openDocument(QStringLiteral("panel.r"), "x\n");
    QVERIFY(document);
    QAction* visible = m_main->action(QStringLiteral("actToolsVisible"));
    auto* panel = m_main->findChild<QWidget*>(QStringLiteral("panTools"));
    auto* folders = m_main->findChild<QWidget*>(QStringLiteral("stvComputer"));
    QVERIFY(visible && panel && folders);
    QVERIFY(visible->isChecked());
    QVERIFY(panel->isVisible());
    // From the tool panel's folder tree, then from the document.
    focusDocument(document);
    folders->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(folders->hasFocus(), kTimeoutMs);
    type({QStringLiteral("key"), QStringLiteral("ctrl+KP_Divide")});
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), kTimeoutMs);
    QVERIFY(!visible->isChecked());
    focusDocument(document);
    type({QStringLiteral("key"), QStringLiteral("ctrl+KP_Divide")});
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kTimeoutMs);
    QVERIFY(visible->isChecked());
    // Neither key typed into the document.
    QCOMPARE(document->synEditor()->bytes(), QByteArray("x\n"));
    QVERIFY(!document->isModified());
}

void TestEditorKeysDesktop::typingAfterADialog_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<bool>("withMouse");
    QTest::newRow("Find, closed with the mouse") << "ctrl+f" << false << true;
    QTest::newRow("Find, closed with Escape") << "ctrl+f" << false << false;
    QTest::newRow("Save as, closed with the mouse") << "ctrl+s" << true << true;
    QTest::newRow("Save as, closed with Escape") << "ctrl+s" << true << false;
    QTest::newRow("Go to, closed with the mouse") << "ctrl+g" << false << true;
    QTest::newRow("Go to, closed with Escape") << "ctrl+g" << false << false;
}

void TestEditorKeysDesktop::typingAfterADialog()
{
    QFETCH(QString, keys);
    QFETCH(bool, untitled);
    QFETCH(bool, withMouse);
    TfrmEditor* opened = nullptr;
    if (untitled) {
        m_main->newDocument();
        opened = m_main->activeDocument();
    } else {
        opened = openDocument(QStringLiteral("typing.r"), "ab\n");
    }
    QVERIFY(opened);
    const QPointer<TfrmEditor> document = opened;
    const QPointer<EditorView> view = opened->synEditor();
    focusDocument(document);
    // Modified first, so a close would have to ask.
    type({QStringLiteral("type"), QStringLiteral("q")});
    QTRY_VERIFY_WITH_TIMEOUT(document->isModified(), kTimeoutMs);
    const QByteArray before = view->bytes();

    closeNextDialog(withMouse);
    type({QStringLiteral("key"), keys});
    QTRY_VERIFY_WITH_TIMEOUT(!m_closedDialog.isEmpty(), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogCloser.state(), QProcess::NotRunning, kTimeoutMs);
    focusDocument(document);

    // The x comes after the release of w: once it is in, that release has been served.
    type({QStringLiteral("type"), QStringLiteral("wx")});
    const QByteArray expected = QByteArray(before).insert(1, "wx");
    QTRY_VERIFY_WITH_TIMEOUT(!view || view->bytes() == expected, kTimeoutMs);
    QVERIFY2(m_questions.isEmpty(), qPrintable(m_questions.join('|')));
    QVERIFY2(document, "the document was closed");
    QCOMPARE(m_main->documents().size(), 1);
    QCOMPARE(m_main->activeDocument(), document.data());
}

QTEST_MAIN(TestEditorKeysDesktop)
#include "tst_editorkeys_desktop.moc"
