// The document window around the view's keys: modified state, keypad insertions, Ctrl+W, the
// parameter-tip panels, the gutter click, and drops from the tool panel.
#include "EditorTestKit.h"

#include <QClipboard>
#include <QSignalSpy>

using namespace kest;
using namespace kest::testkit;

// Runs the editor's document window through synthetic key, mouse and drop events, without a real
// keyboard. Each test builds its own Frame, opens a document in it, sends events to the document's
// view and then checks the text, the modified flag, the open documents or the main window. Where a
// message box may appear, an Answers object is set up before the event that triggers it; it
// replies from its queue and records what was asked. A slot with a matching _data function runs
// once per row, and its QFETCH names and types have to agree with the columns declared there.
class TestEditorKeys : public QObject {
    Q_OBJECT
private slots:
    void keysMarkModified_data();
    void keysMarkModified();
    void keypadInsertions_data();
    void keypadInsertions();
    void ctrlWClosesAfterTheQuestion();
    void ctrlWReleaseOrder_data();
    void ctrlWReleaseOrder();
    void tipPanelsClearedByOrdinaryKeys_data();
    void tipPanelsClearedByOrdinaryKeys();
    void gutterClickSelectsTheLine();
    void toolPanelDrops_data();
    void toolPanelDrops();

private:
    // Handed to each test's Frame. As a member it outlives those frames, which are locals of the
    // test functions.
    TdmSyn m_syn;
};

void TestEditorKeys::keysMarkModified_data()
{
    // Keys and modifiers travel as plain int, which is why each row casts them; the test turns
    // them back into Qt types just before the click.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("modified");
    QTest::newRow("letter") << int(Qt::Key_Q) << int(Qt::NoModifier) << false << true;
    QTest::newRow("shifted letter") << int(Qt::Key_Q) << int(Qt::ShiftModifier) << false << true;
    QTest::newRow("shifted punctuation") << int(Qt::Key_ParenLeft) << int(Qt::ShiftModifier) << false << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << true;
    QTest::newRow("letter with Ctrl held") << int(Qt::Key_E) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("Alt and a letter") << int(Qt::Key_Q) << int(Qt::AltModifier) << false << false;
    QTest::newRow("arrow key") << int(Qt::Key_Left) << int(Qt::NoModifier) << false << false;
    // Unlike Ctrl+E above, this Ctrl key edits the text. The caret stands before "def", so there
    // is a word to delete.
    QTest::newRow("Ctrl+T deletes a word") << int(Qt::Key_T) << int(Qt::ControlModifier) << false << true;
    QTest::newRow("Ctrl+Shift+Y deletes to the end") << int(Qt::Key_Y) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                     << false << true;
    QTest::newRow("Shift+Insert pastes") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << false << true;
    // The read-only rows repeat keys of the kind that edit a writable document, so only the
    // read-only state can account for the flag staying false.
    QTest::newRow("read-only letter") << int(Qt::Key_Q) << int(Qt::NoModifier) << true << false;
    QTest::newRow("read-only Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier) << true << false;
    QTest::newRow("read-only Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << true << false;
}

void TestEditorKeys::keysMarkModified()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, readOnly);
    QFETCH(bool, modified);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("keys.r", "abc def\nghi\n");
    doc->setReadOnly(readOnly);
    // Position 4 lies between the blank and "def", so the deleting keys have text to their right
    // and the Left key has room to move.
    setCaret(doc->synEditor(), 4);
    QApplication::clipboard()->setText("z"); // Shift+Insert pastes something
    // Opening, locking and placing the caret must leave the document unmodified; otherwise the
    // rows expecting true would pass without the key doing anything.
    QVERIFY(!doc->isModified());
    QTest::keyClick(doc->synEditor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(doc->isModified(), modified);
    QCOMPARE(doc->windowTitle().endsWith('*'), modified);
}

void TestEditorKeys::keypadInsertions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("selectFrom"); // -1: no selection, caret at the end of "x"
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");
    // The key inserts " ->" without a blank after it, because the blank already in "x y" follows.
    // The caret goes from 1 to 1 + 3 = 4.
    QTest::newRow("plus gives a right arrow") << "a.r" << int(Qt::Key_Plus) << "" << -1 << QByteArray("x -> y") << 4;
    QTest::newRow("minus gives an assignment") << "a.r" << int(Qt::Key_Minus) << "" << -1 << QByteArray("x <- y") << 4;
    // The selected "x" is replaced: " <-" takes its place before " y", and the caret ends at 0 +
    // 3.
    QTest::newRow("over a selection") << "a.r" << int(Qt::Key_Minus) << "" << 0 << QByteArray(" <- y") << 3;
    // A closing parenthesis is added after the tip's text, and the caret stays at 1, in front of
    // what was inserted, not behind it.
    QTest::newRow("star inserts the tip's arguments") << "a.r" << int(Qt::Key_Asterisk) << "na.rm = FALSE" << -1
                                                      << QByteArray("xna.rm = FALSE) y") << 1;
    QTest::newRow("star needs the R highlighter") << "a.txt" << int(Qt::Key_Asterisk) << "na.rm" << -1
                                                  << QByteArray("x y") << 1;
}

