// The editing option bits on a real view: keys, mouse, scrolling, trimming; and the options
// dialog's font colour and trim box reaching documents.
#include "EditorTestKit.h"
#include "ViewWindow.h"

#include "app/ufrmEditorOptions.h"
#include "base/WinColor.h"
#include "editor/EditorView.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QFontDialog>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace kest;
using namespace kest::testkit;
namespace O = EditorOption;
using Sci = QsciScintillaBase;

namespace {
// Keys by name; anything else is typed as text.
void press(QWidget* w, const QString& keys)
{
    // Names are matched exactly, including case. "Undo" is sent as Ctrl+Z, so it passes through
    // the view's key handling like the rest.
    static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> named = {
        {"Tab", {Qt::Key_Tab, {}}}, {"Enter", {Qt::Key_Return, {}}}, {"Backspace", {Qt::Key_Backspace, {}}},
        {"Home", {Qt::Key_Home, {}}}, {"Up", {Qt::Key_Up, {}}}, {"Down", {Qt::Key_Down, {}}},
        {"Right", {Qt::Key_Right, {}}}, {"Undo", {Qt::Key_Z, Qt::ControlModifier}},
    };
    // Blanks separate the keys, which is why a typed blank has to be written "_". "x _ _ Enter y"
    // becomes x, two blanks, Return and y.
    for (const QString& key : keys.split(' ', Qt::SkipEmptyParts)) {
        if (const auto it = named.find(key); it != named.end())
            QTest::keyClick(w, it->first, it->second);
        else
            QTest::keyClicks(w, key == "_" ? QString(" ") : key);
    }
}

// Gives the default options with the named bits cleared, so a row can switch off one behaviour and
// keep the others as they are by default.
int without(int bits) { return O::Default & ~bits; }
} // namespace

// Tests that concern the view alone create a ViewWindow from option bits and a text, then send
// events to its view. Those that need the options dialog or a saved file build a Frame instead and
// put a ModalAnswerer in place before triggering the dialog's action, because it has to act while
// the dialog is open. Expected texts are compared as bytes, so line ends, tabs and trailing blanks
// all count.
class TestEditorOptions : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void wantTabs_data();
    void wantTabs();
    void pageKeys_data();
    void pageKeys();
    void scrolling_data();
    void scrolling();
    void scrollHint_data();
    void scrollHint();
    void mouse_data();
    void mouse();
    void textDrops_data();
    void textDrops();
    void trimOnSave_data();
    void trimOnSave();
    void fontColorReachesDocuments();
    void bookmarkBoxes_data();
    void bookmarkBoxes();
};


