// EditorView: files are bytes, the caret reports as the status bar needs, the key table runs.
#include "commands/EditorCommands.h"
#include "editor/DocumentLoad.h"
#include "editor/EditorView.h"
#include "support/FailingRead.h"

#include <Qsci/qscilexerpython.h>
#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kest;

class TestEditorView : public QObject {
    Q_OBJECT
private slots:
    void unchangedFileSavesByteForByte_data();
    void unchangedFileSavesByteForByte();
    void newLinesFollowTheFile_data();
    void newLinesFollowTheFile();
    void caretAndGoTo();
    void caretColumnFollowsMovesAndEdits();
    void statusLineCount_data();
    void statusLineCount();
    void loadIntoReadOnlyViewAndFailedRead();
    void loadTakesOnlyRegularFilesAsTheyWereOpened_data();
    void loadTakesOnlyRegularFilesAsTheyWereOpened();
    void lineNumbersAreDrawn();
    void modifiedFlagFollowsEdits();
    void keyTableRunsCommands();
    void userEditsAtTheEndOfABigText_data();
    void userEditsAtTheEndOfABigText();
    void plainAccessibleWithoutAssistiveTool();
    void loadKeepsTheDocumentSettings();
    void sharingViewsFollowALoad();
    void readAheadFilesLoadOnce_data();
    void readAheadFilesLoadOnce();
};

void TestEditorView::unchangedFileSavesByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("x <- 1\r\ny <- 2\r\n");
    QTest::newRow("LF") << QByteArray("x <- 1\ny <- 2\n");
    QTest::newRow("CR") << QByteArray("x <- 1\ry <- 2\r");
    QTest::newRow("no final line break") << QByteArray("x <- 1\ny <- 2");
    QTest::newRow("mixed breaks kept") << QByteArray("a\r\nb\nc\rd");
    QTest::newRow("invalid UTF-8") << QByteArray("caf\xe9 \xff\xfe\n\xc3(\n");
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n", 4);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("UTF-8 text") << QByteArray("m\xc3\xa9" "dia <- \"\xe2\x82\xac\"\n");
}

void TestEditorView::unchangedFileSavesByteForByte()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.r"), out = dir.filePath("out.r");
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EditorView view;
    QVERIFY(view.loadFile(in));
    QVERIFY(!view.modifiedFlag());
    QVERIFY(!view.hasUndo());
    QCOMPARE(view.bytes(), bytes);
    QVERIFY(view.saveFile(out));
    QFile saved(out);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
}

void TestEditorView::newLinesFollowTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("afterEnter");
    QTest::newRow("LF file") << QByteArray("a\nb") << QByteArray("a\nb\n");
    QTest::newRow("CR file") << QByteArray("a\rb") << QByteArray("a\rb\r");
    QTest::newRow("CR LF file") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("mixed file") << QByteArray("a\r\nb\nc") << QByteArray("a\r\nb\nc\r\n");
    QTest::newRow("one line") << QByteArray("a") << QByteArray("a\n");
}

void TestEditorView::newLinesFollowTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, afterEnter);
    EditorView view;
    view.setBytes(bytes);
    view.runEditorCommand(EditorCommand::EditorBottom);
    view.runEditorCommand(EditorCommand::LineBreak);
    QCOMPARE(view.bytes(), afterEnter);
}

void TestEditorView::caretAndGoTo()
{
    EditorView view;
    view.setBytes("first\n\tx\nthird line\n");
    view.goToLineColumn(2, 2);
    QCOMPARE(view.caretLine(), 2);
    QCOMPARE(view.caretColumn(), view.tabWidth() + 1); // the display column expands the tab
    view.goToLineColumn(99, 1);
    QCOMPARE(view.caretLine(), 4);
    view.goToLineColumn(3, 500);
    QCOMPARE(view.caretColumn(), 11);
}

void TestEditorView::caretColumnFollowsMovesAndEdits()
{
    // The column is carried from one report to the next on a line: after every move and edit it
    // must be the column the whole line's walk gives (tabs, multi-byte and malformed bytes).
    EditorView view;
    view.setBytes("ab\tc\xc3\xa9" "d\t\xe6\x97\xa5\xff\xc3(e\tf\xf0\x9f\x98\x80g\nsecond\tline\n");
    view.setTabWidth(4);
    auto check = [&](const char* step) {
        const long pos = view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long whole = view.SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, static_cast<unsigned long>(pos));
        const long beyond = view.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
        QVERIFY2(view.caretColumn() == whole + beyond + 1, step);
    };
    const long lineEnd = view.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0UL);
    for (long pos = 0; pos <= lineEnd; pos = view.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, pos)) {
        view.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos));
        check("moving right");
        if (pos == lineEnd)
            break;
    }
    for (long pos = lineEnd; pos > 0;) {
        pos = view.SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, pos);
        view.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos));
        check("moving left");
    }
    view.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(lineEnd));
    check("at the end");
    view.runEditorCommand(EditorCommand::Tab);
    check("a tab typed at the end");
    view.runEditorCommand(EditorCommand::Left);
    check("Left over it");
    view.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 1UL, "\t\t");
    check("tabs inserted before the caret");
    view.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 3L);
    check("text deleted before the caret");
    view.setTabWidth(8);
    check("another tab width");
    view.runEditorCommand(EditorCommand::Down);
    check("the next line");
    view.runEditorCommand(EditorCommand::LineEnd);
    check("its end");
    view.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, "x\ty\tz");
    view.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 5UL);
    check("new text");
}

