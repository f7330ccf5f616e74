// Bracket pairs at the caret and Match bracket; the split view of a document.
#include "EditorTestKit.h"

#include "rlang/RLexer.h"
#include "rlang/SynHighlighterBase.h"

#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>

using namespace kest;
using namespace kest::testkit;

// Opens documents in real editor windows and checks what the views draw, how the caret moves, and
// that a split shows and edits one text in two views. Each test makes its own Frame, opens a
// document from bytes and acts on it through synEditor(), synEditor2(), the window's actions or
// simulated keys and clicks, then reads the state back from the views. A function ending in _data
// fills the table for the test it is named after, which runs once per row. Caret and bracket
// positions are byte offsets, counted from 0.
class TestEditorViews : public QObject {
    Q_OBJECT
private slots:
    void bracketPairs_data();
    void bracketPairs();
    void bracketSearchReach_data();
    void bracketSearchReach();
    void bracketLook();
    void matchBracketMovesTheCaret_data();
    void matchBracketMovesTheCaret();
    void splitKindsExcludeEachOther();
    void splitViewsShowOneDocument();
    void doubleClickOnTheBarRemovesTheSplit();
    void settingsReachBothViews();
    void aVeryLongLineIsNotWrapped_data();
    void aVeryLongLineIsNotWrapped();
    void theSecondViewTakesThePrimaryViewsOptions();
    void onePushReachesEveryDocumentAndView();
    void closingASplitWindowRemovesBothViews();

private:
    // Qt Test runs the tests of this class on a single object, so this highlighter set outlives
    // each Frame and a change made to it in one test is seen by the next.
    TdmSyn m_syn;
};

namespace {
// The caret's pair as the view shows it, after the view has caught up with the caret.
std::pair<long, long> shownPair(EditorView* view)
{
    QCoreApplication::processEvents();
    // The first value is the bracket at the caret, the second its partner. Either is -1 when
    // absent, so (1, -1) is a bracket without a partner and (-1, -1) means nothing is drawn.
    return view->highlightedBrackets();
}

// Goes through the elements by name and returns the index of the first match. The result is -1
// when the highlighter has no such element, so check it before using it as an index.
int symbolElement(TSynHighlighter* r)
{
    for (int i = 0; i < r->elementCount(); ++i)
        if (r->elementName(i) == "Symbol")
            return i;
    return -1;
}
} // namespace

// Caret n stands between bytes n - 1 and n, so each row can be checked by counting bytes in its
// text.
void TestEditorViews::bracketPairs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("bracket"); // -1: nothing drawn
    QTest::addColumn<int>("partner");
    QTest::newRow("before an opening bracket") << "a.r" << QByteArray("f(x)") << 1 << 1 << 3;
    // The caret is at the end of the text with nothing to its right, so the bracket to its left,
    // at 3, is used.
    QTest::newRow("after a closing bracket") << "a.r" << QByteArray("f(x)") << 4 << 3 << 1;
    // The caret touches ')' at 2 and '(' at 3. The one at 3 is taken, and its partner is at 5.
    QTest::newRow("between ) and ( the right one wins") << "a.r" << QByteArray("(a)(b)") << 3 << 3 << 5;
    // The search has to count depth: the ')' at 3 closes the inner bracket at 1, and the outer one
    // ends at 7.
    QTest::newRow("nested pairs") << "a.r" << QByteArray("((a)[b])") << 0 << 0 << 7;
    // Line feeds are positions too: '{' is 0, the breaks are 1 and 5, and '}' is 6.
    QTest::newRow("braces over lines") << "a.r" << QByteArray("{\n  x\n}") << 0 << 0 << 6;
    QTest::newRow("a bracket in a string") << "a.r" << QByteArray("'(a)'") << 1 << -1 << -1;
    QTest::newRow("a bracket in a comment") << "a.r" << QByteArray("# (a)") << 2 << -1 << -1;
    // The ')' at 3 belongs to the string, so the partner of the bracket at 1 is the one at 5.
    QTest::newRow("partner search skips strings") << "a.r" << QByteArray("f(')')") << 1 << 1 << 5;
    // A bracket without a partner is still reported, with only the partner missing.
    QTest::newRow("no partner") << "a.r" << QByteArray("f(x") << 1 << 1 << -1;
    QTest::newRow("column 1 before a letter") << "a.r" << QByteArray("x(1)") << 0 << -1 << -1;
    QTest::newRow("less-than is an operator in R") << "a.r" << QByteArray("a < b") << 2 << -1 << -1;
    QTest::newRow("C operators") << "a.cpp" << QByteArray("int f(a) { }") << 5 << 5 << 7;
    QTest::newRow("C string") << "a.cpp" << QByteArray("s = \"(\";") << 5 << -1 << -1;
    // The same '<' that is passed over in an R file counts as a bracket here, so the file name
    // decides which characters pair.
    QTest::newRow("plain text takes every bracket") << "a.txt" << QByteArray("<a>") << 0 << 0 << 2;
    // The accented letter takes two bytes, which puts the bracket at 2 and its partner at 4.
    // Counted in characters they would be 1 and 3.
    QTest::newRow("after multi-byte text") << "a.r" << QByteArray("\xc3\xa9(x)") << 2 << 2 << 4;
}

