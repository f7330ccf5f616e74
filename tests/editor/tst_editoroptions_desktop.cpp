// The editing options through the X server: keys and mouse drags from xdotool (XTEST) reach a
// real view in its own Xvfb, as a keyboard and a mouse would.
#include "desktop/DesktopTestSupport.h"
#include "ViewWindow.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

using namespace kest;
using namespace kest::testkit;
namespace O = EditorOption;
using Sci = QsciScintillaBase;

namespace {
// Runs xdotool while the view goes on handling events (a text drag runs a loop of its own).
bool xdotool(const QStringList& args)
{
    return kest::test::runToEnd(QStringLiteral("xdotool"), args, 20000).isEmpty();
}

QStringList moveTo(const QPoint& p)
{
    return {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())};
}
} // namespace

class TestEditorOptionsDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keys_data();
    void keys();
    void drags_data();
    void drags();
    void cleanup();
};

void TestEditorOptionsDesktop::initTestCase()
{
    if (const QString missing = kest::test::missingProgram({"xdotool"}); !missing.isEmpty())
        QSKIP(qPrintable(missing + " is not installed"));
}

void TestEditorOptionsDesktop::keys_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("wantTabs");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("column"); // 0: the focus left the view
    QTest::newRow("enhanced Home") << (O::Default | O::EnhanceHomeKey) << true << QByteArray("   abc") << "Home"
                                   << QByteArray("   abc") << 4;
    QTest::newRow("plain Home") << O::Default << true << QByteArray("   abc") << "Home" << QByteArray("   abc") << 1;
    QTest::newRow("smart Tab") << O::Default << true << QByteArray("abc   def\n") << "Tab" << QByteArray("abc   def\n      ") << 7;
    QTest::newRow("Tab to spaces") << (O::Default & ~O::SmartTabs) << true << QByteArray("abc   def\n") << "Tab"
                                   << QByteArray("abc   def\n    ") << 5;
    QTest::newRow("Tab moves the focus") << O::Default << false << QByteArray("abc") << "Tab" << QByteArray("abc") << 0;
}

void TestEditorOptionsDesktop::keys()
{
    QFETCH(int, options);
    QFETCH(bool, wantTabs);
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    QFETCH(int, column);
    ViewWindow w(options, text, wantTabs);
    QVERIFY(w.ready());
    w.view->SendScintilla(Sci::SCI_DOCUMENTEND);
    QVERIFY(xdotool({"key", key}));
    if (column) {
        QTRY_COMPARE_WITH_TIMEOUT(w.view->caretColumn(), column, 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(w.next->hasFocus(), 10000);
    }
    QCOMPARE(w.view->bytes(), expected);
}

void TestEditorOptionsDesktop::drags_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("modifier"); // held through the drag, empty for none
    QTest::addColumn<long>("from");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("selections");
    // The text "abcdef\nabcdef\nabcdef" with "bc" selected; every drag ends on line 3 before "e".
    QTest::newRow("Alt drags a column") << (O::Default | O::AltSetsColumnMode) << "alt" << 4L
                                        << QByteArray("abcdef\nabcdef\nabcdef") << 3;
    QTest::newRow("Alt drags a plain selection") << O::Default << "alt" << 4L << QByteArray("abcdef\nabcdef\nabcdef") << 1;
    QTest::newRow("selected text is dragged") << O::Default << QString() << 2L << QByteArray("adef\nabcdef\nabcdbcef") << 1;
    QTest::newRow("no text drag: a new selection") << (O::Default & ~O::DragDropEditing) << QString() << 2L
                                                   << QByteArray("abcdef\nabcdef\nabcdef") << 1;
}

void TestEditorOptionsDesktop::drags()
{
    QFETCH(int, options);
    QFETCH(QString, modifier);
    QFETCH(long, from);
    QFETCH(QByteArray, expected);
    QFETCH(int, selections);
    const QByteArray text("abcdef\nabcdef\nabcdef");
    ViewWindow w(options, text, true);
    QVERIFY(w.ready());
    w.view->SendScintilla(Sci::SCI_SETSEL, 1UL, 3L);
    const QPoint start = w.screenPointOf(from), end = w.screenPointOf(18);
    QStringList steps = moveTo(start);
    if (!modifier.isEmpty())
        steps << "keydown" << modifier;
    steps << "mousedown" << "1";
    for (int step = 1; step <= 4; ++step)
        steps << moveTo(start + (end - start) * step / 4);
    steps << moveTo(end + QPoint(1, 0));
    if (!modifier.isEmpty()) {
        // The release waits until the view has taken the pointer to the last line: on a loaded
        // machine it could otherwise be handled before the last moves.
        QVERIFY(xdotool(steps));
        QTRY_COMPARE_WITH_TIMEOUT(
            int(w.view->SendScintilla(Sci::SCI_LINEFROMPOSITION, w.view->SendScintilla(Sci::SCI_GETCURRENTPOS))), 2,
            10000);
        steps.clear();
    }
    steps << "mouseup" << "1";
    if (!modifier.isEmpty())
        steps << "keyup" << modifier;
    QVERIFY(xdotool(steps));
    QTRY_COMPARE_WITH_TIMEOUT(w.view->bytes(), expected, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(w.view->SendScintilla(Sci::SCI_GETSELECTIONS)), selections, 10000);
    // A plain selection from the press to the release; waited for, as the text and the count
    // above may already hold before the drag has been handled.
    if (expected == text && selections == 1)
        QTRY_COMPARE_WITH_TIMEOUT(w.view->textRange(w.view->selectionStart(), w.view->selectionEnd()),
                                  from == 2 ? QByteArray("cdef\nabcdef\nabcd") : QByteArray("ef\nabcdef\nabcd"),
                                  10000);
}

void TestEditorOptionsDesktop::cleanup()
{
    // A failed row must not leave its modifier or button held for the next one.
    xdotool({"keyup", "alt", "mouseup", "1"});
}

QTEST_MAIN(TestEditorOptionsDesktop)
#include "tst_editoroptions_desktop.moc"
