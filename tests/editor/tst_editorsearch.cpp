// Find, replace and go to on a document: the dialogs and their presets, the runs with their
// questions, directions and scopes, UTF-8 text, and the search state shared with the frame.
#include "EditorTestKit.h"

#include "editor/ufrmConfirmReplace.h"
#include "editor/ufrmGotoBox.h"
#include "editor/ufrmReplaceText.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>

using namespace kest;
using namespace kest::testkit;

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once per row, so
// the two names and the column names given to QFETCH must stay in step. The tests that need a
// document build a local Frame and drive it either through DoSearchReplace or through its
// commands, with answerers standing by for the modal windows that open on the way.
class TestEditorSearch : public QObject {
    Q_OBJECT
private slots:
    void replaceRuns_data();
    void replaceRuns();
    void findSelectsAndMovesOn_data();
    void findSelectsAndMovesOn();
    void notFoundAndInvalidPattern();
    void dialogPresetFromTheCaret_data();
    void dialogPresetFromTheCaret();
    void dialogKeepsOptionsAndHistory();
    void findAgainAndBackwardsAfterADialog();
    void replaceRefusesReadOnly();
    void replaceAllKeepsBookmarks_data();
    void replaceAllKeepsBookmarks();
    void goToClamps_data();
    void goToClamps();
    void confirmPlacement_data();
    void confirmPlacement();

private:
    // Shared by the frames of the different tests. They hold on to it only as locals of a test, so
    // it outlives them.
    TdmSyn m_syn;
};

namespace {
// The flags of a run: c case, w whole words, r regex, b backwards, s selection only, k from caret.
void setFlags(TfrmEditor* doc, const QString& flags)
{
    // A letter that is absent switches its option off, which also overrides what the document
    // copied from the frame's settings when it was created. The letter b has no effect here: the
    // direction is an argument of DoSearchReplace, so callers must pass flags.contains('b')
    // themselves.
    doc->SearchCaseSensitive = flags.contains('c');
    doc->SearchWholeWords = flags.contains('w');
    doc->SearchRegex = flags.contains('r');
    doc->SearchSelectionOnly = flags.contains('s');
    doc->NextSearchFromCaret = flags.contains('k');
}

// Answers each confirm-replace question from a list ("y" yes, "n" no, "a" yes to all,
// "c" cancel) and records the questions.
struct ReplaceAnswers {
    // One letter per question, in order; set it before the run starts.
    QString answers;
    QStringList questions;
    // The lambda captures this, so the struct has to stay where it was built and must not be
    // copied. As the last member it is built after the strings it uses and destroyed before them.
    ModalAnswerer answerer{[this](QWidget* w) {
        // Other modal windows are left alone, so this can be alive together with an answerer for
        // the search or replace dialog.
        auto* confirm = qobject_cast<TfrmConfirmReplace*>(w);
        if (!confirm)
            return;
        questions << confirm->questionText();
        // The question is already in the list, so its answer sits at size() - 1. With "yc" the
        // first question reads answers[0], 'y', and the second 'c'; a third would be past the end
        // and cancels, which ends a run that asks too often instead of letting it go on.
        const QChar a = questions.size() <= answers.size() ? answers[questions.size() - 1] : QChar('c');
        confirm->done(a == 'y' ? TfrmConfirmReplace::Replace
                      : a == 'n' ? TfrmConfirmReplace::Skip
                      : a == 'a' ? TfrmConfirmReplace::ReplaceAll
                                 : TfrmConfirmReplace::Cancel);
    }};
};
} // namespace