void TestEditorViews::bracketPairs()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(int, bracket);
    QFETCH(int, partner);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open(file, text);
    EditorView* view = doc->synEditor();
    setCaret(view, caret);
    // The expected values are widened to long because QCOMPARE needs the same type on both sides,
    // here the pair of longs from shownPair.
    QCOMPARE(shownPair(view), std::make_pair(long(bracket), long(partner)));
    // Nothing is drawn while text is selected.
    select(view, 0, 1);
    QCOMPARE(shownPair(view), std::make_pair(-1L, -1L));
}

// The reach itself still counts as near enough: the two rows differ by one byte and expect
// opposite results.
void TestEditorViews::bracketSearchReach_data()
{
    QTest::addColumn<long>("distance"); // from the opening bracket to the closing one
    QTest::addColumn<bool>("found");
    const long reach = EditorView::BracketSearchReach;
    QTest::newRow("a partner at the reach") << reach << true;
    QTest::newRow("a partner beyond the reach") << reach + 1 << false;
}

void TestEditorViews::bracketSearchReach()
{
    QFETCH(long, distance);
    QFETCH(bool, found);
    // Lines of text between the pair, the first holding a string with a closing bracket.
    QByteArray between = "x <- ')'\n";
    // With '(' at 0, the filler must be distance - 1 bytes long for the closing bracket to land
    // exactly at offset distance. Two bytes are added at a time, so the loop can overshoot by one.
    while (between.size() < distance - 1)
        between += "x\n";
    // Cuts that possible extra byte, without which the row at the reach could really test reach +
    // 1.
    between.truncate(distance - 1);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("far.r", "(" + between + ")");
    EditorView* view = doc->synEditor();
    // The string in the filler has its own ')' at offset 7, so a search that did not skip strings
    // would answer 7 instead of this.
    const long close = distance;
    // Both directions, as the caret shows them.
    setCaret(view, 0);
    // The bracket at the caret is drawn even if its partner is out of reach; only the second value
    // turns to -1.
    QCOMPARE(shownPair(view), std::make_pair(0L, found ? close : -1L));
    // One past the closing bracket is the end of the text, so the bracket to the left of the caret
    // is used and the search runs backwards.
    setCaret(view, close + 1);
    QCOMPARE(shownPair(view), std::make_pair(close, found ? 0L : -1L));
}

