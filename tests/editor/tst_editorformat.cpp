// The Format menu on a document: comments with the user's symbols, indent, letter case, the
// date stamp, the selection mode and the read-only guard.
#include "EditorTestKit.h"

#include "editor/TextCommands.h"

#include <QAction>

using namespace kest;
using namespace kest::testkit;

// Drives the Format menu's commands on real documents and checks the resulting bytes, caret,
// selection, modified flag and message boxes. Each test or data row builds a fresh Frame, which
// has its own settings folder, sets the comment symbols it needs, opens a file, places a selection
// and then triggers a command by name or by key. Answers must exist before a command that may show
// a message box, since it records the boxes and replies in place of a user. Only m_syn is shared
// between the tests.
class TestEditorFormat : public QObject {
    Q_OBJECT
private slots:
    void commentCommands_data();
    void commentCommands();
    void commentKeepsScrollAndLineMode();
    void missingSymbolAsksFirst();
    void readOnlyGuard_data();
    void readOnlyGuard();
    void indentAndUnindent();
    void caseCommands_data();
    void caseCommands();
    void dateStampAtTheCaret();
    void lineSelectionCoversWholeLines();

private:
    // Each Frame takes this by reference and sets StartupDone on it, so it has to outlive the
    // frames; as a member it does.
    TdmSyn m_syn;
};

namespace {
// A position given as 1-based line and column of a short text.
long positionOf(EditorView* view, int line, int column)
{
    return view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1)) + column - 1;
}
} // namespace

void TestEditorFormat::commentCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QPoint>("from"); // column, line of the anchor
    QTest::addColumn<QPoint>("to");   // column, line of the caret
    QTest::addColumn<QByteArray>("expected");
    const QByteArray lines = "a <- 1\nb <- 2\nc <- 3\nd <- 4\n";
    QTest::newRow("hash on three full lines") << "actBlockComment" << "#" << "" << lines << QPoint(1, 1) << QPoint(7, 3)
                                              << QByteArray("#a <- 1\n#b <- 2\n#c <- 3\nd <- 4\n");
    // A selection ending at column 1 still includes that line for the comment commands. Indent
    // treats the same selection differently and leaves the last line alone, as indentAndUnindent
    // shows.
    QTest::newRow("ending at column 1 marks that line") << "actBlockComment" << "#" << "" << lines << QPoint(1, 1)
                                                        << QPoint(1, 4) << QByteArray("#a <- 1\n#b <- 2\n#c <- 3\n#d <- 4\n");
    // On the first line the symbol goes where the selection starts, here before "<-"; on later
    // lines it goes to the line start.
    QTest::newRow("from the middle of a line") << "actBlockComment" << "#" << "" << lines << QPoint(3, 1) << QPoint(2, 2)
                                               << QByteArray("a #<- 1\n#b <- 2\nc <- 3\nd <- 4\n");
    QTest::newRow("CR LF file") << "actBlockComment" << "#" << "" << QByteArray("a\r\nb\r\n") << QPoint(1, 1)
                                << QPoint(2, 2) << QByteArray("#a\r\n#b\r\n");
    // With an end symbol defined, the pair encloses the selection once instead of marking each
    // line.
    QTest::newRow("block symbols") << "actBlockComment" << "/*" << "*/" << lines << QPoint(1, 1) << QPoint(7, 2)
                                   << QByteArray("/*a <- 1\nb <- 2*/\nc <- 3\nd <- 4\n");
    // Every symbol in the range goes, the one in mid-line included. The spaces around it stay,
    // which leaves two between a and x.
    QTest::newRow("uncomment all") << "actBlockUncomment" << "#" << "" << QByteArray("##a # x\n#b\n") << QPoint(1, 1)
                                   << QPoint(3, 2) << QByteArray("a  x\nb\n");
    QTest::newRow("uncomment all of block symbols") << "actBlockUncomment" << "/*" << "*/"
                                                    << QByteArray("/*a*/ b /*c*/\n") << QPoint(1, 1) << QPoint(14, 1)
                                                    << QByteArray("a b c\n");
    QTest::newRow("uncomment first leaves one hash") << "acBlockUncommentFirst" << "#" << "" << QByteArray("##a # x\n#b\n")
                                                     << QPoint(2, 1) << QPoint(1, 2) << QByteArray("#a # x\nb\n");
    // Only the first character is selected, but the whole first pair is removed, its closing
    // symbol beyond the selection included. The second pair stays.
    QTest::newRow("uncomment first with block symbols") << "acBlockUncommentFirst" << "/*" << "*/"
                                                        << QByteArray("/*a*/ /*b*/\n") << QPoint(1, 1) << QPoint(2, 1)
                                                        << QByteArray("a /*b*/\n");
    // The byte E9 followed by a line break is not valid UTF-8, so this row fails if the command
    // rewrites the text in another encoding.
    QTest::newRow("other encodings stay") << "actBlockComment" << "#" << "" << QByteArray("caf\xe9\n") << QPoint(1, 1)
                                          << QPoint(5, 1) << QByteArray("#caf\xe9\n");
}

