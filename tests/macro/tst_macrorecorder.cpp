// Recording and playing macros in the main window: keys and document commands recorded, the
// Record button's look, enabling with the documents, one undo step, Escape in a long macro and
// playback after the recording window closed.
#include "base/Icons.h"
#include "commands/CommandRegistry.h"
#include "editor/EditorTestKit.h"
#include "macro/MacroController.h"
#include "macro/uActionMacro.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>

using namespace kest;
using namespace kest::testkit;

// Records and plays macros in a main window, with keys sent straight to the editor view and
// commands triggered through their actions. The window has one recorder, shared by its documents,
// which follows the view in use and keeps its macro when that view goes away. A typical test
// records a few keys, stops, sets the caret and plays, then compares the macro's text form and the
// document's text. Other tests close windows or remove a split between recording and playback,
// where the recorder has to find a new view.
class TestMacroRecorder : public QObject {
    Q_OBJECT
private slots:
    void uppercaseExample();
    void recordTwicePopsTheButtonUp();
    void commandsFollowTheDocuments();
    void viewShortcutsLeaveTheButton();
    void playbackAfterTheRecordingWindowClosed();
    void playIntoASplitView();
    void removedSplitHandsTheRecorderBack();
    void closingTheRecordingWindowEndsTheRecording();
    void escapeStopsALongMacro();
    void aFailingCommandStaysInTheMacro();

private:
    TdmSyn m_syn;
};

namespace {
// Looks the action up by its command name, so a test can trigger the same command that the menus
// and shortcuts use.
QAction* command(TfrmKestMain* main, const char* name)
{
    return main->commands().command(QLatin1String(name));
}

// The recorder belongs to the frame's macro controller, so the reference must not be kept longer
// than the Frame.
SynMR& recorderOf(TfrmKestMain* main)
{
    return main->macros()->recorder();
}
} // namespace

void TestMacroRecorder::uppercaseExample()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    TfrmEditor* doc = frame.open("a.r", "");
    EditorView* view = doc->synEditor();

    command(main, "actRecord")->trigger();
    QCOMPARE(recorderOf(main).state(), SynMR::State::Recording);
    QTest::keyClicks(view, "abc");
    QTest::keyClick(view, Qt::Key_U, Qt::AltModifier); // Format > Word > Uppercase
    QCOMPARE(view->text(), QStringLiteral("ABC"));
    // The macro's text, compared after the stop, shows that this left no event behind.
    command(main, "actPlay")->trigger(); // neither recorded nor played while recording
    QCOMPARE(view->text(), QStringLiteral("ABC"));
    command(main, "actRecord")->trigger();
    QCOMPARE(recorderOf(main).state(), SynMR::State::Stopped);
    // The document command is one action event, recorded once, without a count.
    QCOMPARE(recorderOf(main).macro().AsText(),
             QStringLiteral("ecChar \"a\"\necChar \"b\"\necChar \"c\"\necAction actUpper"));

    // These keys come after the stop, so they only prepare an empty second line for the playback.
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Return);
    command(main, "actPlay")->trigger();
    QCOMPARE(view->text(), QStringLiteral("ABC\nABC"));
    QCOMPARE(recorderOf(main).state(), SynMR::State::Stopped);

    // The whole playback is one undo step.
    command(main, "EditUndo")->trigger();
    // One undo takes back the three typed letters and the uppercasing together. The line break
    // stays, since it was typed before the playback.
    QCOMPARE(view->text(), QStringLiteral("ABC\n"));
}

void TestMacroRecorder::recordTwicePopsTheButtonUp()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    frame.open("a.r", "");
    QAction* record = command(main, "actRecord");
    QCOMPARE(record->toolTip(), QStringLiteral("Record"));
    const QImage recordImage = record->icon().pixmap(16).toImage();
    const QImage stopImage = themedIcon("media-playback-stop").pixmap(16).toImage();
    // Without this difference the image comparisons below would prove nothing, for instance if
    // both icons came out empty.
    QVERIFY(recordImage != stopImage);

    // The key goes to the view and not to the action, so this also proves that the shortcut works
    // while the editor has the focus.
    QTest::keyClick(main->activeDocument()->synEditor(), Qt::Key_F7);
    QVERIFY(record->isChecked());
    QCOMPARE(record->toolTip(), QStringLiteral("Stop"));
    QCOMPARE(record->icon().pixmap(16).toImage(), stopImage);
    // The Tools menu's entry is the same command, so it shows the same image.
    QMenu* macroMenu = nullptr;
    // The title alone could match another menu, so the one wanted must also contain the Record
    // action.
    for (QMenu* menu : main->findChildren<QMenu*>())
        if (menu->title() == QLatin1String("Macro") && menu->actions().contains(record))
            macroMenu = menu;
    QVERIFY(macroMenu);

    QTest::keyClick(main->activeDocument()->synEditor(), Qt::Key_F7);
    QVERIFY(!record->isChecked());
    QCOMPARE(record->toolTip(), QStringLiteral("Record"));
    QCOMPARE(record->icon().pixmap(16).toImage(), recordImage);
    QCOMPARE(recorderOf(main).state(), SynMR::State::Stopped);
}