// Reads the brace style back from Scintilla in two situations: with the usual symbol colour, and
// with symbols coloured like the pair itself.
void TestEditorViews::bracketLook()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("look.r", "f(x)\n");
    EditorView* view = doc->synEditor();
    setCaret(view, 1);
    QCOMPARE(shownPair(view).first, 1L);
    // Asks Scintilla for one property of the brace highlight style; the message says which one.
    auto brace = [view](unsigned int message) {
        return view->SendScintilla(message, static_cast<unsigned long>(QsciScintillaBase::STYLE_BRACELIGHT));
    };
    QCOMPARE(brace(QsciScintillaBase::SCI_STYLEGETFORE), 0x0000FFL); // red, as 0x00BBGGRR
    QVERIFY(brace(QsciScintillaBase::SCI_STYLEGETBOLD));
    // The pair stands out by colour and weight alone, so its background has to equal that of the
    // default style.
    QCOMPARE(brace(QsciScintillaBase::SCI_STYLEGETBACK),
             view->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT)));
    // Red symbols get a navy pair.
    TSynHighlighter* r = m_syn.highlighter(m_syn.indexOf("R"));
    const int symbol = symbolElement(r);
    QVERIFY(symbol >= 0);
    // A copy of the attributes, needed to put them back at the end.
    const SynAttributes before = r->elementAttributes(symbol);
    // Only the foreground changes. It is given in the same byte order as above, so 0x0000FF is
    // red, the colour the pair has just been shown in.
    r->setElementAttributes(symbol, SynAttributes{0x0000FF, before.background, before.style});
    setCaret(view, 4);
    // Offsets 4 and 3 are the two sides of the closing bracket, so the caret ends on a bracket and
    // the pair is drawn with the new attributes in place.
    setCaret(view, 3);
    QCOMPARE(shownPair(view).first, 3L);
    // Blue is the high byte in this order, so 0x800000 is a half-bright blue with no red or green.
    QCOMPARE(brace(QsciScintillaBase::SCI_STYLEGETFORE), 0x800000L);
    // The highlighter belongs to m_syn, so without this later tests would run with red symbols and
    // a navy pair.
    r->setElementAttributes(symbol, before);
}

// Equal anchor and caret mean no selection. In the rows that expect no move, after equals caret.
void TestEditorViews::matchBracketMovesTheCaret_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("after");
    // The inner pair at 5 and 7 is passed over, so the caret goes from 1 to 8. It lands left of
    // the partner, which is why the next row can go back the same way.
    QTest::newRow("to the closing bracket") << QByteArray("f(a, (b))") << 1 << 1 << 8;
    QTest::newRow("back to the opening one") << QByteArray("f(a, (b))") << 8 << 8 << 1;
    // The highlight would use the ')' left of the caret here, but the command does not, so the
    // caret stays at the end.
    QTest::newRow("only the bracket right of the caret") << QByteArray("f(a)") << 4 << 4 << 4;
    QTest::newRow("not in a string") << QByteArray("'(' (x)") << 1 << 1 << 1;
    // The caret is left of the bracket at 1, where the command would otherwise jump to 3; the
    // selected "f" alone holds it back.
    QTest::newRow("not with a selection") << QByteArray("f(a)") << 0 << 1 << 1;
}

void TestEditorViews::matchBracketMovesTheCaret()
{
    QFETCH(QByteArray, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, after);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("m.r", text);
    EditorView* view = doc->synEditor();
    select(view, anchor, caret);
    // Sent as a key press to the view, so the shortcut is covered as well as the command behind
    // it.
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->caretPosition(), long(after));
    QVERIFY(!doc->isModified());
}