void TestEditorFormat::commentCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QByteArray, text);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QByteArray, expected);
    Frame frame(m_syn);
    frame.main()->settings().app.StartComment = start;
    frame.main()->settings().app.EndComment = end;
    TfrmEditor* doc = frame.open("c.r", text);
    EditorView* view = doc->synEditor();
    select(view, positionOf(view, from.y(), from.x()), positionOf(view, to.y(), to.x()));
    // The queue is empty, so an unexpected box would be answered with Cancel and recorded rather
    // than hold up the test; the check on seen then fails.
    Answers answers;
    doc->command(command)->trigger();
    QCOMPARE(view->bytes(), expected);
    QVERIFY(answers.seen.isEmpty());
    QVERIFY(doc->isModified());
    QVERIFY(!view->hasSelectionRange());
    QCOMPARE(view->caretLine(), to.y());
    QCOMPARE(view->caretColumn(), 1);
    doc->command("EditUndo")->trigger(); // one step undoes the whole command
    QCOMPARE(view->bytes(), text);
}

void TestEditorFormat::commentKeepsScrollAndLineMode()
{
    Frame frame(m_syn);
    frame.main()->settings().app.StartComment = "#";
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += "x" + QByteArray::number(i) + "\n";
    TfrmEditor* doc = frame.open("long.r", text);
    EditorView* view = doc->synEditor();
    view->setFirstVisibleLine(100);
    doc->command("actLineSelect")->trigger();
    select(view, positionOf(view, 105, 2), positionOf(view, 107, 2));
    QTRY_COMPARE(view->selectedText(), QString("x105\nx106\nx107")); // line mode widens to the lines
    doc->command("actBlockComment")->trigger();
    QCOMPARE(view->firstVisibleLine(), 100L);
    QCOMPARE(view->textRange(positionOf(view, 105, 1), positionOf(view, 108, 1)), QByteArray("#x105\n#x106\n#x107\n"));
    QVERIFY(view->lineSelectionMode());
    QVERIFY(doc->command("actLineSelect")->isChecked());
    QCOMPARE(view->caretLine(), 107);
}