void TestEditorOptions::keys_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret"); // byte position, -1 the end
    QTest::addColumn<QString>("keys"); // "_" types a blank
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("column"); // 1-based caret column afterwards, 0 not checked

    // Without smart tabs, Tab goes to the fixed stops, and without trimming no blanks disappear
    // behind the test's back.
    const int plain = without(O::SmartTabs | O::TrimTrailingSpaces);
    QTest::newRow("auto indent keeps the indent") << O::Default << QByteArray("  x") << -1 << "Enter y" << QByteArray("  x\n  y") << 4;
    QTest::newRow("no auto indent") << without(O::AutoIndent) << QByteArray("  x") << -1 << "Enter y" << QByteArray("  x\ny") << 2;
    QTest::newRow("tabs to spaces") << plain << QByteArray("") << 0 << "Tab x" << QByteArray("    x") << 6;
    // The text holds one tab byte before the x, but the column counts cells on screen: the tab
    // fills 4, x is in column 5 and the caret in 6.
    QTest::newRow("tabs stay tabs") << (plain & ~O::TabsToSpaces) << QByteArray("") << 0 << "Tab x" << QByteArray("\tx") << 6;
    // "def" starts after 6 cells in the line above, so Tab inserts 6 blanks; the x then puts the
    // caret in column 8.
    QTest::newRow("smart tab to the next word above") << O::Default << QByteArray("abc   def\n") << -1 << "Tab x" << QByteArray("abc   def\n      x") << 8;
    // The caret is 2 cells in, below the middle of "abc". That word is passed over and 4 blanks
    // reach the start of "def" at 6.
    QTest::newRow("smart tab from inside a word") << O::Default << QByteArray("abc   def gh\nab") << -1 << "Tab" << QByteArray("abc   def gh\nab    ") << 7;
    // The line directly above is empty, so the one before it serves as the guide: "cd" starts
    // after 3 cells, which gives 3 blanks and column 4.
    QTest::newRow("smart tab skips blank lines") << O::Default << QByteArray("ab cd\n\n") << -1 << "Tab" << QByteArray("ab cd\n\n   ") << 4;
    // The target is 10 cells in. With tabs allowed, two tabs cover 8 of them and two blanks the
    // rest, leaving the caret in column 11.
    QTest::newRow("smart tab with tabs") << (O::Default & ~O::TabsToSpaces) << QByteArray("a         b\n") << -1 << "Tab"
                                         << QByteArray("a         b\n\t\t  ") << 11;
    // "xyz" already reaches past "ab", so there is no word to aim at and Tab falls back to the
    // fixed stop at 4, one blank further.
    QTest::newRow("smart tab past the line above tabs") << O::Default << QByteArray("ab\nxyz") << -1 << "Tab" << QByteArray("ab\nxyz ") << 5;
    QTest::newRow("no smart tabs") << without(O::SmartTabs) << QByteArray("abc   def\n") << -1 << "Tab" << QByteArray("abc   def\n    ") << 5;
    // One Backspace in the indent removes 4 blanks, from 8 to 4, where the next row's plain
    // Backspace removes a single one.
    QTest::newRow("smart tab delete unindents") << (O::Default | O::SmartTabDelete) << QByteArray("        x") << 8 << "Backspace"
                                                << QByteArray("    x") << 5;
    QTest::newRow("plain backspace") << O::Default << QByteArray("        x") << 8 << "Backspace" << QByteArray("       x") << 8;
    QTest::newRow("enhanced Home to the text") << (O::Default | O::EnhanceHomeKey) << QByteArray("   abc") << -1 << "Home" << QByteArray("   abc") << 4;
    // The first Home stops at the text in column 4, the second goes on to the real start of the
    // line.
    QTest::newRow("enhanced Home twice") << (O::Default | O::EnhanceHomeKey) << QByteArray("   abc") << -1 << "Home Home" << QByteArray("   abc") << 1;
    QTest::newRow("plain Home") << O::Default << QByteArray("   abc") << -1 << "Home" << QByteArray("   abc") << 1;
    // The short middle line can only hold the caret in column 3, but the column it came from is
    // remembered and 7 is back on the third line.
    QTest::newRow("caret column kept") << without(O::ScrollPastEol) << QByteArray("abcdef\nab\nabcdef") << 6 << "Down Down"
                                       << QByteArray("abcdef\nab\nabcdef") << 7;
    // Here the caret keeps the column it was forced into on "ab", so it arrives on the third line
    // in column 3.
    QTest::newRow("caret column not kept") << without(O::ScrollPastEol | O::KeepCaretX) << QByteArray("abcdef\nab\nabcdef") << 6
                                           << "Down Down" << QByteArray("abcdef\nab\nabcdef") << 3;
    // Moving right past the end adds nothing to the text by itself. Only typing x fills the gap
    // with 2 blanks.
    QTest::newRow("past the end of the line") << O::Default << QByteArray("ab") << -1 << "Right Right x" << QByteArray("ab  x") << 6;
    // The caret stands 4 cells beyond "ab" while the text stays as it was, since nothing was typed
    // there.
    QTest::newRow("down into the space past a short line") << O::Default << QByteArray("abcdef\nab") << 6 << "Down"
                                                           << QByteArray("abcdef\nab") << 7;
    QTest::newRow("not past the end of the line") << without(O::ScrollPastEol) << QByteArray("ab") << -1 << "Right Right x"
                                                  << QByteArray("abx") << 4;
    QTest::newRow("leaving a line trims it") << O::Default << QByteArray("") << 0 << "x _ _ Enter y" << QByteArray("x\ny") << 2;
    QTest::newRow("the caret line keeps its blanks") << O::Default << QByteArray("") << 0 << "x _ _" << QByteArray("x  ") << 4;
    // Byte 7 is the end of the second line. The typed blank marks that line as edited, so leaving
    // it trims it to "b"; the first line keeps its two blanks although the caret moves onto it.
    QTest::newRow("lines not typed on keep their blanks") << O::Default << QByteArray("a  \nb  \nc") << 7 << "_ Up"
                                                          << QByteArray("a  \nb\nc") << 0;
    QTest::newRow("a pasted line break trims the line") << O::Default << QByteArray("") << 0 << "x _ Enter Up"
                                                        << QByteArray("x\n") << 0;
    // Trimming is an undo step of its own: one Undo restores the two blanks, while the line break
    // from Enter remains.
    QTest::newRow("undo gives the trimmed blanks back") << O::Default << QByteArray("") << 0 << "x _ _ Enter Undo"
                                                       << QByteArray("x  \n") << 4;
    QTest::newRow("no trimming") << without(O::TrimTrailingSpaces) << QByteArray("") << 0 << "x _ _ Enter y" << QByteArray("x  \ny") << 2;
    QTest::newRow("grouped undo undoes the typing") << (O::Default | O::GroupUndo) << QByteArray("") << 0 << "abc Undo" << QByteArray("") << 1;
    // With grouping off a single Undo takes back only the c; the row above loses all three letters
    // at once.
    QTest::newRow("ungrouped undo undoes a key") << O::Default << QByteArray("") << 0 << "abc Undo" << QByteArray("ab") << 3;
    QTest::newRow("grouped undo of deletes") << (O::Default | O::GroupUndo) << QByteArray("abcd") << -1 << "Backspace Backspace Undo"
                                             << QByteArray("abcd") << 5;
    QTest::newRow("ungrouped undo of deletes") << O::Default << QByteArray("abcd") << -1 << "Backspace Backspace Undo"
                                               << QByteArray("abc") << 4;
}