// Takes a window through split, refused second split, unsplit and split the other way, checking
// after each step which action is enabled.
void TestEditorViews::splitKindsExcludeEachOther()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("s.r", "x\n");
    QAction* horizontal = frame.main()->action("actSplitWindowHoriz");
    QAction* vertical = frame.main()->action("actSplitWindowVert");
    QVERIFY(horizontal->isEnabled() && vertical->isEnabled());
    horizontal->trigger();
    QVERIFY(doc->isSplit(TfrmEditor::SplitKind::Horizontal));
    QVERIFY(!vertical->isEnabled());
    QVERIFY(doc->command("pmenSplitWindow")->isChecked());
    // The primary view is the lower one.
    QCOMPARE(doc->splitBar()->orientation(), Qt::Vertical);
    // Index 0 is the top of such a splitter, which leaves that place to the second view.
    QCOMPARE(doc->splitBar()->indexOf(doc->synEditor()), 1);
    QCOMPARE(doc->splitBar()->handleWidth(), 3);
    // Called directly because the action is disabled, so ToggleSplit has to refuse by itself.
    doc->ToggleSplit(TfrmEditor::SplitKind::Vertical); // refused while split the other way
    QVERIFY(!doc->isSplit(TfrmEditor::SplitKind::Vertical));
    // The action of the kind in force removes the split, after which the other kind must be
    // available again.
    horizontal->trigger();
    QVERIFY(!doc->synEditor2());
    QVERIFY(vertical->isEnabled());
    vertical->trigger();
    QVERIFY(!horizontal->isEnabled());
    QCOMPARE(doc->splitBar()->orientation(), Qt::Horizontal);
    QCOMPARE(doc->splitBar()->indexOf(doc->synEditor()), 0); // the primary view at the left
    // The primary view is still the one in use, although a second view has been opened, removed
    // and opened again.
    QCOMPARE(doc->ActiveViewName, QString("synEditor"));
}

void TestEditorViews::splitViewsShowOneDocument()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("one.r", "a <- 1\n");
    doc->ToggleSplit(TfrmEditor::SplitKind::Horizontal);
    EditorView* second = doc->synEditor2();
    QVERIFY(second);
    QCOMPARE(second->objectName(), QString("synEditor2"));
    // Only the type of the lexer is checked: a view without one, or with that of another language,
    // would give null.
    QVERIFY(qobject_cast<const RLexer*>(second->lexer())); // the same highlighter
    second->setFocus();
    // The click goes to the viewport, since that is where a scroll area receives its mouse events.
    QTest::mouseClick(second->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    QCOMPARE(doc->ActiveViewName, QString("synEditor2"));
    // The click left the caret wherever it hit, so it is put at the start to make the typed
    // letter's place certain.
    setCaret(second, 0);
    QTest::keyClicks(second, "b");
    // Typed in the second view and read from the first, which shows that both hold the same text.
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("ba <- 1\n"));
    QVERIFY(doc->isModified());
    // Commands act on the view in use.
    doc->command("actDateStamp")->trigger();
    // Typing left this caret at 1, so a larger value means the stamp went in at the second view's
    // caret.
    QVERIFY(second->caretPosition() > 1);
    QVERIFY(doc->Save());
    QFile saved(doc->DocumentName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Read back from disk, so the edits made through the second view must have been part of what
    // was saved.
    QCOMPARE(saved.readAll(), doc->synEditor()->bytes());
}

void TestEditorViews::doubleClickOnTheBarRemovesTheSplit()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("dc.r", "kept\n");
    doc->ToggleSplit(TfrmEditor::SplitKind::Horizontal);
    // A QPointer becomes null when its view is destroyed, so the deletion itself can be observed.
    QPointer<EditorView> second = doc->synEditor2();
    // Handle 0 of a QSplitter is always hidden; handle 1 is the bar between the first and second
    // widget.
    QWidget* bar = doc->splitBar()->handle(1);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->rect().center());
    // Waits instead of checking at once, because the view may be destroyed only after the double
    // click has been handled.
    QTRY_VERIFY(!second);
    QVERIFY(!doc->splitBar());
    QVERIFY(!doc->isSplit(TfrmEditor::SplitKind::Horizontal));
    // The primary view has to leave the splitter before that is destroyed, because a splitter
    // deletes the widgets it still holds.
    QCOMPARE(doc->synEditor()->parentWidget(), doc);
    // The new size comes with a later layout pass, so this waits too.
    QTRY_COMPARE(doc->synEditor()->height(), doc->height());
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("kept\n"));
}