void TestEditorFormat::missingSymbolAsksFirst()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("q.r", "a\nb\n");
    EditorView* view = doc->synEditor();
    // No symbol has been set in this frame, and its settings folder is new, so the command finds
    // none and asks.
    select(view, 0, 3);
    Answers answers;
    answers.queue = {QMessageBox::No};
    doc->command("actBlockComment")->trigger();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].text, QString("The default comment/uncomment symbol is not defined.\rWould you like to set it now?"));
    QCOMPARE(answers.seen[0].kind, MessageKind::Confirmation);
    QVERIFY(!doc->isModified());
    // Yes opens the options; left without a symbol, the uncomment commands do nothing and
    // Comment rewrites the text unchanged and marks it modified.
    ModalAnswerer options([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // Each Yes is used up by one question. The timer in options rejects the dialog that follows,
    // so the symbol is still undefined for the next command.
    answers.queue = {QMessageBox::Yes};
    doc->command("actBlockUncomment")->trigger();
    QVERIFY(!doc->isModified());
    answers.queue = {QMessageBox::Yes};
    select(view, 0, 3);
    doc->command("actBlockComment")->trigger();
    QCOMPARE(view->bytes(), QByteArray("a\nb\n"));
    QVERIFY(doc->isModified());
    // One dialog is expected for each Yes. The count is checked only where the options action is
    // enabled.
    if (frame.main()->action("actShowAppOptions")->isEnabled())
        QCOMPARE(options.count(), 2);
}

// The names are the last line of the warning and are compared to the letter, so a change of
// wording in a command needs the same change here.
void TestEditorFormat::readOnlyGuard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("indent") << "actIndentBlock" << "'Block/Indent' will not work!";
    QTest::newRow("unindent") << "menBlockUnindent" << "'Block/Unindent' will not work!";
    QTest::newRow("comment") << "actBlockComment" << "'Block/Comment' will not work!";
    QTest::newRow("uncomment all") << "actBlockUncomment" << "'Block/Uncomment all occurence' will not work!";
    QTest::newRow("uncomment first") << "acBlockUncommentFirst" << "'Block/Uncomment first ocurrence' will not work!";
    QTest::newRow("word upper") << "actUpper" << "'Word/Uppercase' will not work!";
    QTest::newRow("word lower") << "actLower" << "'Word/Lowercase' will not work!";
    QTest::newRow("word invert") << "actInvertCase" << "'Word/Invert case' will not work!";
    QTest::newRow("selection upper") << "actUpperCaseSelection" << "'Selection/Uppercase' will not work!";
    QTest::newRow("selection lower") << "actLowercaseSelection" << "'Selection/Lowercase' will not work!";
    QTest::newRow("selection invert") << "actInvertSelection" << "'Selection/Invert case' will not work!";
    QTest::newRow("date stamp") << "actDateStamp" << "'Date / Time stamp' will not work!";
}

void TestEditorFormat::readOnlyGuard()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    Frame frame(m_syn);
    // With a symbol defined, the comment commands have no reason to ask for one, and the guard's
    // warning is the only box expected.
    frame.main()->settings().app.StartComment = "#";
    TfrmEditor* doc = frame.open("ro.r", "mean x\n");
    doc->setReadOnly(true);
    select(doc->synEditor(), 0, 4);
    Answers answers;
    doc->command(command)->trigger();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].text, doc->DocumentName + "\r\rThe file is set as read only.\r" + name);
    QCOMPARE(answers.seen[0].kind, MessageKind::Warning);
    QCOMPARE(doc->synEditor()->bytes(), QByteArray("mean x\n"));
    QVERIFY(!doc->isModified());
}

void TestEditorFormat::indentAndUnindent()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("i.r", "a\n\nb\nc\n");
    EditorView* view = doc->synEditor();
    const QString step(view->tabWidth(), ' ');
    select(view, 0, positionOf(view, 4, 1)); // ends at the start of the last line: that line stays
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(view->bytes(), (step + "a\n\n" + step + "b\nc\n").toUtf8());
    QCOMPARE(view->selectedText(), step + "a\n\n" + step + "b\n"); // the same lines stay selected
    QVERIFY(doc->isModified());
    // Unindent works on the selection that indent left in place, so these two steps must stay in
    // this order.
    QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(view->bytes(), QByteArray("a\n\nb\nc\n"));
    // Without a selection the caret line moves; the caret stays on its character.
    setCaret(view, positionOf(view, 4, 2));
    doc->command("actIndentBlock")->trigger();
    QCOMPARE(view->bytes(), ("a\n\nb\n" + step + "c\n").toUtf8());
    // The column grows by the inserted spaces: with a tab width of 4, column 2 becomes 6.
    QCOMPARE(view->caretColumn(), 2 + int(step.size()));
}