void TestEditorKeys::keypadInsertions()
{
    QFETCH(QString, file);
    QFETCH(int, key);
    QFETCH(QString, tip);
    QFETCH(int, selectFrom);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open(file, "x y");
    EditorView* view = doc->synEditor();
    if (selectFrom >= 0)
        select(view, selectFrom, 1);
    else
        setCaret(view, 1);
    // The star key takes its text from this field, so it has to be filled before the click. For
    // the plus and minus rows it is empty.
    doc->TipParameters = tip;
    // KeypadModifier is what tells the keypad's plus, minus and star from the same characters on
    // the main keys.
    QTest::keyClick(view, Qt::Key(key), Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(view->bytes(), expected);
    QCOMPARE(view->caretPosition(), long(caret));
    const bool changed = expected != "x y";
    QCOMPARE(doc->isModified(), changed);
    // Inserting the arguments uses the tip up, so a second star would have nothing to insert. The
    // row that inserts nothing is left out of this check.
    if (key == Qt::Key_Asterisk && changed)
        QVERIFY(doc->TipParameters.isEmpty());
}

void TestEditorKeys::ctrlWClosesAfterTheQuestion()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("close.r", "x\n");
    // Makes the document modified, so that Ctrl+W has a reason to ask.
    QTest::keyClicks(doc->synEditor(), "y");
    Answers answers;
    // One answer for each Ctrl+W below, in order: Cancel for the first, No for the second.
    answers.queue = {QMessageBox::Cancel, QMessageBox::No};
    QTest::keyClick(doc->synEditor(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(frame.main()->documents().size(), 1); // Cancel keeps it
    QTest::keyClick(doc->synEditor(), Qt::Key_W, Qt::ControlModifier);
    // The close may finish only after events have run, hence the waiting compare. From here on doc
    // must not be used.
    QTRY_COMPARE(frame.main()->documents().size(), 0);
    QCOMPARE(answers.seen.size(), 2);
    QVERIFY(answers.seen[0].text.endsWith("\r\rSave changes?"));
    // W after Ctrl was let go closes nothing.
    TfrmEditor* other = frame.open("other.r", "x\n");
    // This document is unmodified, so a close would go through without a question and the count
    // would drop to 0.
    QTest::keyPress(other->synEditor(), Qt::Key_Control);
    QTest::keyRelease(other->synEditor(), Qt::Key_Control);
    QTest::keyRelease(other->synEditor(), Qt::Key_W);
    QCOMPARE(frame.main()->documents().size(), 1);
}

void TestEditorKeys::ctrlWReleaseOrder_data()
{
    // Each step presses or releases a key, the event carrying the modifiers named with it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("closes");
    // The release of W arrives here without Ctrl, and the document must close all the same; the
    // next row has the releases the other way round.
    QTest::newRow("Ctrl let go before W") << QStringList{"press Ctrl", "press Ctrl+W", "release Ctrl", "release W"}
                                          << true;
    QTest::newRow("W let go before Ctrl") << QStringList{"press Ctrl", "press Ctrl+W", "release Ctrl+W", "release Ctrl"}
                                          << true;
    // A dialog that a Ctrl key opened took both releases; then a plain w is typed.
    QTest::newRow("plain w after a Ctrl key whose releases were lost")
        << QStringList{"press Ctrl", "press Ctrl+Left", "press W", "release W"} << false;
    // The extra Shift makes this a different key, so holding Ctrl and pressing W is not enough by
    // itself.
    QTest::newRow("Ctrl+Shift+W") << QStringList{"press Ctrl", "press Ctrl+Shift+W", "release Ctrl+Shift+W"} << false;
}

void TestEditorKeys::ctrlWReleaseOrder()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, closes);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("order.r", "x\n");
    Answers answers;
    for (const QString& step : std::as_const(steps)) {
        // Drops the first word: "release Ctrl+W" leaves "Ctrl+W".
        const QString keys = step.section(' ', 1);
        // A key sequence is a key with its modifiers, so Ctrl alone is built by hand. "Ctrl+W"
        // parses to Key_W with ControlModifier, and "W" to Key_W with none.
        const QKeyCombination combination = keys == "Ctrl" ? QKeyCombination(Qt::ControlModifier, Qt::Key_Control)
                                                           : QKeySequence::fromString(keys)[0];
        if (step.startsWith("press"))
            QTest::keyPress(doc->synEditor(), combination.key(), combination.keyboardModifiers());
        else
            QTest::keyRelease(doc->synEditor(), combination.key(), combination.keyboardModifiers());
    }
    // For the rows that expect 1 document the compare below would succeed at once, so a close
    // still waiting in the event queue gets its chance to run first.
    QCoreApplication::processEvents();
    QTRY_COMPARE(frame.main()->documents().size(), closes ? 0 : 1);
    QVERIFY(answers.seen.isEmpty());
}