// The actions toggle, so each check relies on its option being off in a fresh Frame. The second
// view is read because it is the one a change could miss.
void TestEditorViews::settingsReachBothViews()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("set.r", "x\n");
    doc->ToggleSplit(TfrmEditor::SplitKind::Vertical);
    EditorView* second = doc->synEditor2();
    frame.main()->action("actShowLineNumbers")->trigger();
    QVERIFY(second->showLineNumbers());
    frame.main()->action("actWordWrap")->trigger();
    QCOMPARE(second->wrapMode(), QsciScintilla::WrapWord);
    frame.main()->action("ToggleReadOnly")->trigger();
    QVERIFY(second->isReadOnly());
    doc->command("actLineSelect")->trigger();
    QVERIFY(second->lineSelectionMode());
    frame.main()->action("actShowSpecialChars")->trigger();
    QVERIFY(second->optionBits() & EditorOption::ShowSpecialChars);
}

// The limit applies to a single line, not to the size of the text, and a line exactly at the bound
// still wraps.
void TestEditorViews::aVeryLongLineIsNotWrapped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("wraps");
    const long bound = EditorView::NoWrapLineLength;
    const QByteArray longLine(bound + 1, 'x');
    // The text is twice as long as the bound, yet each line holds one letter, so it wraps.
    QTest::newRow("short lines") << QByteArray("x\n").repeated(bound) << true;
    // The line feed is not counted: with it this line would be bound + 1 long and would not wrap.
    QTest::newRow("a line at the bound") << "a\n" + QByteArray(bound, 'x') + "\nb\n" << true;
    QTest::newRow("one line past the bound") << longLine << false;
    // The long line is in the middle, so looking at only the first or last line would miss it.
    QTest::newRow("past the bound between lines") << "a\r\n" + longLine + "\r\nb\r\n" << false;
}

// Wrapping lays out a whole line at once: a line of megabytes is never wrapped, whether word wrap
// was on before the file opened or is switched on later, in a second view too.
void TestEditorViews::aVeryLongLineIsNotWrapped()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, wraps);
    const auto expected = wraps ? QsciScintilla::WrapWord : QsciScintilla::WrapNone;
    Frame frame(m_syn);
    // Switched on before the file is opened, so opening itself must apply the limit.
    frame.main()->action("actWordWrap")->trigger();
    TfrmEditor* doc = frame.open("wide.r", text);
    QCOMPARE(doc->synEditor()->wrapMode(), expected);
    // Off means no wrapping in every row, which also makes the next switch a real change.
    frame.main()->action("actWordWrap")->trigger();
    QCOMPARE(doc->synEditor()->wrapMode(), QsciScintilla::WrapNone);
    frame.main()->action("actWordWrap")->trigger();
    QCOMPARE(doc->synEditor()->wrapMode(), expected);
    doc->ToggleSplit(TfrmEditor::SplitKind::Vertical);
    QCOMPARE(doc->synEditor2()->wrapMode(), expected);
    // The action shows what was asked for, so it stays checked even where the view holds wrapping
    // back.
    QVERIFY(frame.main()->action("actWordWrap")->isChecked());
}

void TestEditorViews::theSecondViewTakesThePrimaryViewsOptions()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("trim.r", "x\n");
    frame.main()->action("actWordWrap")->trigger(); // wrap on clears the trim option
    doc->ToggleSplit(TfrmEditor::SplitKind::Vertical);
    EditorView* first = doc->synEditor();
    EditorView* second = doc->synEditor2();
    // The trim option was cleared in the first view after opening, so the second can match only by
    // copying the view's current options, not the stored settings.
    QCOMPARE(second->optionBits(), first->optionBits());
    QCOMPARE(second->wrapMode(), QsciScintilla::WrapWord);

    // The options dialog's trim box (on by default) reaches both views, word wrap or not.
    KestSettings& settings = frame.main()->settings();
    // The stored setting still has the option; word wrap cleared it in the views alone.
    QVERIFY(settings.editor.Options & EditorOption::TrimTrailingSpaces);
    // A section goes out only if it differs from what was last published, so some value has to
    // change for the push to happen.
    settings.editor.TabWidth += 1;
    frame.main()->publishSettings(SettingsChannel::EditorSection);
    QVERIFY(first->optionBits() & EditorOption::TrimTrailingSpaces);
    QCOMPARE(second->optionBits(), first->optionBits());
    QCOMPARE(second->wrapMode(), QsciScintilla::WrapWord);
}