// Anchor and caret are byte positions, not characters, which matters in the rows with accented
// letters.
void TestEditorFormat::caseCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("anchor"); // -1: caret only
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("expected");
    // Caret 7 is inside Mean_val, and the underscore counts as part of the word.
    QTest::newRow("word upper inside") << "actUpper" << QByteArray("x <- Mean_val(y)") << -1 << 7 << QByteArray("x <- MEAN_VAL(y)");
    // Caret 9 is just after the N, before the bracket: a word that ends at the caret is still
    // taken.
    QTest::newRow("word lower at its end") << "actLower" << QByteArray("x <- MEAN(y)") << -1 << 9 << QByteArray("x <- mean(y)");
    QTest::newRow("word invert") << "actInvertCase" << QByteArray("aBc d") << -1 << 0 << QByteArray("AbC d");
    // The caret stands between the two spaces and touches no word. The text stays as it was, yet
    // commandwise the row is like the others: the document must end up modified.
    QTest::newRow("no word at the caret") << "actUpper" << QByteArray("a  b") << -1 << 2 << QByteArray("a  b");
    QTest::newRow("selection upper") << "actUpperCaseSelection" << QByteArray("abc def") << 1 << 6 << QByteArray("aBC DEf");
    QTest::newRow("selection lower grows back") << "actLowercaseSelection" << QByteArray("X\xc3\x89Y") << 0 << 4
                                                << QByteArray("x\xc3\xa9y");
    QTest::newRow("selection invert") << "actInvertSelection" << QByteArray("Ab cD") << 0 << 5 << QByteArray("aB Cd");
    // Upper case turns one letter into two, six characters into seven. The literal is split
    // because the e would otherwise be read as part of the hex escape.
    QTest::newRow("selection upper of sharp s") << "actUpperCaseSelection" << QByteArray("stra\xc3\x9f" "e") << 0 << 7
                                                << QByteArray("STRASSE");
}

void TestEditorFormat::caseCommands()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QByteArray, expected);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("case.r", text);
    EditorView* view = doc->synEditor();
    if (anchor >= 0)
        select(view, anchor, caret);
    else
        setCaret(view, caret);
    doc->command(command)->trigger();
    QCOMPARE(view->bytes(), expected);
    QVERIFY(doc->isModified());
    // The end comes from the view, so the check allows for text whose length changed. For "abc
    // def" from 1 to 6 it expects "BC DE".
    if (anchor >= 0) // the changed text stays selected
        QCOMPARE(view->selectedText(), QString::fromUtf8(expected.mid(anchor, view->selectionEnd() - anchor)));
}

void TestEditorFormat::dateStampAtTheCaret()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("d.r", "ab");
    EditorView* view = doc->synEditor();
    // Selects the b, so the stamp has to replace it: the expected text is the a followed by the
    // stamp alone.
    select(view, 1, 2);
    const QString before = dateTimeStamp(QDateTime::currentDateTime());
    doc->command("actDateStamp")->trigger();
    const QString after = dateTimeStamp(QDateTime::currentDateTime());
    const QString text = QString::fromUtf8(view->bytes());
    // The clock may tick between the two readings, so a stamp equal to either is accepted.
    QVERIFY2(text == 'a' + before || text == 'a' + after, qPrintable(text));
    QVERIFY(doc->isModified());
}

void TestEditorFormat::lineSelectionCoversWholeLines()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("l.r", "one\ntwo\nthree\n");
    EditorView* view = doc->synEditor();
    QVERIFY(doc->command("actNormalSelect")->isChecked());
    doc->command("actLineSelect")->trigger();
    QVERIFY(doc->command("actLineSelect")->isChecked());
    setCaret(view, 1);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    // The selection starts inside "one" but widens to whole lines, without the last line break.
    // The check retries because the widening may come only once events have run.
    QTRY_COMPARE(view->selectedText(), QString("one\ntwo"));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTRY_COMPARE(view->selectedText(), QString("one\ntwo\nthree"));
    // Plain movement still moves without selecting.
    QTest::keyClick(view, Qt::Key_Up);
    QVERIFY(!view->hasSelectionRange());
    doc->command("actNormalSelect")->trigger();
    setCaret(view, 1);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    // In normal mode the same keys select from column 2 to column 2 of the next line, which shows
    // that the line mode is really off.
    QCOMPARE(view->selectedText(), QString("ne\nt"));
}

QTEST_MAIN(TestEditorFormat)
#include "tst_editorformat.moc"