void TestEditorSearch::replaceRuns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QPoint>("selection"); // byte anchor, caret
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("questions");
    // Caret at byte 0 with nothing selected.
    const QPoint none(0, 0);
    // Without the r flag the dot is a literal character, so just the three dots change and not the
    // letters around them. The answer "a" covers the occurrence being asked about as well as the
    // rest.
    QTest::newRow("yes to all at the first question") << QByteArray("a.b a.b a.b") << "." << "::" << "" << none << "a"
                                                      << QByteArray("a::b a::b a::b") << 1;
    // Cancelling stops the run but keeps what was already replaced: the first x stays a y.
    QTest::newRow("cancel at the second question") << QByteArray("x x x") << "x" << "y" << "" << none << "yc"
                                                   << QByteArray("y x x") << 2;
    QTest::newRow("no skips one") << QByteArray("x x x") << "x" << "yy" << "" << none << "nyy"
                                  << QByteArray("x yy yy") << 3;
    // The greedy \d+ takes both digits of b22, so $2$1 gives 22b.
    QTest::newRow("regex groups") << QByteArray("a1 b22") << "([a-z])(\\d+)" << "$2$1" << "r" << none << "a"
                                  << QByteArray("1a 22b") << 1;
    // The underscore counts as a word character, so cat_x is one word and stays, as does the tail
    // of concat.
    QTest::newRow("whole words") << QByteArray("cat concat cat_x cat") << "cat" << "dog" << "w" << none << "a"
                                 << QByteArray("dog concat cat_x dog") << 1;
    // The same tail of concat is replaced here, as the w flag has no say once r is set.
    QTest::newRow("whole words do nothing for a regex") << QByteArray("cat concat") << "cat" << "dog" << "wr" << none
                                                        << "a" << QByteArray("dog condog") << 1;
    QTest::newRow("letter case") << QByteArray("Ab ab AB") << "ab" << "x" << "c" << none << "a"
                                 << QByteArray("Ab x AB") << 1;
    // The caret is at byte 0, yet the run begins at the end of the text: x3 is changed first and
    // the question about x2 is cancelled.
    QTest::newRow("backwards from the end") << QByteArray("x1 x2 x3") << "x" << "y" << "b" << none << "yc"
                                            << QByteArray("x1 x2 y3") << 2;
    // The x's stand at bytes 0, 2, 4 and 6. The selection covers bytes 1 to 5, so the one starting
    // at its end, 6, is outside.
    QTest::newRow("selection only") << QByteArray("x x x x") << "x" << "y" << "s" << QPoint(1, 6) << "a"
                                    << QByteArray("x y y x") << 1;
    // An occurrence starting exactly at the caret, byte 2, is included; the one at 0 is not.
    QTest::newRow("from the caret") << QByteArray("x x x") << "x" << "y" << "k" << QPoint(2, 2) << "a"
                                    << QByteArray("x y y") << 1;
    // The run must still return more than zero, so the occurrences count as found although nobody
    // is asked and the document stays unmodified.
    QTest::newRow("text replaced by itself asks nothing") << QByteArray("x x") << "x" << "x" << "" << none << ""
                                                          << QByteArray("x x") << 0;
    // The searched letter takes two bytes and its replacement one, so later positions shift back
    // by a byte per replacement, and the three-byte sign between them must come through whole.
    QTest::newRow("UTF-8 text") << QByteArray("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc3\xa9") << "\xc3\xa9" << "e" << ""
                                << none << "a" << QByteArray("ete \xe2\x82\xac e") << 1;
    // The byte e9 followed by "=" is not valid UTF-8. It has to return unchanged through $1, not
    // as a replacement character.
    QTest::newRow("groups keep bytes of other encodings") << QByteArray("caf\xe9=1") << "(\\S+)=(\\d)" << "$2=$1" << "r"
                                                          << none << "a" << QByteArray("1=caf\xe9") << 1;
    // The pattern matches without consuming anything, so the run has to step on by itself. The
    // empty line after the last newline gets no "# ".
    QTest::newRow("a line start per line") << QByteArray("a\nb\n") << "^" << "# " << "r" << none << "a"
                                           << QByteArray("# a\n# b\n") << 1;
    // A line's replacements reach the editor joined into one change.
    QTest::newRow("several on each line") << QByteArray("x x\r\nx, x\rx\n x") << "x" << "yy" << "" << none << "a"
                                          << QByteArray("yy yy\r\nyy, yy\ryy\n yy") << 1;
    QTest::newRow("several on each line, backwards") << QByteArray("x x\nx, x\n") << "x" << "yy" << "b" << none << "a"
                                                     << QByteArray("yy yy\nyy, yy\n") << 1;
    // Yes changes the first x, no keeps the second, and "a" at the third takes the third and
    // fourth. The kept one must survive although its neighbours on the line change.
    QTest::newRow("yes, no, then all on one line") << QByteArray("x x x x") << "x" << "yy" << "" << none << "yna"
                                                   << QByteArray("yy x yy yy") << 3;
    // A single line of 15000 bytes that shrinks to 10000.
    QTest::newRow("a line longer than one change") << QByteArray("ab ").repeated(5000) << "ab" << "c" << "" << none
                                                   << "a" << QByteArray("c ").repeated(5000) << 1;
    // The line grows from 15000 to 20000 bytes, and the replacement contains the searched text, so
    // inserted text must not be matched again.
    QTest::newRow("a long line backwards") << QByteArray("ab ").repeated(5000) << "ab" << "abc" << "b" << none << "a"
                                           << QByteArray("abc ").repeated(5000) << 1;
}

