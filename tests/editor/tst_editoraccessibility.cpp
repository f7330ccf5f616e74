// Editor views beside a screen reader: with the accessibility bus up, a view is read as text and
// its changes and caret moves are reported in characters (not bytes), a view made before the
// reader listened included.
#include "commands/EditorCommands.h"
#include "editor/EditorView.h"

#include <QAccessible>
#include <QtTest>

#include <memory>

using namespace kest;

namespace {
struct Heard {
    QAccessible::Event type;
    int position;
    QString text;
    bool operator==(const Heard&) const = default;
};
QList<Heard> heard;
const QObject* watched = nullptr;

void listen(QAccessibleEvent* event)
{
    if (event->object() != watched)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        heard.append({e->type(), e->changePosition(), e->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        heard.append({e->type(), e->changePosition(), e->textRemoved()});
        break;
    }
    case QAccessible::TextCaretMoved:
        heard.append({event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {}});
        break;
    default:
        break;
    }
}

[[maybe_unused]] char* toString(const Heard& h)
{
    return QTest::toString(QStringLiteral("%1 at %2 \"%3\"").arg(int(h.type)).arg(h.position).arg(h.text));
}
} // namespace

class TestEditorAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void viewMadeBeforeTheReaderListenedIsRead();
    void changesAndCaretMovesAreHeardInCharacters();

private:
    std::unique_ptr<EditorView> m_early;
};

void TestEditorAccessibility::initTestCase()
{
    // Qt learns that a reader listens once its event loop runs: this view is made before.
    QVERIFY(!QAccessible::isActive());
    m_early = std::make_unique<EditorView>();
    m_early->setBytes("\xc3\xa9t\xc3\xa9");
    QVERIFY(!QAccessible::queryAccessibleInterface(m_early.get())->textInterface());
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
    QAccessible::installUpdateHandler(listen);
}

void TestEditorAccessibility::viewMadeBeforeTheReaderListenedIsRead()
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_early.get());
    QVERIFY(iface && iface->textInterface());
    QCOMPARE(iface->textInterface()->characterCount(), 3);
    QCOMPARE(iface->textInterface()->text(0, 3), QStringLiteral("\u00e9t\u00e9"));
}

void TestEditorAccessibility::changesAndCaretMovesAreHeardInCharacters()
{
    EditorView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setBytes("\xc3\xa9t\xc3\xa9\nab"); // "été" and "ab": 6 characters in 8 bytes
    view.activateWindow();
    view.setFocus();
    view.runEditorCommand(EditorCommand::EditorBottom);
    QApplication::processEvents();
    watched = &view;
    heard.clear();

    QTest::keyClick(&view, Qt::Key_X);
    QTRY_VERIFY(heard.contains(Heard{QAccessible::TextCaretMoved, 7, {}}));
    QVERIFY(heard.contains(Heard{QAccessible::TextInserted, 6, QStringLiteral("x")}));
    QCOMPARE(view.bytes(), QByteArray("\xc3\xa9t\xc3\xa9\nabx"));

    heard.clear();
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTRY_VERIFY(heard.contains(Heard{QAccessible::TextCaretMoved, 6, {}}));
    QVERIFY(heard.contains(Heard{QAccessible::TextRemoved, 6, QStringLiteral("x")}));

    heard.clear();
    QTest::keyClick(&view, Qt::Key_Up); // to the same column of the first line, after "ét"
    QTRY_VERIFY(heard.contains(Heard{QAccessible::TextCaretMoved, 2, {}}));
    QCOMPARE(view.caretPosition(), 3L);
    QCOMPARE(QAccessible::queryAccessibleInterface(&view)->textInterface()->cursorPosition(), 2);
    watched = nullptr;
}

QTEST_MAIN(TestEditorAccessibility)
#include "tst_editoraccessibility.moc"