void TestMacroRecorder::commandsFollowTheDocuments()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    QAction* record = command(main, "actRecord");
    QAction* play = command(main, "actPlay");
    QVERIFY(!record->isEnabled() && !play->isEnabled());
    QCOMPARE(record->shortcut(), QKeySequence(Qt::Key_F7));
    QCOMPARE(play->shortcut(), QKeySequence(Qt::Key_F8));

    TfrmEditor* a = frame.open("a.r", "");
    TfrmEditor* b = frame.open("b.r", "");
    QVERIFY(record->isEnabled() && play->isEnabled());
    a->grantClose();
    // A document sits inside its MDI subwindow, and closing that subwindow is what a user does.
    qobject_cast<QMdiSubWindow*>(a->parentWidget())->close();
    // One document is left, which is enough to keep both commands enabled.
    QVERIFY(record->isEnabled() && play->isEnabled());
    b->grantClose();
    qobject_cast<QMdiSubWindow*>(b->parentWidget())->close();
    // The document list empties through the event loop, so the test waits for it before looking at
    // the actions.
    QTRY_VERIFY(main->documents().isEmpty());
    QVERIFY(!record->isEnabled() && !play->isEnabled());
}

void TestMacroRecorder::viewShortcutsLeaveTheButton()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    EditorView* view = frame.open("a.r", "")->synEditor();
    QAction* record = command(main, "actRecord");

    QTest::keyClick(view, Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(recorderOf(main).state(), SynMR::State::Recording);
    QVERIFY(!record->isChecked()); // only Record changes the button
    QTest::keyClicks(view, "xy");
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(recorderOf(main).state(), SynMR::State::Stopped);
    QCOMPARE(view->text(), QStringLiteral("y"));
    // The view's own shortcut for starting and stopping leaves no event, and Backspace is recorded
    // as the editor command it runs.
    QCOMPARE(recorderOf(main).macro().AsText(),
             QStringLiteral("ecChar \"x\"\necChar \"y\"\necLeft\necDeleteLastChar"));

    // From the end of "y" the macro types "xy", steps left and deletes the "x": "yxy" becomes
    // "yy".
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("yy"));
}

void TestMacroRecorder::playbackAfterTheRecordingWindowClosed()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    TfrmEditor* a = frame.open("a.r", "");
    command(main, "actRecord")->trigger();
    QTest::keyClicks(a->synEditor(), "xy");
    QTest::keyClick(a->synEditor(), Qt::Key_U, Qt::AltModifier);
    command(main, "actRecord")->trigger();
    // Events 0 and 1 are the typed letters and event 2 is the Alt+U command, so the cast fits. The
    // reference points into the recorder's macro and holds only as long as no new recording
    // replaces it.
    const auto& event = static_cast<const TActionMacroEvent&>(recorderOf(main).macro().event(2));
    QCOMPARE(event.ActionLists.size(), 4);
    QCOMPARE(event.ActionLists.first()->objectName(), QStringLiteral("alEdit"));

    TfrmEditor* b = frame.open("b.r", "1 ");
    // The caret goes behind the blank, so the played letters form a word of their own and the
    // uppercasing has just "xy" to change.
    setCaret(b->synEditor(), 2);
    a->grantClose();
    qobject_cast<QMdiSubWindow*>(a->parentWidget())->close();
    QTRY_COMPARE(main->documents().size(), 1);
    QTRY_VERIFY(event.ActionLists.first().isNull()); // the lists went with their window

    // The recorded lists are gone by now, so the command has to be found in the lists of the
    // active window, which is that of "b.r".
    command(main, "actPlay")->trigger();
    QCOMPARE(b->synEditor()->text(), QStringLiteral("1 XY"));
}

void TestMacroRecorder::playIntoASplitView()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    TfrmEditor* doc = frame.open("a.r", "");
    command(main, "actRecord")->trigger();
    QTest::keyClicks(doc->synEditor(), "ab");
    command(main, "actRecord")->trigger();

    // The same command makes the split and takes it away again, depending on whether a second view
    // exists.
    command(main, "actSplitWindowHoriz")->trigger();
    EditorView* second = doc->synEditor2();
    QVERIFY(second);
    // A click in the second view attaches the recorder there; Play types into it and the
    // primary view shows the same text.
    QTest::mouseClick(second->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(recorderOf(main).view(), second);
    // The click may have left the caret before the text. Moving it to the end makes the playback
    // append to "ab".
    second->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    command(main, "actPlay")->trigger();
    QCOMPARE(second->text(), QStringLiteral("abab"));
    // Both views show one document, so text played into the second appears in the first as well.
    QCOMPARE(doc->synEditor()->text(), QStringLiteral("abab"));
}