void TestEditorOptions::keys()
{
    QFETCH(int, options);
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(int, column);
    ViewWindow w(options, text);
    QVERIFY(w.ready());
    // The rows use -1 for the end of the text, which saves counting bytes in each of them.
    setCaret(w.view, caret < 0 ? text.size() : caret);
    w.settle();
    // The keys are split here as well as in press() so that the window settles after each one. A
    // word such as "abc" stays one piece, and its letters are typed without settling in between.
    for (const QString& key : keys.split(' ')) {
        press(w.view, key);
        w.settle();
    }
    QCOMPARE(w.view->bytes(), expected);
    if (column)
        QCOMPARE(w.view->caretColumn(), column);
}

void TestEditorOptions::wantTabs_data()
{
    QTest::addColumn<bool>("want");
    QTest::newRow("tab is text") << true;
    QTest::newRow("tab moves the focus") << false;
}

void TestEditorOptions::wantTabs()
{
    QFETCH(bool, want);
    // Smart tabs are off so that Tab in an empty text gives the plain 4 blanks expected below.
    ViewWindow w(without(O::SmartTabs), "", want);
    QVERIFY(w.ready());
    QTest::keyClick(w.view, Qt::Key_Tab);
    QCOMPARE(w.view->bytes(), want ? QByteArray("    ") : QByteArray());
    // When Tab is not text, the focus moves on to the window's second widget, and the view's text
    // stays empty.
    QTRY_COMPARE(w.next->hasFocus(), !want);
}

void TestEditorOptions::pageKeys_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<int>("less");
    // The last two columns feed the formula in the test, page = lines on screen / divisor - less.
    // With 30 lines on screen the four rows give 30, 15, 29 and 14.
    QTest::newRow("a page") << O::Default << 1 << 0;
    QTest::newRow("half a page") << (O::Default | O::HalfPageScroll) << 2 << 0;
    QTest::newRow("a page less one") << (O::Default | O::ScrollByOneLess) << 1 << 1;
    QTest::newRow("half a page less one") << (O::Default | O::HalfPageScroll | O::ScrollByOneLess) << 2 << 1;
}

void TestEditorOptions::pageKeys()
{
    QFETCH(int, options);
    QFETCH(int, divisor);
    QFETCH(int, less);
    QByteArray text;
    for (int n = 1; n <= 300; ++n)
        text += "line " + QByteArray::number(n) + '\n';
    ViewWindow w(options, text);
    QVERIFY(w.ready());
    const int onScreen = int(w.view->SendScintilla(Sci::SCI_LINESONSCREEN));
    // Keeps the smallest page positive: with 7 lines, half a page less one is 3 - 1 = 2. A page of
    // 0 would make the checks below meaningless.
    QVERIFY(onScreen > 6);
    const int page = onScreen / divisor - less;
    QTest::keyClick(w.view, Qt::Key_PageDown);
    QCOMPARE(w.view->caretLine(), 1 + page);
    QCOMPARE(w.view->firstVisibleLine(), long(page));
    QTest::keyClick(w.view, Qt::Key_PageDown);
    QCOMPARE(w.view->caretLine(), 1 + 2 * page);
    QTest::keyClick(w.view, Qt::Key_PageUp);
    QCOMPARE(w.view->caretLine(), 1 + page);
    QCOMPARE(w.view->firstVisibleLine(), long(page));
}