void TestEditorView::statusLineCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QByteArray() << 1 << 1;
    QTest::newRow("final line break") << QByteArray("a\nb\nc\n") << 1 << 3;
    QTest::newRow("no final line break") << QByteArray("a\nb\nc") << 1 << 3;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << 2 << 3;
    QTest::newRow("blank last line") << QByteArray("a\n\n") << 1 << 2;
    QTest::newRow("only a line break") << QByteArray("\n") << 1 << 1;
    QTest::newRow("caret after the final break") << QByteArray("a\nb\nc\n") << 4 << 4;
}

void TestEditorView::statusLineCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, caretLine);
    QFETCH(int, expected);
    EditorView view;
    view.setBytes(bytes);
    view.goToLineColumn(caretLine, 1);
    QCOMPARE(view.lineCountForStatus(), expected);
}

void TestEditorView::loadIntoReadOnlyViewAndFailedRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.r");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x <- 1\r\n");
    file.close();
    EditorView view;
    view.setReadOnly(true);
    QVERIFY(view.loadFile(path));
    QCOMPARE(view.bytes(), QByteArray("x <- 1\r\n"));
    QVERIFY(view.isReadOnly());
    QVERIFY(!view.modifiedFlag());
    // A file that opens but fails on reading leaves the text as it was.
    const QString failing = testsupport::fileWhoseReadFails();
    if (failing.isEmpty())
        QSKIP("this kernel has no file whose read fails");
    QString error;
    QVERIFY(!view.loadFile(failing, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(view.bytes(), QByteArray("x <- 1\r\n"));
    QCOMPARE(view.lineBreak(), LineBreak::CrLf);
    QVERIFY(view.isReadOnly());
}

void TestEditorView::loadTakesOnlyRegularFilesAsTheyWereOpened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "pipe" << "It is a named pipe, not a regular file.";
    QTest::newRow("endless device") << "/dev/zero" << "It is a device, not a regular file.";
    QTest::newRow("folder") << "." << "It is a folder.";
    // A kernel file that reports no size may never end (some block for ever): nothing is read.
    QTest::newRow("kernel file without a size") << "/proc/self/status" << "";
}

void TestEditorView::loadTakesOnlyRegularFilesAsTheyWereOpened()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    if (!path.startsWith('/')) {
        path = dir.filePath(path);
        if (path.endsWith("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    EditorView view;
    view.setBytes("old\n");
    QString error;
    QCOMPARE(view.loadFile(path, &error), reason.isEmpty());
    QCOMPARE(error, reason);
    QCOMPARE(view.bytes(), reason.isEmpty() ? QByteArray() : QByteArray("old\n"));
}

namespace {
// Dark pixels (the gutter's black digits) in a rectangle of an image.
int inkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 96;
    return ink;
}
} // namespace

void TestEditorView::lineNumbersAreDrawn()
{
    EditorView view;
    view.resize(400, 300);
    QByteArray text;
    for (int i = 1; i <= 12; ++i)
        text += "x\n";
    view.setBytes(text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.marginWidth(0), 0);
    view.setShowLineNumbers(true);
    QCOMPARE(view.marginType(0), QsciScintilla::NumberMargin);
    QCOMPARE(view.marginType(1), QsciScintilla::SymbolMargin);
    const int numbers = view.marginWidth(0);
    QVERIFY(numbers > 0);
    QCOMPARE(view.marginWidth(1), 12);

    const QImage image = view.viewport()->grab().toImage();
    const int lineHeight = view.textHeight(0);
    auto numberCell = [&](int line) { return QRect(0, (line - 1) * lineHeight, numbers, lineHeight); };
    // "1" and "10" are drawn: ink in their cells, more of it for two digits; none past the end.
    const int one = inkIn(image, numberCell(1)), ten = inkIn(image, numberCell(10));
    QVERIFY2(one > 0, "no digit drawn for line 1");
    QVERIFY2(ten > one, qPrintable(QString("line 10: %1, line 1: %2").arg(ten).arg(one)));
    QCOMPARE(inkIn(image, numberCell(14)), 0);

    view.setShowLineNumbers(false);
    QCOMPARE(view.marginWidth(0), 0);
    QCOMPARE(view.marginWidth(1), 20);
}

void TestEditorView::modifiedFlagFollowsEdits()
{
    EditorView view;
    QSignalSpy edits(&view, &EditorView::textEdited);
    view.setBytes("abc");
    QVERIFY(!view.modifiedFlag());
    QCOMPARE(edits.count(), 0);
    view.insert("x");
    QVERIFY(view.modifiedFlag());
    QCOMPARE(edits.count(), 1);
    view.setModifiedFlag(false);
    view.undo();
    QVERIFY(view.modifiedFlag()); // undo is a change too
    QVERIFY(!view.hasUndo());
}

void TestEditorView::keyTableRunsCommands()
{
    EditorView view;
    view.show();
    view.setBytes("one two\nthree\n");
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.caretColumn(), 8);
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier); // delete line
    QCOMPARE(view.bytes(), QByteArray("three\n"));
    QTest::keyClicks(&view, "ab");
    QCOMPARE(view.bytes(), QByteArray("abthree\n"));
    // A rebound key runs its new command; the old one is gone.
    view.setKeyBindings({{'Q', 4, 0, 0, EditorCommand::SelectAll}});
    QTest::keyClick(&view, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(view.selectedText(), QString("abthree\n"));
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(view.bytes(), QByteArray("abthree\n"));
}