void TestEditorKeys::tipPanelsClearedByOrdinaryKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("letter") << int(Qt::Key_Q) << int(Qt::NoModifier) << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
    QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier) << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::NoModifier) << false;
    // This key does change the text of an R file, yet it must leave the panels as they are.
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::ControlModifier | Qt::KeypadModifier) << false;
}

void TestEditorKeys::tipPanelsClearedByOrdinaryKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, cleared);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("tips.r", "mean(x, y)\n");
    setCaret(doc->synEditor(), 6);
    // Both panels are filled by hand, since an empty one could not show whether the key cleared it
    // or left it alone.
    frame.main()->setStatusText(4, "source");
    frame.main()->setStatusText(5, "detail");
    QTest::keyClick(doc->synEditor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(frame.main()->statusText(4).isEmpty(), cleared);
    QCOMPARE(frame.main()->statusText(5).isEmpty(), cleared);
}

void TestEditorKeys::gutterClickSelectsTheLine()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("gutter.r", "first\nsecond line\nthird\n");
    EditorView* view = doc->synEditor();
    // Scintilla counts lines from 0, so 1 is the second line, while caretLine() below counts from
    // 1 and gives 2 for it.
    const long lineStart = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1UL);
    const int y = int(view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, lineStart)) + 3;
    // Four pixels from the left edge falls in the gutter, not in the text; the 3 added to y keeps
    // the click inside the line's row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(4, y));
    QCOMPARE(view->selectedText(), QString("second line"));
    QCOMPARE(view->caretLine(), 2);
}

void TestEditorKeys::toolPanelDrops_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");  // created in the test folder; empty: no path
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message"); // the warning's last line; empty: none
    QTest::addColumn<int>("projectSignal"); // the kind announced to the project tree, -1 none
    // Kind -1 stands for a file drop, which uses the path; 0 and 1 are the project nodes, which
    // carry no path and are passed on by signal.
    QTest::newRow("R script opens") << -1 << "model.r" << true << "" << -1;
    QTest::newRow("file without extension opens") << -1 << "README" << true << "" << -1;
    QTest::newRow("deleted file") << -1 << "gone.r" << false << "File above was not found!" << -1;
    QTest::newRow("unknown file type") << -1 << "notes.xyz" << true << "Kest-R does not recognize the filetype!" << -1;
    QTest::newRow("project root") << 0 << "" << false << "" << 0;
    QTest::newRow("group node") << 1 << "" << false << "" << 1;
}

void TestEditorKeys::toolPanelDrops()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    QFETCH(int, projectSignal);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("target.r", "x\n");
    QSignalSpy project(frame.main(), &TfrmKestMain::projectNodesDropped);
    Answers answers;
    QString path;
    if (!file.isEmpty())
        path = exists ? frame.write(file, "y <- 2\n") : frame.path(file);
    // Filled in directly in place of a real drag, and before the drop, which takes no arguments of
    // its own.
    frame.main()->dragState() = {kind, path};
    doc->DropFromToolPanel();

    // Only "model.r" and "README" meet both conditions. The deleted file and the project rows fail
    // on exists, "notes.xyz" on its message.
    const bool opens = exists && message.isEmpty();
    QCOMPARE(frame.main()->documents().size(), opens ? 2 : 1);
    if (opens)
        QCOMPARE(frame.main()->activeDocument()->DocumentName, path);
    QCOMPARE(answers.seen.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(answers.seen[0].text, path + "\r\r" + message);
        QCOMPARE(answers.seen[0].kind, MessageKind::Warning);
    }
    QCOMPARE(project.size(), projectSignal < 0 ? 0 : 1);
    if (projectSignal >= 0)
        QCOMPARE(project[0][0].toInt(), projectSignal);
}

QTEST_MAIN(TestEditorKeys)
#include "tst_editorkeys.moc"