// Publishes three times with changes and once without, and checks the returned sections, the
// number of signals and the state of three views over two documents.
void TestEditorViews::onePushReachesEveryDocumentAndView()
{
    Frame frame(m_syn);
    TfrmEditor* split = frame.open("split.r", "x\n");
    split->ToggleSplit(TfrmEditor::SplitKind::Horizontal);
    TfrmEditor* plain = frame.open("plain.r", "y\n");
    const QList<EditorView*> views{split->synEditor(), split->synEditor2(), plain->synEditor()};
    // Made after the documents are open, so it counts only the pushes below.
    QSignalSpy pushes(&frame.main()->settingsChannel(), &SettingsChannel::changed);

    KestSettings& settings = frame.main()->settings();
    settings.editor.TabWidth = 7;
    settings.app.HighlightActiveLine = true;
    settings.app.HighlightActiveLineColor = 255; // red
    // The return value names the sections sent. Both changed, yet they share one signal.
    QCOMPARE(frame.main()->publishSettings(), SettingsChannel::EditorSection | SettingsChannel::AppSection);
    QCOMPARE(pushes.count(), 1);
    for (EditorView* view : views) {
        QCOMPARE(view->tabWidth(), 7);
        QCOMPARE(view->activeLineColor(), QColor(Qt::red));
    }

    // Equal values push nothing: a view's own change stays.
    split->synEditor2()->setTabWidth(3);
    QCOMPARE(frame.main()->publishSettings(), SettingsChannel::Sections());
    QCOMPARE(pushes.count(), 1);
    QCOMPARE(split->synEditor2()->tabWidth(), 3);

    // Only the section that changed goes out; a section not asked for waits.
    settings.app.HighlightActiveLine = false;
    // Changed but not asked for in the next call, so it must stay pending.
    settings.editor.TabWidth = 5;
    QCOMPARE(frame.main()->publishSettings(SettingsChannel::AppSection),
             SettingsChannel::Sections(SettingsChannel::AppSection));
    QCOMPARE(pushes.count(), 2);
    // Neither the old 7 nor the new 5 has arrived, so the editor section really was left out.
    QCOMPARE(split->synEditor2()->tabWidth(), 3);
    for (EditorView* view : views)
        QVERIFY(!view->activeLineColor().isValid());
    // The section held back still counts as changed, and the one already sent is not sent again.
    QCOMPARE(frame.main()->publishSettings(), SettingsChannel::Sections(SettingsChannel::EditorSection));
    QCOMPARE(pushes.count(), 3);
    // This push does replace the second view's own 3.
    for (EditorView* view : views)
        QCOMPARE(view->tabWidth(), 5);
}

void TestEditorViews::closingASplitWindowRemovesBothViews()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("close.r", "x\n");
    doc->ToggleSplit(TfrmEditor::SplitKind::Horizontal);
    QPointer<EditorView> first = doc->synEditor();
    QPointer<EditorView> second = doc->synEditor2();
    doc->command("menFileClose")->trigger();
    // Both views must really be destroyed, not just hidden, and that may take a few turns of the
    // event loop.
    QTRY_VERIFY(!first && !second);
    // The main window must not keep an entry for a document whose views are gone.
    QVERIFY(frame.main()->documents().isEmpty());
}

QTEST_MAIN(TestEditorViews)
#include "tst_editorviews.moc"