void TestEditorView::userEditsAtTheEndOfABigText_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QByteArray>("tail"); // the end of the text afterwards
    QTest::addColumn<bool>("linesChange");
    const QList<QKeyCombination> typed{Qt::Key_A, Qt::Key_B};
    QTest::newRow("typed text") << typed << QByteArray("(1)\nab") << false;
    QTest::newRow("line break") << QList<QKeyCombination>{Qt::Key_Return} << QByteArray("(1)\n\n") << true;
    // Back over the line break and the last word, its two-byte letter as one character.
    QTest::newRow("backspace") << QList<QKeyCombination>(7, Qt::Key_Backspace) << QByteArray("(1)\nm") << true;
    QTest::newRow("paste") << QList<QKeyCombination>{Qt::ControlModifier | Qt::Key_V} << QByteArray("(1)\np\nq") << true;
}

// Typing, deleting and pasting at the end of a big text change it exactly and report each
// change, without QScintilla's per-change notification (its accessibility handling counts the
// characters from the start of the text for every one).
void TestEditorView::userEditsAtTheEndOfABigText()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QByteArray, tail);
    QFETCH(bool, linesChange);
    QVERIFY(!QAccessible::isActive());
    QByteArray text;
    while (text.size() < (2 << 20))
        text += "m\xc3\xa9" "an(1)\n";
    EditorView view;
    view.show();
    view.setBytes(text);
    view.setFocus();
    view.runEditorCommand(EditorCommand::EditorBottom);
    QGuiApplication::clipboard()->setText("p\nq");
    QSignalSpy modified(&view, &QsciScintillaBase::SCN_MODIFIED);
    QSignalSpy edits(&view, &EditorView::textEdited);
    QSignalSpy changes(&view, &QsciScintilla::textChanged);
    QSignalSpy lines(&view, &QsciScintilla::linesChanged);
    quint64 count = view.changeCount();
    for (const QKeyCombination key : keys) {
        QTest::keyClick(&view, key.key(), key.keyboardModifiers());
        QVERIFY(view.changeCount() > count);
        count = view.changeCount();
    }
    QCOMPARE(view.bytes().right(tail.size()), tail);
    QCOMPARE(view.bytes().left(text.size() - 8), text.left(text.size() - 8));
    QCOMPARE(edits.count(), keys.size());
    QCOMPARE(changes.count(), keys.size());
    QCOMPARE(lines.count() > 0, linesChange);
    QVERIFY(view.modifiedFlag());
    for (const QList<QVariant>& notification : std::as_const(modified))
        QVERIFY(!(notification.at(1).toInt() & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)));
    // The edits are still undone one by one.
    for (int k = 0; k < keys.size(); ++k)
        view.runEditorCommand(EditorCommand::Undo);
    QCOMPARE(view.bytes(), text);
}

// With no assistive tool listening a view's accessible is a plain editable-text one: QScintilla's
// own would count characters from the start of the text at every caret move.
void TestEditorView::plainAccessibleWithoutAssistiveTool()
{
    EditorView view;
    view.show();
    view.setBytes("x <- 1\n");
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(!iface->textInterface());
}

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

long send(const EditorView& view, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return view.SendScintilla(message, wParam, lParam);
}
} // namespace