void TestMacroRecorder::removedSplitHandsTheRecorderBack()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    TfrmEditor* doc = frame.open("a.r", "");
    command(main, "actRecord")->trigger();
    QTest::keyClicks(doc->synEditor(), "ab");
    command(main, "actRecord")->trigger();
    command(main, "actSplitWindowHoriz")->trigger();
    QTest::mouseClick(doc->synEditor2()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(recorderOf(main).view(), doc->synEditor2());
    command(main, "actSplitWindowHoriz")->trigger(); // the split goes, with the recorder's view
    QVERIFY(!doc->synEditor2());
    // The recorder moves back through the event loop after the second view is gone, hence the
    // wait. Play needs a view to type into.
    QTRY_COMPARE(recorderOf(main).view(), doc->synEditor());
    doc->synEditor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    command(main, "actPlay")->trigger();
    QCOMPARE(doc->synEditor()->text(), QStringLiteral("abab"));
}

void TestMacroRecorder::closingTheRecordingWindowEndsTheRecording()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    TfrmEditor* b = frame.open("b.r", "");
    // Opened last, so this is the active document and the recording starts here, while "b.r" is
    // the one that remains.
    TfrmEditor* a = frame.open("a.r", "");
    QAction* record = command(main, "actRecord");
    record->trigger();
    QTest::keyClicks(a->synEditor(), "x");
    a->grantClose();
    qobject_cast<QMdiSubWindow*>(a->parentWidget())->close();
    QTRY_COMPARE(recorderOf(main).state(), SynMR::State::Stopped);
    // The recording ended without a press of Record, so the button has to be reset by the
    // recorder's change of state.
    QVERIFY(!record->isChecked());
    QCOMPARE(record->toolTip(), QStringLiteral("Record"));
    QTRY_COMPARE(recorderOf(main).view(), b->synEditor());
    // What was recorded stays and plays into the window that is left.
    QCOMPARE(recorderOf(main).macro().AsText(), QStringLiteral("ecChar \"x\""));
    command(main, "actPlay")->trigger();
    QCOMPARE(b->synEditor()->text(), QStringLiteral("x"));
}

void TestMacroRecorder::escapeStopsALongMacro()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    EditorView* view = frame.open("a.r", "")->synEditor();
    SynMR& recorder = recorderOf(main);
    // Twice the mark leaves enough events after it for a stop to show clearly in the text.
    constexpr int steps = 2 * SynMR::EscapeCheckFrom;
    recorder.RecordMacro();
    // The events are added directly, as typing this many keys would be slow. Each one inserts two
    // characters, "x" and a line break, so half the text's length is the number of events played.
    for (int n = 0; n < steps; ++n)
        recorder.AddCustomEvent(std::make_unique<TypedTextMacroEvent>("x\n"));
    recorder.Stop();

    // Escape waits in the queue: the macro sees it once it is past the mark.
    QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // False means that the playback was broken off, and true that it reached the end.
    QVERIFY(!recorder.PlaybackMacro());
    const qsizetype typed = view->text().size() / 2;
    // The lower bound shows that Escape is not looked at before the mark, and the upper bound that
    // it did stop the macro.
    QVERIFY2(typed >= SynMR::EscapeCheckFrom && typed < steps, qPrintable(QString::number(typed)));
    QCOMPARE(recorder.state(), SynMR::State::Stopped);

    // Without Escape the whole macro runs.
    view->clear();
    // This also shows that the earlier Escape leaves nothing behind that would stop the next
    // playback.
    QVERIFY(recorder.PlaybackMacro());
    QCOMPARE(view->text().size(), 2 * steps);
}

void TestMacroRecorder::aFailingCommandStaysInTheMacro()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    frame.open("a.r", "");
    Answers answers;
    // The hook takes the place of the save dialog and throws, so the command fails while it is
    // being recorded.
    main->setSaveDialogHook([](const QString&, const QString&) -> std::pair<QString, int> {
        throw std::runtime_error("The disk went away");
    });
    command(main, "actRecord")->trigger();
    command(main, "FileSaveAsCmd")->trigger();
    // The exception must end as one error message and not escape from the triggered action.
    QCOMPARE(answers.texts(), QStringList({"The disk went away"}));
    QCOMPARE(answers.seen.first().kind, MessageKind::Error);
    // A failing command does not end the recording, and its event stays in the macro as if it had
    // worked.
    QCOMPARE(recorderOf(main).state(), SynMR::State::Recording);
    QCOMPARE(recorderOf(main).macro().AsText(), QStringLiteral("ecAction FileSaveAsCmd"));
    // Stops the recording before the frame is destroyed.
    command(main, "actRecord")->trigger();
}

QTEST_MAIN(TestMacroRecorder)
#include "tst_macrorecorder.moc"