void TestEditorSearch::replaceRuns()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, search);
    QFETCH(QString, replace);
    QFETCH(QString, flags);
    QFETCH(QPoint, selection);
    QFETCH(QString, answers);
    QFETCH(QByteArray, expected);
    QFETCH(int, questions);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("r.r", text);
    EditorView* view = doc->synEditor();
    // The caret or selection has to be in place before the run, which reads it for the k and s
    // flags.
    select(view, selection.x(), selection.y());
    setFlags(doc, flags);
    doc->SearchText = search;
    doc->ReplaceText = replace;
    // Catches message boxes, so that the check further down can show that none appeared.
    Answers messages;
    ReplaceAnswers confirm;
    confirm.answers = answers;
    // Only a positive count is asked for, since rows differ in how many occurrences they reach
    // before a cancel.
    QVERIFY(doc->DoSearchReplace(true, flags.contains('b')) > 0);
    QCOMPARE(view->bytes(), expected);
    QCOMPARE(confirm.questions.size(), questions);
    // The question quotes the search text as typed, so for a regex row it shows the pattern and
    // not the text it matched.
    if (questions > 0)
        QCOMPARE(confirm.questions[0], "Replace this occurence of \"" + search + "\"?");
    QVERIFY(messages.seen.isEmpty());
    // Replacing a text by itself must not mark the document as modified.
    QCOMPARE(doc->isModified(), expected != text);
    if (expected != text) { // one undo step takes the whole run back
        doc->command("EditUndo")->trigger();
        QCOMPARE(view->bytes(), text);
    }
}

void TestEditorSearch::findSelectsAndMovesOn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QPoint>("found"); // byte start, end
    // Without k the caret at byte 5 is ignored and the first occurrence is found.
    QTest::newRow("whole text from its start") << QByteArray("ab ab ab") << "ab" << "" << 5 << QPoint(0, 2);
    // The caret stands inside the first "ab", so the next whole occurrence is the one at 3.
    QTest::newRow("from the caret") << QByteArray("ab ab ab") << "ab" << "k" << 1 << QPoint(3, 5);
    QTest::newRow("backwards from the end") << QByteArray("ab ab ab") << "ab" << "b" << 0 << QPoint(6, 8);
    // The occurrence at 3 ends exactly at the caret, 5, and still counts as lying before it.
    QTest::newRow("backwards from the caret") << QByteArray("ab ab ab") << "ab" << "bk" << 5 << QPoint(3, 5);
    // Two letters of two bytes and a space put the word at byte 5; counted in characters it would
    // be 3.
    QTest::newRow("after multi-byte letters") << QByteArray("\xc3\xa9\xc3\xa9 mean") << "mean" << "" << 0 << QPoint(5, 9);
    // The $ has to match before the carriage return: the word runs from 3 to 7 and the \r at 7
    // stays out of the selection.
    QTest::newRow("regex over lines") << QByteArray("x\r\nmean\r\n") << "^m\\w+$" << "r" << 0 << QPoint(3, 7);
}

void TestEditorSearch::findSelectsAndMovesOn()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, search);
    QFETCH(QString, flags);
    QFETCH(int, caret);
    QFETCH(QPoint, found);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("f.r", text);
    EditorView* view = doc->synEditor();
    setCaret(view, caret);
    setFlags(doc, flags);
    doc->SearchText = search;
    const bool backwards = flags.contains('b');
    // A find stops at its first match, so the result is 1 even where the text holds three.
    QCOMPARE(doc->DoSearchReplace(false, backwards), 1);
    QCOMPARE(view->selectionStart(), long(found.x()));
    QCOMPARE(view->selectionEnd(), long(found.y()));
    // The caret ends up on the side the search is heading for.
    QCOMPARE(view->caretPosition(), long(backwards ? found.x() : found.y()));
    QVERIFY(!doc->isModified());
}