void TestEditorOptions::scrolling_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("pastEof");
    QTest::addColumn<bool>("barsAlways");
    QTest::addColumn<bool>("wideScroll");
    QTest::newRow("the defaults") << O::Default << false << true << true;
    QTest::newRow("past the end of file") << (O::Default | O::ScrollPastEof) << true << true << true;
    // Only the vertical bar disappears in this row. The scroll width is still wider than the view,
    // so the horizontal bar is needed and stays.
    QTest::newRow("scroll bars as needed") << (O::Default | O::HideShowScrollbars) << false << false << true;
    QTest::newRow("scroll width follows the text") << (O::Default | O::AutoSizeMaxScrollWidth) << false << true << false;
}

void TestEditorOptions::scrolling()
{
    QFETCH(int, options);
    QFETCH(bool, pastEof);
    QFETCH(bool, barsAlways);
    QFETCH(bool, wideScroll);
    QByteArray text;
    for (int n = 1; n <= 100; ++n)
        text += "line\n";
    ViewWindow w(options, "short");
    QVERIFY(w.ready());
    w.settle();
    // A short text: bars shown always or only when needed; room to scroll right or not.
    QCOMPARE(w.view->verticalScrollBar()->isVisible(), barsAlways);
    QCOMPARE(w.view->horizontalScrollBar()->isVisible(), barsAlways || wideScroll);
    // A maximum above 0 means the view can scroll right even though "short" fits easily.
    QCOMPARE(w.view->horizontalScrollBar()->maximum() > 0, wideScroll);

    w.view->setBytes(text);
    // Asks for far more lines than there are, so the view stops at whatever limit the option sets.
    w.view->SendScintilla(Sci::SCI_LINESCROLL, 0UL, 1000L);
    const long lines = w.view->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long onScreen = w.view->SendScintilla(Sci::SCI_LINESONSCREEN);
    // The 100 line breaks make 101 lines. Past the end, the last one can become the top line,
    // number 100; otherwise scrolling stops with the last page full, at 71 if 30 lines fit.
    QCOMPARE(w.view->firstVisibleLine(), pastEof ? lines - 1 : lines - onScreen);
}

void TestEditorOptions::scrollHint_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("atMouse");
    QTest::newRow("hint beside the scroll bar") << O::Default << true << false;
    QTest::newRow("hint follows the mouse") << (O::Default | O::ScrollHintFollows) << true << true;
    QTest::newRow("no hint") << without(O::ShowScrollHint) << false << false;
}

void TestEditorOptions::scrollHint()
{
    QFETCH(int, options);
    QFETCH(bool, shown);
    QFETCH(bool, atMouse);
    QByteArray text;
    for (int n = 1; n <= 200; ++n)
        text += "line\n";
    ViewWindow w(options, text);
    QVERIFY(w.ready());
    const QPoint mouse = w.view->mapToGlobal(QPoint(40, 200));
    // The pointer is placed before the slider moves, so a hint that follows the mouse already has
    // its position.
    QCursor::setPos(mouse);
    QScrollBar* bar = w.view->verticalScrollBar();
    // Stands for holding the slider with the mouse. With the slider down, setting its position
    // also reports a slider move, as dragging does.
    bar->setSliderDown(true);
    bar->setSliderPosition(20);
    // Finds Qt's tool tip window by its class name, as that class is not public. It searches
    // afresh on each call, so the waiting checks below see the tip appear and vanish.
    auto hint = []() -> QWidget* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                return top;
        return nullptr;
    };
    if (!shown) {
        QVERIFY(!hint());
        return;
    }
    QTRY_VERIFY(hint());
    // Slider position 20 is a line counted from 0, which the hint shows as 21.
    QCOMPARE(qobject_cast<QLabel*>(hint())->text(), QStringLiteral("Top line: 21"));
    const QRect at = hint()->geometry();
    // The row with the hint beside the scroll bar needs it to be at least 40 pixels from the mouse
    // in height, so the pointer's position in the view matters here.
    QCOMPARE(std::abs(at.top() - mouse.y()) < 40, atMouse);
    bar->setSliderDown(false);
    QTRY_VERIFY(!hint());
}