// A load puts a new document in the view: what the editing component keeps with the document
// (tabs, indentation, word characters, encoding, the lexer's keywords, undo) must come along.
void TestEditorView::loadKeepsTheDocumentSettings()
{
    using Sci = QsciScintillaBase;
    QTemporaryDir dir;
    const QString path = dir.filePath("a.py");
    writeFile(path, "def f(x):\n\treturn x.y\n");
    EditorView view;
    QsciLexerPython python;
    view.setLexer(&python);
    view.setTabWidth(3);
    view.setIndentationWidth(5);
    view.setIndentationsUseTabs(true);
    view.setTabIndents(false);
    view.setBackspaceUnindents(true);
    view.SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, "abcdefghijklmnopqrstuvwxyz.");
    QVERIFY(view.loadFile(path));
    QCOMPARE(send(view, Sci::SCI_GETCODEPAGE), long(Sci::SC_CP_UTF8));
    QCOMPARE(send(view, Sci::SCI_GETTABWIDTH), 3L);
    QCOMPARE(send(view, Sci::SCI_GETINDENT), 5L);
    QCOMPARE(send(view, Sci::SCI_GETUSETABS), 1L);
    QCOMPARE(send(view, Sci::SCI_GETTABINDENTS), 0L);
    QCOMPARE(send(view, Sci::SCI_GETBACKSPACEUNINDENTS), 1L);
    // "x.y" is one word with "." a word character.
    const long x = view.bytes().indexOf("x.y");
    QCOMPARE(send(view, Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(x), 1), x + 3);
    send(view, Sci::SCI_COLOURISE, 0, -1);
    QCOMPARE(send(view, Sci::SCI_GETSTYLEAT, 0), long(QsciLexerPython::Keyword));
    // Edits after the load are undone.
    view.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    view.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "#");
    QVERIFY(view.hasUndo());
    view.runEditorCommand(EditorCommand::Undo);
    QCOMPARE(view.bytes(), QByteArray("def f(x):\n\treturn x.y\n"));
}

// A second view of a document shows what the first one loads, and one closed before is no
// trouble.
void TestEditorView::sharingViewsFollowALoad()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.r");
    writeFile(path, "x <- 1\n");
    EditorView primary;
    primary.setBytes("old\n");
    EditorView second;
    second.shareDocumentOf(primary);
    auto* closed = new EditorView;
    closed->shareDocumentOf(primary);
    QCOMPARE(second.bytes(), QByteArray("old\n"));
    delete closed;
    QVERIFY(primary.loadFile(path));
    QCOMPARE(second.bytes(), QByteArray("x <- 1\n"));
    second.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 2UL, "y\n");
    QCOMPARE(primary.bytes(), QByteArray("x <- 1\ny\n"));
}

void TestEditorView::readAheadFilesLoadOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<long>("lines");
    QTest::addColumn<bool>("longLine");
    QTest::newRow("small") << QByteArray("x <- 1\r\ny <- 2\r\n") << 3L << false;
    // Read by one thread while another inserts: a CR LF split between two reads, lines of every
    // length, and a line longer than the no-wrap bound across several reads.
    QByteArray big;
    for (int n = 0; big.size() < (3 << 20); ++n)
        big += QByteArray(n % 97, 'a') + (n % 5 ? "\n" : "\r\n");
    big.insert((256 << 10) - 1, "\r\n");
    QTest::newRow("several reads") << big << long(big.count('\n') + 1) << false;
    QTest::newRow("a long line") << QByteArray(EditorView::NoWrapLineLength + (300 << 10), 'z') + "\nend" << 2L << true;
}

// The files a start names are read ahead; the view loading one takes that document, once, and
// a read-ahead nobody takes is given back.
void TestEditorView::readAheadFilesLoadOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(long, lines);
    QFETCH(bool, longLine);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.r"), other = dir.filePath("b.r");
    writeFile(path, bytes);
    writeFile(other, bytes);
    EditorView view;
    view.setWordWrapOn(true);
    {
        DocumentPreloads preloads({path, dir.filePath("missing.r"), other});
        QVERIFY(view.loadFile(path));
        QCOMPARE(view.bytes(), bytes);
        QCOMPARE(send(view, QsciScintillaBase::SCI_GETLINECOUNT), lines);
        QCOMPARE(view.wrapMode() == QsciScintilla::WrapNone, longLine);
        QVERIFY(!DocumentPreloads::take(path)); // taken
        QString error;
        QVERIFY(!view.loadFile(dir.filePath("missing.r"), &error));
        QCOMPARE(error, QStringLiteral("No such file."));
        QCOMPARE(view.bytes(), bytes);
    } // other is given back
    QVERIFY(!DocumentPreloads::take(other));
    // A read-ahead ended at once (a big file half-way through).
    { DocumentPreloads ended({other}); }
}

QTEST_MAIN(TestEditorView)
#include "tst_editorview.moc"