void TestEditorSearch::notFoundAndInvalidPattern()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("n.r", "abc def");
    EditorView* view = doc->synEditor();
    Answers messages;
    select(view, 1, 5);
    doc->SearchText = "zz";
    QCOMPARE(doc->DoSearchReplace(false, false), 0);
    QCOMPARE(messages.texts(), QStringList{"Text not found"});
    QCOMPARE(messages.seen[0].kind, MessageKind::Information);
    QVERIFY(!view->hasSelectionRange());
    QCOMPARE(view->caretPosition(), 5L); // collapsed onto its end
    // The failed search above collapsed the selection, so it is made again for the backward case.
    select(view, 1, 5);
    QCOMPARE(doc->DoSearchReplace(false, true), 0);
    QCOMPARE(view->caretPosition(), 1L); // backwards: onto its begin

    // Drops the messages of the searches above, so that the count below covers the bad pattern
    // alone.
    messages.seen.clear();
    doc->SearchRegex = true;
    // The group is left open, which makes the pattern invalid. The run must report that once as an
    // error, without a "Text not found" after it, and leave the text alone.
    doc->SearchText = "(ab";
    doc->ReplaceText = "x";
    QCOMPARE(doc->DoSearchReplace(true, false), 0);
    QCOMPARE(messages.seen.size(), 1);
    QCOMPARE(messages.seen[0].kind, MessageKind::Error);
    QVERIFY(messages.seen[0].text.contains("missing"));
    QCOMPARE(view->bytes(), QByteArray("abc def"));
}

void TestEditorSearch::dialogPresetFromTheCaret_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("preset");
    // Byte 7 lies between the e and the a of "mean", which spans bytes 5 to 9.
    QTest::newRow("caret inside a word") << 7 << 7 << "mean";
    QTest::newRow("part of one line selected") << 0 << 3 << "x <";
    QTest::newRow("selection over two lines takes the word") << 14 << 7 << "mean";
    // Byte 4 lies between the "-" and the space. The preset is then empty and does not fall back
    // to the earlier search text.
    QTest::newRow("caret on no word") << 4 << 4 << "";
}

void TestEditorSearch::dialogPresetFromTheCaret()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, preset);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("p.r", "x <- mean(y)\nz\n");
    select(doc->synEditor(), anchor, caret);
    // Differs from each preset, so the test can tell a preset taken from the caret from one left
    // by the last search.
    doc->SearchText = "earlier";
    QString shown;
    ModalAnswerer answerer([&shown](QWidget* w) {
        if (auto* dialog = qobject_cast<TfrmSearchText*>(w)) {
            shown = dialog->searchText();
            dialog->reject();
        }
    });
    doc->command("Find")->trigger();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(shown, preset);
    QCOMPARE(doc->SearchText, QString("earlier")); // Cancel changes nothing
}

void TestEditorSearch::dialogKeepsOptionsAndHistory()
{
    Frame frame(m_syn);
    KestSettings& settings = frame.main()->settings();
    // Has to be set before the document is opened, because the window takes its copy then.
    settings.search.SearchCaseSensitive = true;
    QStringList history;
    for (int i = 0; i < 12; ++i)
        history << QString("entry%1").arg(i);
    // Differs from the text typed below only in case, to show that the history compares without
    // regard to it.
    history[3] = "MEAN";
    settings.SearchTextHistory = history;
    TfrmEditor* doc = frame.open("h.r", "mean <- 1\nmean\n");
    QVERIFY(doc->SearchCaseSensitive); // copied at creation
    Answers messages;
    // Both answerers are needed: the one below fills in the replace dialog, and this one then
    // answers the question the run asks.
    ReplaceAnswers confirm;
    confirm.answers = "a";
    bool presetCase = false;
    ModalAnswerer answerer([&](QWidget* w) {
        if (auto* dialog = qobject_cast<TfrmReplaceText*>(w)) {
            // Read before the dialog is changed, to see what it was opened with.
            presetCase = dialog->caseSensitive();
            dialog->setSearchText("mean");
            dialog->setReplaceText("avg");
            dialog->setCaseSensitive(false);
            dialog->setWholeWords(true);
            dialog->accept();
        }
    });
    doc->command("Replace")->trigger();
    QVERIFY(presetCase);
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("avg <- 1\navg\n"));
    QCOMPARE(doc->SearchText, QString("mean"));
    QCOMPARE(doc->ReplaceText, QString("avg"));
    QCOMPARE(doc->ReplaceHistory, QStringList{"avg"});
    // The typed text went to the top, its other-case twin left, at most ten came back.
    QCOMPARE(settings.SearchTextHistory.size(), 10);
    QCOMPARE(settings.SearchTextHistory[0], QString("mean"));
    QVERIFY(!settings.SearchTextHistory.contains("MEAN"));
    // The former first entry has moved down by one. Twelve entries less the twin plus the new text
    // make twelve again, of which the last two are cut.
    QCOMPARE(settings.SearchTextHistory[1], QString("entry0"));
    // The options went back to the frame for the next windows.
    QVERIFY(!settings.search.SearchCaseSensitive);
    QVERIFY(settings.search.SearchWholeWords);
    // Lets a later Find again go on from the caret instead of starting over at the top of the
    // text.
    QVERIFY(doc->NextSearchFromCaret);
}