void TestEditorOptions::mouse_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("dragFromSelection");
    QTest::addColumn<int>("caret"); // byte position afterwards
    QTest::addColumn<bool>("rectangle");
    // The text "abcdef\nabcdef\nabcdef"; "bc" of the first line is selected before a press.
    QTest::newRow("right mouse moves the caret") << (O::Default | O::RightMouseMovesCursor) << Qt::RightButton
                                                 << Qt::KeyboardModifiers() << false << 11 << false;
    // The caret remains at 3, the end of the selected "bc", although the click lands on the second
    // line.
    QTest::newRow("right mouse keeps the caret") << O::Default << Qt::RightButton << Qt::KeyboardModifiers() << false << 3 << false;
    // Each line takes 7 bytes with its break, so byte 18 is 14 + 4: the third line, after "abcd".
    QTest::newRow("alt drags a column") << (O::Default | O::AltSetsColumnMode) << Qt::LeftButton
                                        << Qt::KeyboardModifiers(Qt::AltModifier) << false << 18 << true;
    QTest::newRow("alt drags a plain selection") << O::Default << Qt::LeftButton << Qt::KeyboardModifiers(Qt::AltModifier)
                                                 << false << 18 << false;
    // The press at byte 2 falls inside "bc". With text dragging off it has to start a new
    // selection there and not pick up the selected text.
    QTest::newRow("without text drag a press in the selection selects anew")
        << without(O::DragDropEditing) << Qt::LeftButton << Qt::KeyboardModifiers() << true << 18 << false;
}

void TestEditorOptions::mouse()
{
    QFETCH(int, options);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, dragFromSelection);
    QFETCH(int, caret);
    QFETCH(bool, rectangle);
    const QByteArray text("abcdef\nabcdef\nabcdef");
    ViewWindow w(options, text);
    QVERIFY(w.ready());
    // Selects bytes 1 to 3, with the caret at 3.
    select(w.view, 1, 3);
    w.settle();
    QWidget* port = w.view->viewport();
    if (button == Qt::RightButton) {
        QTest::mouseClick(port, button, modifiers, w.pointOf(11)); // line 2, before "e"
    } else {
        // From line 1 (in the selection, or after it) down to line 3, column 5.
        const QPoint from = w.pointOf(dragFromSelection ? 2 : 4);
        QTest::mousePress(port, button, modifiers, from);
        // As a hand moves: in steps, the last a pixel beside the release point.
        const QPoint to = w.pointOf(18);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(port, from + (to - from) * step / 4);
        QTest::mouseMove(port, to + QPoint(1, 0));
        QTest::mouseRelease(port, button, modifiers, w.pointOf(18));
    }
    // None of the gestures may move or delete text, which a press inside the selection would do if
    // it were taken for a text drag.
    QCOMPARE(w.view->bytes(), text);
    const bool isRectangle = w.view->SendScintilla(Sci::SCI_GETSELECTIONMODE) == Sci::SC_SEL_RECTANGLE;
    QCOMPARE(isRectangle, rectangle);
    // A column over the three lines ends where the mouse was released.
    QCOMPARE(isRectangle ? w.view->SendScintilla(Sci::SCI_GETRECTANGULARSELECTIONCARET) : w.view->caretPosition(), long(caret));
    // A column selection has one part for each line it crosses, here three; a plain one is a
    // single part however many lines it spans.
    QCOMPARE(w.view->SendScintilla(Sci::SCI_GETSELECTIONS), rectangle ? 3L : 1L);
    // From byte 2 to byte 18 the selection starts at the press, not at the old selection's start
    // or end.
    if (dragFromSelection)
        QCOMPARE(w.view->textRange(w.view->selectionStart(), w.view->selectionEnd()), QByteArray("cdef\nabcdef\nabcd"));
}

void TestEditorOptions::textDrops_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("drag and drop editing") << O::Default << QByteArray("dropped text");
    QTest::newRow("no drag and drop editing") << without(O::DragDropEditing) << QByteArray(" text");
}

