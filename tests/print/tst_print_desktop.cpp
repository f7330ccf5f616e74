// Printing through a private X server: Ctrl+P typed as X key events opens the print dialog;
// Copy formatted against the real X clipboard, where each format is offered alone under its own
// target and read back by another client (xclip), and an empty selection leaves the clipboard
// empty, the plain text that was there gone.
#include "desktop/DesktopTestSupport.h"
#include "editor/EditorTestKit.h"
#include "platform/desktop.h"
#include "print/ufrmConfigurePrint.h"

#include <QClipboard>
#include <QStatusBar>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace kest;
using namespace kest::testkit;

namespace {

constexpr int kTimeoutMs = 60000;
const QByteArray kScript = "if (x > 1) y <- \"<b>&{\\\\}\" # \xc3\xa9\n";

// What another client reads from the clipboard under target; ok is false when xclip found nothing.
QByteArray readClipboard(const QString& target, bool* ok)
{
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", target});
    // The reply comes from this process, which must run its event loop meanwhile.
    QDeadlineTimer deadline(kTimeoutMs);
    while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    *ok = xclip.state() == QProcess::NotRunning && xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    return xclip.readAllStandardOutput();
}

// Another client takes the clipboard with plain text; true once this process sees it.
bool offerPlainText(const QByteArray& text)
{
    QProcess xclip;
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start("xclip", {"-i", "-selection", "clipboard"});
    xclip.write(text);
    xclip.closeWriteChannel();
    if (!xclip.waitForFinished(kTimeoutMs))
        return false;
    QDeadlineTimer deadline(kTimeoutMs);
    while (QGuiApplication::clipboard()->text() != QString::fromUtf8(text) && !deadline.hasExpired())
        QTest::qWait(20);
    return QGuiApplication::clipboard()->text() == QString::fromUtf8(text);
}

// Clicks target through the X server and waits until the click arrived. X grants the clipboard
// only to a request stamped later than its present owner's, and Qt stamps its requests with its
// last user event, so a command run without one (as a test would) could not take the clipboard
// from another client, while a user's click on a menu can.
bool clickThroughX(QWidget* target)
{
    struct Watch : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            seen = seen || e->type() == QEvent::MouseButtonRelease;
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    const QPoint at = target->mapToGlobal(target->rect().center());
    QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    QDeadlineTimer deadline(kTimeoutMs);
    while (!watch.seen && !deadline.hasExpired())
        QTest::qWait(10);
    qApp->removeEventFilter(&watch);
    return watch.seen;
}

} // namespace

class TestPrintDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void selectionGoesOnTheClipboardInOneFormat_data();
    void selectionGoesOnTheClipboardInOneFormat();
    void emptySelectionEmptiesTheClipboard();
    void ctrlPOpensThePrintDialog();

private:
    TdmSyn m_syn;
    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
};

void TestPrintDesktop::initTestCase()
{
    if (QStandardPaths::findExecutable("xclip").isEmpty())
        QFAIL("xclip is missing: run scripts/install-deps");
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    m_desktop = platform::createDesktop();
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
}

void TestPrintDesktop::cleanupTestCase()
{
    test::stopProcess(m_windowManager);
}

void TestPrintDesktop::selectionGoesOnTheClipboardInOneFormat_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArrayList>("content");
    QTest::newRow("RTF") << "actCopyFormattedRTF" << "text/rtf"
                         << QByteArrayList{"{\\rtf1", " if}{\\cf1  (x > 1) y <- }", "\"<b>&\\{\\\\\\\\\\}\"", "\\u233?"};
    QTest::newRow("HTML") << "actCopyFormattedHTML" << "text/html"
                          << QByteArrayList{"<!DOCTYPE html>", ">if</span>", "&lt;b&gt;&amp;{\\\\}", "\xc3\xa9", "</html>"};
    QTest::newRow("TeX") << "actCopyFormattedTeX" << "UTF8_STRING"
                         << QByteArrayList{"\\documentclass", "\\begin{alltt}", "&\\{\\textbackslash{}\\textbackslash{}\\}", "\\end{document}"};
}

void TestPrintDesktop::selectionGoesOnTheClipboardInOneFormat()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QByteArrayList, content);

    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("copy.R", kScript);
    QVERIFY(offerPlainText("the clipboard's earlier text"));
    select(doc->synEditor(), 0, kScript.size() - 1);
    QVERIFY(frame.main()->action(command)->isEnabled());
    QVERIFY(clickThroughX(frame.main()->statusBar()));
    frame.main()->action(command)->trigger();

    bool ok = false;
    const QByteArray targets = readClipboard("TARGETS", &ok);
    QVERIFY2(ok, targets.constData());
    QList<QByteArray> offered = targets.split('\n');
    offered.removeAll(QByteArray());
    QVERIFY2(offered.contains(target.toLatin1()), targets.constData());
    // The format alone: no plain text beside RTF or HTML, no rich text beside TeX.
    for (const char* other : {"text/rtf", "text/html"})
        QVERIFY2(target == other || !offered.contains(other), targets.constData());
    if (target != "UTF8_STRING")
        for (const char* plain : {"UTF8_STRING", "STRING", "TEXT", "text/plain"})
            QVERIFY2(!offered.contains(plain), targets.constData());

    const QByteArray text = readClipboard(target, &ok);
    QVERIFY(ok);
    for (const QByteArray& part : content)
        QVERIFY2(text.contains(part), text.constData());
    QVERIFY(!text.contains("the clipboard's earlier text"));
}

void TestPrintDesktop::emptySelectionEmptiesTheClipboard()
{
    Frame frame(m_syn);
    frame.open("empty.R", kScript);
    QVERIFY(offerPlainText("the clipboard's earlier text"));
    for (const char* command : {"actCopyFormattedHTML", "actCopyFormattedRTF", "actCopyFormattedTeX"}) {
        QVERIFY(clickThroughX(frame.main()->statusBar()));
        frame.main()->action(command)->trigger();
        bool ok = false;
        const QByteArray text = readClipboard("UTF8_STRING", &ok);
        QVERIFY2(!ok || text.isEmpty(), text.constData());
        readClipboard("text/html", &ok);
        QVERIFY(!ok);
    }
}

void TestPrintDesktop::ctrlPOpensThePrintDialog()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("keys.R", kScript);
    QTRY_VERIFY_WITH_TIMEOUT(doc->synEditor()->hasFocus(), kTimeoutMs);
    QVERIFY(clickThroughX(frame.main()->statusBar()));
    doc->synEditor()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(doc->synEditor()->hasFocus(), kTimeoutMs);
    QString caption;
    ModalAnswerer answer([&](QWidget* w) {
        if (qobject_cast<TfrmConfigurePrint*>(w))
            caption = w->windowTitle();
        w->close();
    });
    QProcess::execute("xdotool", {"key", "--clearmodifiers", "ctrl+p"});
    QTRY_VERIFY_WITH_TIMEOUT(!caption.isEmpty(), kTimeoutMs);
    QCOMPARE(caption, "Print " + frame.main()->windowTitle());
}

QTEST_MAIN(TestPrintDesktop)
#include "tst_print_desktop.moc"