void TestEditorSearch::findAgainAndBackwardsAfterADialog()
{
    Frame frame(m_syn);
    Answers messages;
    TfrmEditor* doc = frame.open("a.r", "ab ab ab ab");
    EditorView* view = doc->synEditor();
    setCaret(view, 6);
    // Held by pointer so that it can be ended before the second dialog, which needs other answers.
    auto answerer = std::make_unique<ModalAnswerer>([](QWidget* w) {
        if (auto* dialog = qobject_cast<TfrmSearchText*>(w)) {
            dialog->setSearchText("ab");
            dialog->setBackward(true);
            dialog->setFromCaret(true);
            dialog->accept();
        }
    });
    doc->command("Find")->trigger();
    // The occurrences start at 0, 3, 6 and 9. Backwards from the caret at 6, the nearest one that
    // fits is 3 to 5.
    QCOMPARE(view->selectionStart(), 3L);
    QVERIFY(doc->SearchBackwards);
    doc->command("FindAgain")->trigger(); // F3 goes forwards whatever the dialog said
    // The search leaves from the end of the selection, 5. From the caret at 3 it would find the
    // same occurrence again.
    QCOMPARE(view->selectionStart(), 6L);
    doc->command("FindAgain")->trigger();
    QCOMPARE(view->selectionStart(), 9L);
    doc->command("FindBackwards")->trigger();
    // Backwards it leaves from the start of the selection, 9, and so reaches 6 and not the
    // occurrence already selected.
    QCOMPARE(view->selectionStart(), 6L);
    // Only Find opened a dialog; the three repeats used the stored text.
    QCOMPARE(answerer->count(), 1);
    answerer.reset();

    // Find backwards with nothing searched yet asks, preset Backward, and searches backwards
    // without making that the window's direction.
    frame.main()->settings().search.SearchBackwards = false;
    // Opened after the setting above is cleared, so that the check of SearchBackwards at the end
    // starts from a known value.
    TfrmEditor* other = frame.open("b.r", "cd cd cd");
    setCaret(other->synEditor(), 8);
    bool presetBackward = false;
    ModalAnswerer second([&presetBackward](QWidget* w) {
        if (auto* dialog = qobject_cast<TfrmSearchText*>(w)) {
            presetBackward = dialog->backward();
            dialog->setSearchText("cd");
            dialog->setFromCaret(true);
            dialog->accept();
        }
    });
    other->command("FindBackwards")->trigger();
    QVERIFY(presetBackward);
    QCOMPARE(other->synEditor()->selectionStart(), 6L);
    QVERIFY(!other->SearchBackwards);
    QVERIFY(messages.seen.isEmpty());
}

void TestEditorSearch::replaceAllKeepsBookmarks_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<long>("caret"); // byte after the replacement made last
    // The new text has lines starting at 0, 8, 13, 15 and 18. The last one, "yy yy yy", ends at 18
    // + 8 = 26.
    QTest::newRow("forwards") << false << 26L;
    // The replacement made last is the first x of the text, at byte 2, and its "yy" ends at 4.
    QTest::newRow("backwards") << true << 4L;
}

void TestEditorSearch::replaceAllKeepsBookmarks()
{
    QFETCH(bool, backwards);
    QFETCH(long, caret);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("r.r", "a x x\nb x\nc\nx\nx x x\n");
    EditorView* view = doc->synEditor();
    for (const long line : {1L, 2L, 4L})
        view->SendScintilla(QsciScintillaBase::SCI_MARKERADD, line, line); // bookmark n is marker n
    setFlags(doc, backwards ? "b" : "");
    doc->SearchText = "x";
    doc->ReplaceText = "yy";
    Answers messages;
    ReplaceAnswers confirm;
    confirm.answers = "a";
    // The result counts replacements, not questions: 2 + 1 + 0 + 1 + 3 over the five lines, after
    // a single "a".
    QCOMPARE(doc->DoSearchReplace(true, backwards), 7);
    QCOMPARE(view->bytes(), QByteArray("a yy yy\nb yy\nc\nyy\nyy yy yy\n"));
    // Six lines, as the empty one after the last newline counts and must have no mark either.
    for (long line = 0; line < 6; ++line) {
        const long marks = view->SendScintilla(QsciScintillaBase::SCI_MARKERGET, line);
        QCOMPARE(marks & 0x3ff, line == 1 || line == 2 || line == 4 ? 1L << line : 0L);
    }
    QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), caret);
}