void TestEditorOptions::textDrops()
{
    QFETCH(int, options);
    QFETCH(QByteArray, expected);
    ViewWindow w(options, " text");
    QVERIFY(w.ready());
    QMimeData data;
    data.setText("dropped");
    const QPointF at = w.pointOf(0);
    // A drop arrives in the order enter, move, drop, and the same mime data has to live through
    // all three events.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w.view->viewport(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w.view->viewport(), &move);
    // As in a real drag, the drop is sent only where the move was accepted. If the view refuses
    // it, the text must still be " text".
    if (move.isAccepted()) {
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w.view->viewport(), &drop);
    }
    QCOMPARE(w.view->bytes(), expected);
}

void TestEditorOptions::trimOnSave_data()
{
    QTest::addColumn<bool>("trimBox");
    QTest::addColumn<QString>("typed"); // typed at the end of line 2
    QTest::addColumn<QByteArray>("saved");
    // Each line ends in a different way: two blanks, a tab, one blank. With the CRLF breaks and no
    // break at the end, this shows any byte that loading or saving changes.
    const QByteArray file("a  \r\nb\t\r\nc ");
    QTest::newRow("untouched file saves as read") << true << QString() << file;
    // The tab after b is no longer trailing once x follows it, so it stays; only the two typed
    // blanks go. The caret is still on that line, so saving trims it without the caret having
    // left.
    QTest::newRow("only the typed line is trimmed") << true << QString("x _ _") << QByteArray("a  \r\nb\tx\r\nc ");
    QTest::newRow("trim box unchecked") << false << QString("x _ _") << QByteArray("a  \r\nb\tx  \r\nc ");
}