void TestEditorSearch::replaceRefusesReadOnly()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("ro.r", "x\n");
    doc->setReadOnly(true);
    Answers messages;
    // No dialog is expected. Should one open, it is closed here so that the test fails on the
    // count and does not hang.
    ModalAnswerer answerer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    doc->command("Replace")->trigger();
    QCOMPARE(answerer.count(), 0);
    QCOMPARE(messages.texts(), QStringList{doc->DocumentName + "\r\rThe file is set as read only.\rSearch/Replace will not work!"});
    // Search and replace has no guard of its own; the read-only view keeps its text.
    doc->SearchText = "x";
    doc->ReplaceText = "y";
    ReplaceAnswers confirm;
    confirm.answers = "a";
    // Runs with the texts set above, past the refusal of the Replace command.
    doc->command("actSearchAndReplace")->trigger();
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("x\n"));
    QVERIFY(confirm.questions.isEmpty()); // no question about a replacement that cannot happen
    QVERIFY(messages.seen.size() == 1);   // and no "Text not found" either
}

void TestEditorSearch::goToClamps_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("caretLine");
    QTest::newRow("a line inside") << 3 << 3;
    QTest::newRow("line 0") << 0 << 1;
    QTest::newRow("negative") << -7 << 1;
    QTest::newRow("past the end") << 99 << 5;
}

void TestEditorSearch::goToClamps()
{
    QFETCH(int, line);
    QFETCH(int, caretLine);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("g.r", "1\n2\n  3\n4\n");
    setCaret(doc->synEditor(), 6);
    int initial = 0;
    ModalAnswerer answerer([&](QWidget* w) {
        if (auto* dialog = qobject_cast<TfrmGotoBox*>(w)) {
            initial = dialog->line();
            dialog->lineBox()->setValue(line);
            QTest::keyClick(dialog->lineBox(), Qt::Key_Return); // Enter in the box is OK
        }
    });
    frame.main()->action("tbGoto")->trigger();
    QCOMPARE(initial, 1);
    QCOMPARE(doc->synEditor()->caretLine(), caretLine);
    QCOMPARE(doc->synEditor()->caretColumn(), 1);
}

void TestEditorSearch::confirmPlacement_data()
{
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("occurrence");
    QTest::addColumn<QPoint>("expected");
    // The window is (100, 100) 600 x 300; the occurrence's line is 16 pixels high.
    QTest::newRow("below a line high up") << QSize(200, 80) << QPoint(150, 120) << QPoint(150, 140);
    // A gap of 4 pixels is kept on either side of the line. Below, the dialog would reach from 370
    // to 450, past the window's bottom at 400, so it goes above: 350 - 80 - 4 = 266. In the row
    // before there is room below: 120 + 16 + 4 = 140.
    QTest::newRow("above a line low down") << QSize(200, 80) << QPoint(150, 350) << QPoint(150, 266);
    // From 650 the dialog would end at 850, but the window ends at 700, so it moves left to 700 -
    // 200 = 500.
    QTest::newRow("kept inside the right edge") << QSize(200, 80) << QPoint(650, 120) << QPoint(500, 140);
    // The window's middle is at 400, and 400 - 350 = 50 lets the dialog stick out equally on both
    // sides.
    QTest::newRow("centred when wider than the window") << QSize(700, 80) << QPoint(650, 120) << QPoint(50, 140);
}

void TestEditorSearch::confirmPlacement()
{
    QFETCH(QSize, dialog);
    QFETCH(QPoint, occurrence);
    QFETCH(QPoint, expected);
    const QRect window(100, 100, 600, 300);
    // The placement is computed from plain rectangles and passed-in coordinates, so no dialog,
    // frame or screen is involved.
    QCOMPARE(TfrmConfirmReplace::placement(dialog, occurrence, occurrence.y(), occurrence.y() + 16, window), expected);
}

QTEST_MAIN(TestEditorSearch)
#include "tst_editorsearch.moc"