void TestEditorOptions::trimOnSave()
{
    QFETCH(bool, trimBox);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    TdmSyn syn;
    Frame frame(syn);
    TfrmEditor* doc = frame.open("trim.txt", "a  \r\nb\t\r\nc ");
    if (!trimBox) {
        // Through the dialog: the box is unchecked and OK applies it to the document.
        ModalAnswerer answer([](QWidget* w) {
            // The answerer is handed modal widgets in general, so only the options dialog is acted
            // on.
            if (auto* dialog = qobject_cast<TfrmEditorOptionsDialog*>(w)) {
                for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                    if (box->text() == "Trim trailing spaces")
                        box->setChecked(false);
                dialog->accept();
            }
        });
        // The answerer is already in place at this point, since the dialog has to be answered
        // before the trigger returns and its count can be checked.
        frame.main()->action("actShowEditorOptions")->trigger();
        QCOMPARE(answer.count(), 1);
    }
    EditorView* view = doc->synEditor();
    setCaret(view, view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, 1UL));
    press(view, typed);
    QVERIFY(doc->Save());
    QFile file(frame.path("trim.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

void TestEditorOptions::fontColorReachesDocuments()
{
    TdmSyn syn;
    Frame frame(syn);
    TfrmEditor* doc = frame.open("colour.txt", "MMMMMMMM\nMMMMMMMM\n");
    const QColor red(255, 0, 0);
    // The options dialog's Font button opens the font dialog, which takes red; back in the
    // options dialog its sample shows the colour, and OK applies it.
    bool clicked = false, chosen = false;
    QColor sample;
    // Called for both dialogs and possibly more than once for the options dialog, so clicked and
    // chosen record how far the sequence has come: press the font button, pick red, then read the
    // sample and accept.
    ModalAnswerer answer([&](QWidget* w) {
        if (auto* font = qobject_cast<EditorFontDialog*>(w)) {
            // Red is set only if the dialog is limited to monospaced fonts; without that limit the
            // colour checks below would fail.
            if (font->fontChooser()->testOption(QFontDialog::MonospacedFonts))
                font->setColorValue(storedFromColor(red));
            chosen = true;
            font->accept();
        } else if (auto* dialog = qobject_cast<TfrmEditorOptionsDialog*>(w)) {
            if (!clicked) {
                clicked = true;
                // Queued so that this callback returns before the click opens the font dialog on
                // top of the options dialog.
                QMetaObject::invokeMethod(dialog->findChild<QPushButton*>("btnEditorFont"), &QPushButton::click,
                                          Qt::QueuedConnection);
            } else if (chosen) {
                sample = dialog->findChild<QLabel*>("lblEditorFont")->palette().color(QPalette::WindowText);
                dialog->accept();
            }
        }
    });
    frame.main()->action("actShowEditorOptions")->trigger();
    QVERIFY(chosen);
    QCOMPARE(sample, red);
    // The colour is kept in the settings in a stored form, so it is converted back before the
    // comparison.
    QCOMPARE(colorFromStored(frame.main()->settings().font.color), red);
    EditorView* view = doc->synEditor();
    QCOMPARE(view->textColor(), red);
    // The drawn text is red.
    const QImage drawn = view->viewport()->grab().toImage();
    int reddish = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Adds 1 for each pixel that is clearly red. The limits leave some room because
            // smoothed letter edges mix red with the background.
            reddish += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    // The 16 large letters give far more than a stray pixel or two, and the count is printed on
    // failure.
    QVERIFY2(reddish > 20, qPrintable(QString::number(reddish)));
}

QTEST_MAIN(TestEditorOptions)
void TestEditorOptions::bookmarkBoxes_data()
{
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("visible");
    QTest::newRow("both on") << true << true;
    QTest::newRow("keys off") << false << true;
    QTest::newRow("glyphs hidden") << true << false;
}

void TestEditorOptions::bookmarkBoxes()
{
    QFETCH(bool, keys);
    QFETCH(bool, visible);
    TdmSyn syn;
    Frame frame(syn);
    TfrmEditor* doc = frame.open("marks.txt", "first\nsecond\n");
    // Sets both boxes in each run, whatever they held before, then accepts, so that the row alone
    // decides the options.
    auto setBoxes = [&](QWidget* w) {
        if (auto* dialog = qobject_cast<TfrmEditorOptionsDialog*>(w)) {
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                if (box->text() == "Bookmark keys")
                    box->setChecked(keys);
                if (box->text() == "Bookmarks visible")
                    box->setChecked(visible);
            }
            dialog->accept();
        }
    };
    {
        // The inner block ends this answerer's life before the second one below is created; two at
        // once would both try to handle the same dialog.
        ModalAnswerer answer(setBoxes);
        frame.main()->action("actShowEditorOptions")->trigger();
        QCOMPARE(answer.count(), 1);
    }
    EditorView* view = doc->synEditor();
    view->setFocus();
    // Taken after the focus is set and before the key, so that a difference in the second picture
    // comes from the key.
    const QImage before = view->grab().toImage();
    QTest::keyClick(view, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    // The marker mask of the first line has one bit for each marker number, and bookmark 1 is bit
    // 1. It is tested apart from the drawing, since a hidden bookmark still exists.
    const bool marked = view->SendScintilla(Sci::SCI_MARKERGET, 0UL) & (1 << 1);
    QCOMPARE(marked, keys);
    QCOMPARE(view->text(), QString("first\nsecond\n"));
    // The glyph is drawn in the gutter only when the bookmark exists and glyphs are shown.
    const int gutter = int(view->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL) + view->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 1UL));
    const QImage after = view->grab().toImage();
    // With a gutter of no width the loop below would compare no pixels, and the rows expecting no
    // glyph would pass for nothing.
    QVERIFY(gutter > 0);
    const int lineHeight = int(view->SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
    bool drawn = false;
    for (int y = 0; y < lineHeight; ++y)
        for (int x = 0; x < gutter; ++x)
            drawn |= before.pixel(x, y) != after.pixel(x, y);
    // In the "glyphs hidden" row the bookmark is set but the gutter must look the same; in "keys
    // off" there is no bookmark to draw.
    QCOMPARE(drawn, keys && visible);

    // The dialog shows the boxes as they were left for the rest of the session.
    bool shownKeys = !keys, shownVisible = !visible;
    // Both results start as the opposite of what is expected, so a box that is not found makes the
    // checks fail.
    ModalAnswerer look([&](QWidget* w) {
        if (auto* dialog = qobject_cast<TfrmEditorOptionsDialog*>(w)) {
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                if (box->text() == "Bookmark keys")
                    shownKeys = box->isChecked();
                if (box->text() == "Bookmarks visible")
                    shownVisible = box->isChecked();
            }
            // Rejected because this visit only reads the boxes and should apply nothing.
            dialog->reject();
        }
    });
    frame.main()->action("actShowEditorOptions")->trigger();
    QCOMPARE(shownKeys, keys);
    QCOMPARE(shownVisible, visible);
}

#include "tst_editoroptions.moc"
