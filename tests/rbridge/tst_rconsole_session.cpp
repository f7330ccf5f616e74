// The send and control commands against the recording desktop: the keys each command types,
// its pauses, what it pastes, the clipboard and Caps Lock afterwards, and the editor's caret.
#include "FakeDocument.h"
#include "RecordingDesktop.h"

#include "base/MessageBox.h"
#include "rbridge/RConsoleSession.h"
#include "rlang/RLexer.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QMimeData>
#include <QTest>
#include <QTimer>

using kest::RConsoleSession;

namespace {

// The title passed to useConsole() decides which keys and pauses are expected: this one gets the
// plain sequence, kRGui adds <A-w>1 and a pause, kCorvanta adds these and longer pauses after the
// paste, and kSplus changes the text of a command.
const QString kRConsole = QStringLiteral("R Console");
const QString kRGui = QStringLiteral("RGui");
const QString kCorvanta = QStringLiteral("Corvanta R Console");
const QString kSplus = QStringLiteral("S-PLUS - Commands");
// Ends with a line break, so the editor has a fourth, empty line with index 3.
const QString kText = QStringLiteral("a <- 1\nb <- 2\nc <- 3\n");

using Command = void (RConsoleSession::*)(kest::RDocument&);

// Turns the command name of a table row into a member function pointer. An unknown name gives a
// null pointer, which vanishedConsoleGetsNoKeys() uses to tell document commands from console
// commands. Other callers must pass a listed name, since calling through null is undefined.
Command documentCommand(const QString& name)
{
    static const QHash<QString, Command> commands = {
        {"file", &RConsoleSession::SendFile},
        {"selection", &RConsoleSession::SendSelection},
        {"all", &RConsoleSession::SendAll},
        {"line", &RConsoleSession::SendLine},
        {"statement", &RConsoleSession::SendStatement},
        {"end page", &RConsoleSession::SendLinesToEndPage},
        {"to end", &RConsoleSession::SendCursorToEndLine},
        {"to start", &RConsoleSession::SendCursorToBeginningLine},
        {"line to top", &RConsoleSession::CurrentLineToTop},
        {"setwd", &RConsoleSession::SetWorkingDirectory},
        {"print", &RConsoleSession::PrintVariableContent},
        {"names", &RConsoleSession::ListVariableNames},
        {"help word", &RConsoleSession::HelpSelectedWord},
    };
    return commands.value(name);
}

using ConsoleCommand = void (RConsoleSession::*)();

// The counterpart for commands that need no document. The names must not overlap with those of
// documentCommand(), because that map is asked first where a table mixes both kinds.
ConsoleCommand consoleCommand(const QString& name)
{
    static const QHash<QString, ConsoleCommand> commands = {
        {"ls", &RConsoleSession::ListAllObjects},
        {"rm", &RConsoleSession::RemoveAllObjects},
        {"graphics", &RConsoleSession::CloseAllGraphicDevices},
        {"help", &RConsoleSession::Help},
        {"clear", &RConsoleSession::ClearConsole},
        {"escape", &RConsoleSession::Escape},
        {"clear all", &RConsoleSession::ClearAll},
    };
    return commands.value(name);
}

// Returns the index as x and the line as y, the reverse of the editor's (line, index) order. The
// tables below use the same convention.
QPoint caretOf(const kest::EditorView& view)
{
    int line = 0, index = 0;
    view.getCursorPosition(&line, &index);
    return {index, line};
}

} // namespace

// Runs the commands of RConsoleSession against a recording desktop and a fake document. init()
// builds a fresh set for each row, useConsole() adds a console window and hands it to the session,
// and the command under test is then called. Afterwards the test compares the recorded steps, the
// pasted texts, the clipboard and the caret. A test that skips useConsole() runs without a
// console.
class TestRConsoleSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pasteCommands_data();
    void pasteCommands();
    void linesToEndPageSendsToTheLastVisibleLine();
    void sendAllKeepsCaretAndScroll();
    void cursorCommandsTakeTheWholeWrappedLine();
    void typedCommands_data();
    void typedCommands();
    void wordCommands_data();
    void wordCommands();
    void emptyWordShowsMessageAndRestoresCapsLock();
    void sendFileSavesAndTypesThePath_data();
    void sendFileSavesAndTypesThePath();
    void setwdTypesTheFolder_data();
    void setwdTypesTheFolder();
    void clipboardComesBack_data();
    void clipboardComesBack();
    void noConsoleDoesNothing();
    void vanishedConsoleGetsNoKeys_data();
    void vanishedConsoleGetsNoKeys();
    void corvantaSkipsAnEmptyCopy();
    void clearAllRunsItsPartsInOrder();
    void pasteWaitsForTheConsoleToFetch_data();
    void pasteWaitsForTheConsoleToFetch();
    void lineToTopScrollsWithoutSending();
    void incompleteStatementIsNotSent();
    void longBlocksGoAsAFile_data();
    void longBlocksGoAsAFile();
    void focusLostBeforeThePasteGivesUp();

private:
    void useConsole(const QString& title);

    // Declared before the session, which works on it by reference, so that implicit destruction in
    // reverse order also ends the session first.
    std::unique_ptr<RecordingDesktop> m_desktop;
    std::unique_ptr<RConsoleSession> m_session;
    std::unique_ptr<FakeDocument> m_document;
    // Valid only after useConsole() in the same test. init() leaves the old value in place.
    platform::WindowHandle m_console = 0;
    QList<kest::MessageRequest> m_messages;
};

void TestRConsoleSession::init()
{
    m_desktop = std::make_unique<RecordingDesktop>();
    // Takes the first handle, so the console that useConsole() adds next gets 2. That is the
    // number in the "activate 2" steps throughout the file, and another window added before it
    // would shift them.
    m_desktop->windows.addWindow(QStringLiteral("Other"));
    // Pauses are routed to the recording desktop, where they appear as "wait" steps in order with
    // the keys.
    m_session = std::make_unique<RConsoleSession>(*m_desktop, [this](int ms) { m_desktop->pause(ms); });
    m_document = std::make_unique<FakeDocument>();
    m_document->primary.setText(kText);
    m_messages.clear();
    // Answers each message box at once and keeps its request. A real box would block the run until
    // someone closed it.
    kest::setMessageResponder([this](const kest::MessageRequest& request) {
        m_messages << request;
        return QMessageBox::Ok;
    });
    // A known text to look for after a command: sending goes through the clipboard, and "earlier"
    // must be back when the command returns.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
}

void TestRConsoleSession::cleanup()
{
    // The responder is global and captures this object, so it is taken out before the fixtures go.
    kest::setMessageResponder(nullptr);
    // The session goes first because it was given the desktop by reference and its pause function
    // uses it.
    m_session.reset();
    m_document.reset();
    m_desktop.reset();
}

// Sets the console directly instead of searching for it, so these tests depend on the title's kind
// but not on detection.
void TestRConsoleSession::useConsole(const QString& title)
{
    m_console = m_desktop->windows.addWindow(title);
    m_session->setConsole(m_console, title);
}

// Each row gives the starting text, selection and caret, then the exact steps, the one text the
// console should receive and the caret afterwards. Steps hold key strings and pauses in
// milliseconds, and a change of either in the session must be repeated here.
void TestRConsoleSession::pasteCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("anchor"); // (index, line); x < 0: no selection
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QPoint>("caretAfter");

    const QPoint none(-1, -1);
    QTest::newRow("selection") << "selection" << kRConsole << kText << QPoint(2, 0) << QPoint(6, 1)
                               << QStringList{"activate 2", "keys <C-u><C-v>", "wait 100", "keys <ENTER>"}
                               << "<- 1\nb <- 2" << QPoint(6, 1);
    // The paste still takes place with an empty text, so the row expects one empty entry among the
    // pastes, not an empty list.
    QTest::newRow("selection, nothing selected: Enter alone")
        << "selection" << kRConsole << kText << none << QPoint(1, 1)
        << QStringList{"activate 2", "keys <C-u><C-v>", "wait 100", "keys <ENTER>"} << "" << QPoint(1, 1);
    // Two differences from the plain console: <A-w>1 and a pause come before the paste, and the
    // pause before Enter is 200 instead of 100.
    QTest::newRow("selection, Corvanta console")
        << "selection" << kCorvanta << kText << QPoint(0, 0) << QPoint(6, 0)
        << QStringList{"activate 2", "keys <A-w>1", "wait 100", "keys <C-u><C-v>", "wait 200", "keys <ENTER>"}
        << "a <- 1" << QPoint(6, 0);
    QTest::newRow("all, MDI console")
        << "all" << kRGui << kText << QPoint(0, 1) << QPoint(3, 1)
        << QStringList{"activate 2", "keys <A-w>1", "wait 100", "keys <C-u><C-v>", "wait 100", "keys <ENTER>"}
        << kText << QPoint(3, 1);
    // The copied line includes its line break, which runs it in the console, so an Enter here
    // would add an empty command. Ctrl+U and Ctrl+V are sent apart with a pause after each.
    QTest::newRow("line: no Enter, caret to the next line")
        << "line" << kRConsole << kText << none << QPoint(3, 1)
        << QStringList{"activate 2", "keys <C-u>", "wait 50", "keys <C-v>", "wait 50"} << "b <- 2\n" << QPoint(0, 2);
    QTest::newRow("line of a selection: the caret's whole line")
        << "line" << kRConsole << kText << QPoint(0, 0) << QPoint(2, 1)
        << QStringList{"activate 2", "keys <C-u>", "wait 50", "keys <C-v>", "wait 50"} << "b <- 2\n" << QPoint(0, 2);
    QTest::newRow("line, Corvanta console")
        << "line" << kCorvanta << kText << none << QPoint(0, 0)
        << QStringList{"activate 2", "keys <A-w>1", "wait 100", "keys <C-u>", "wait 50", "keys <C-v>", "wait 100"}
        << "a <- 1\n" << QPoint(0, 1);
    // The text has no final line break, so one is added to what is sent. Without it the command
    // would sit at the prompt, as this sequence types no Enter. No further line exists, and the
    // caret goes to the start of the same line.
    QTest::newRow("last line without a line break runs all the same")
        << "line" << kRConsole << "x <- 1\nprint(x)" << none << QPoint(4, 1)
        << QStringList{"activate 2", "keys <C-u>", "wait 50", "keys <C-v>", "wait 50"} << "print(x)\n"
        << QPoint(0, 1);
    QTest::newRow("line of a CR LF document keeps its line break")
        << "line" << kRConsole << "x <- 1\r\ny <- 2\r\n" << none << QPoint(0, 0)
        << QStringList{"activate 2", "keys <C-u>", "wait 50", "keys <C-v>", "wait 50"} << "x <- 1\r\n" << QPoint(0, 1);
    // Line indexes: 0 and 1 hold the first statement, 2 is blank, 3 is a comment, 4 and 5 hold the
    // second statement, and 6 is the empty end.
    const QString script = QStringLiteral("x <- c(1,\n  2) # two\n\n# sum\ny <- x |>\n  sum()\n");
    QTest::newRow("statement over lines, caret to the next one")
        << "statement" << kRConsole << script << none << QPoint(3, 1)
        << QStringList{"activate 2", "keys <C-u><C-v>", "wait 100", "keys <ENTER>"} << "x <- c(1,\n  2) # two"
        << QPoint(0, 4);
    // Starting on a blank line takes the next statement below and leaves the comment in between
    // out of the sent text.
    QTest::newRow("statement below a blank line")
        << "statement" << kRConsole << script << none << QPoint(0, 2)
        << QStringList{"activate 2", "keys <C-u><C-v>", "wait 100", "keys <ENTER>"} << "y <- x |>\n  sum()"
        << QPoint(0, 6);
    // From index 2 of "b <- 2" the rest is "<- 2". The caret doesn't move, and the pause before
    // Enter is 50, half of what a selection gets.
    QTest::newRow("cursor to end line")
        << "to end" << kRConsole << kText << none << QPoint(2, 1)
        << QStringList{"activate 2", "keys <C-u><C-v>", "wait 50", "keys <ENTER>"} << "<- 2" << QPoint(2, 1);
    QTest::newRow("cursor to end line, Corvanta console")
        << "to end" << kCorvanta << kText << none << QPoint(2, 1)
        << QStringList{"activate 2", "keys <A-w>1", "wait 100", "keys <C-u><C-v>", "wait 200", "keys <ENTER>"}
        << "<- 2" << QPoint(2, 1);
    // The four characters before index 4 of "c <- 3" are "c <-". The character at the caret is not
    // included.
    QTest::newRow("cursor to beginning line")
        << "to start" << kRConsole << kText << none << QPoint(4, 2)
        << QStringList{"activate 2", "keys <C-u><C-v>", "wait 50", "keys <ENTER>"} << "c <-" << QPoint(4, 2);
}

void TestRConsoleSession::pasteCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, caret);
    QFETCH(QStringList, steps);
    QFETCH(QString, pasted);
    QFETCH(QPoint, caretAfter);

    useConsole(title);
    kest::EditorView& view = m_document->primary;
    // Replaces the text from init(), so the row's anchor and caret must fit its own text.
    view.setText(text);
    // The second pair is where the caret ends up, so the row's caret goes there. A point is
    // (index, line), hence y before x.
    if (anchor.x() >= 0)
        view.setSelection(anchor.y(), anchor.x(), caret.y(), caret.x());
    else
        view.setCursorPosition(caret.y(), caret.x());
    (m_session.get()->*documentCommand(command))(*m_document);

    QCOMPARE(m_desktop->steps(), steps);
    // Compares the whole list, which also proves that the command pasted exactly once.
    QCOMPARE(m_desktop->pastes, QStringList{pasted});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    QCOMPARE(caretOf(view), caretAfter);
    // The console keeps the focus after a send. The session doesn't bring the editor back to the
    // front.
    QCOMPARE(m_desktop->windows.activeWindow(), m_console);
}

// The number of visible lines depends on font and window size, so the expected text is worked out
// from the view at run time instead of coming from a table.
void TestRConsoleSession::linesToEndPageSendsToTheLastVisibleLine()
{
    useConsole(kRConsole);
    kest::EditorView& view = m_document->primary;
    QString text;
    for (int n = 0; n < 200; ++n)
        text += QStringLiteral("x%1 <- %1\n").arg(n);
    view.setText(text);
    view.setCursorPosition(3, 0);
    // With the view scrolled to the top, this is the index of the last line on screen: 30 lines on
    // screen give 29.
    const int bottom = int(view.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) - 1;
    QVERIFY(bottom > 5 && bottom < 150);

    m_session->SendLinesToEndPage(*m_document);

    QString expected;
    for (int n = 3; n < bottom; ++n)
        expected += QStringLiteral("x%1 <- %1\n").arg(n);
    QCOMPARE(m_desktop->pastes, QStringList{expected});
    // Enter right after the paste; the pause comes before the clipboard is put back.
    QCOMPARE(m_desktop->steps(), (QStringList{"activate 2", "keys <C-u><C-v><ENTER>", "wait 50"}));
    QCOMPARE(caretOf(view), QPoint(0, bottom));
    QVERIFY(!view.hasSelectedText());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

// Sending the whole text must not show in the editor, except that the selection is dropped: caret
// and scroll position stay as they were.
void TestRConsoleSession::sendAllKeepsCaretAndScroll()
{
    useConsole(kRConsole);
    kest::EditorView& view = m_document->primary;
    QString text;
    for (int n = 0; n < 300; ++n)
        text += QStringLiteral("y%1 <- %1\n").arg(n);
    view.setText(text);
    view.setSelection(120, 0, 121, 2);
    // The qualified name calls the QsciScintilla method itself, bypassing one of the same name in
    // EditorView.
    view.QsciScintilla::setFirstVisibleLine(110);
    m_session->SendAll(*m_document);
    QCOMPARE(m_desktop->pastes, QStringList{text});
    QCOMPARE(view.QsciScintilla::firstVisibleLine(), 110);
    QCOMPARE(caretOf(view), QPoint(2, 121));
    QVERIFY(!view.hasSelectedText());
}

// On a wrapped line, "end of line" could mean the end of the screen row. Both cursor commands must
// go by the document line instead, and must leave word wrap switched on.
void TestRConsoleSession::cursorCommandsTakeTheWholeWrappedLine()
{
    useConsole(kRConsole);
    kest::EditorView& view = m_document->primary;
    QString line;
    // Each round adds six characters such as "v07 + ", so the line has 60 * 6 + 3 = 363
    // characters.
    for (int n = 0; n < 60; ++n)
        line += QStringLiteral("v%1 + ").arg(n, 2, 10, QLatin1Char('0'));
    line += QStringLiteral("end");
    view.setText(QStringLiteral("first\n") + line + QStringLiteral("\nlast\n"));
    view.setWordWrapOn(true);
    // Scintilla may do its wrapping later than the call that asks for it, so the check retries
    // while events run. Without more than two screen rows the test would prove nothing about
    // wrapping.
    QTRY_VERIFY(view.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 1UL) > 2);
    view.setCursorPosition(1, 10);
    m_session->SendCursorToEndLine(*m_document);
    view.setCursorPosition(1, int(line.size()) - 2);
    m_session->SendCursorToBeginningLine(*m_document);
    // The first text runs from index 10 to the end of the line, the second from its start to index
    // 361. A command that stopped at a screen row would give a shorter text.
    QCOMPARE(m_desktop->pastes, (QStringList{line.mid(10), line.left(line.size() - 2)}));
    QCOMPARE(caretOf(view), QPoint(int(line.size()) - 2, 1));
    QCOMPARE(view.wrapMode(), QsciScintilla::WrapWord);
}

// These commands type their text instead of pasting it. Caps Lock would change typed letters, so
// it is switched off first and back on as the last step, and only if it was on.
void TestRConsoleSession::typedCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("list all objects, Caps Lock on")
        << "ls" << kRConsole << true
        << QStringList{"capslock off", "activate 2", "keys <C-u>ls()<ENTER>", "capslock on"};
    QTest::newRow("list all objects, MDI console")
        << "ls" << kRGui << false << QStringList{"activate 2", "keys <A-w>1", "wait 100", "keys <C-u>ls()<ENTER>"};
    QTest::newRow("remove all objects")
        << "rm" << kRConsole << false << QStringList{"activate 2", "keys <C-u>rm(list=ls(all=TRUE))<ENTER>"};
    // The S-PLUS form leaves out the all=TRUE argument that the R form has.
    QTest::newRow("remove all objects, S-PLUS")
        << "rm" << kSplus << false << QStringList{"activate 2", "keys <C-u>rm(list=ls())<ENTER>"};
    QTest::newRow("close all graphic devices, Caps Lock on")
        << "graphics" << kRConsole << true
        << QStringList{"capslock off", "activate 2", "keys <C-u>graphics.off()<ENTER>", "capslock on"};
    QTest::newRow("help")
        << "help" << kRConsole << false << QStringList{"activate 2", "keys <C-u>help.start(update = FALSE)<ENTER>"};
    // Caps Lock is on in this row, but only two shortcuts are sent and no text is typed, so no
    // capslock steps are expected.
    QTest::newRow("clear console leaves Caps Lock alone")
        << "clear" << kRConsole << true << QStringList{"activate 2", "keys <C-u><C-l>"};
    QTest::newRow("escape") << "escape" << kRConsole << false << QStringList{"activate 2", "keys <C-u><ESC>"};
}

void TestRConsoleSession::typedCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(bool, capsLock);
    QFETCH(QStringList, steps);
    useConsole(title);
    m_desktop->windows.setCapsLock(capsLock);
    (m_session.get()->*consoleCommand(command))();
    QCOMPARE(m_desktop->steps(), steps);
    // Compares the final state as well as the steps: the key must end as it began, whether on or
    // off.
    QCOMPARE(m_desktop->windows.capsLock(), capsLock);
}

void TestRConsoleSession::wordCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QPoint>("selection"); // (from, to) on the line; from < 0: none
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("rLexer");
    QTest::addColumn<QString>("typed");

    const QPoint none(-1, -1);
    QTest::newRow("print, caret inside the word") << "print" << "s <- totals + 1" << none << 7 << true << "totals";
    // Index 6 is past the last letter of "totals". A caret touching the end of a word still picks
    // that word.
    QTest::newRow("print, caret right after the word") << "print" << "totals" << none << 6 << true << "totals";
    QTest::newRow("names") << "names" << "x <- totals" << none << 5 << true << "names(totals)";
    QTest::newRow("help on a word") << "help word" << "mean(x)" << none << 2 << true << "help(\"mean\")";
    // Index 4 lies in "data", behind the dot at index 2. With the R lexer set the dot ends a word,
    // and the next row picks "my" from the other side.
    QTest::newRow("R words stop at the dot") << "print" << "my.data" << none << 4 << true << "data";
    QTest::newRow("R words stop at the dot, left part") << "print" << "my.data" << none << 1 << true << "my";
    QTest::newRow("without a highlighter the dot is a word character")
        << "print" << "my.data" << none << 4 << false << "my.data";
    // Without the selection, a caret at index 7 would give only "data". The selection overrides
    // the word rules.
    QTest::newRow("a one-line selection wins") << "print" << "my.data" << QPoint(0, 7) << 7 << true << "my.data";
    // Characters such as ^, +, %, ~ and braces must arrive literally and not be taken for key
    // syntax. The text has 20 characters, the end of the selection.
    QTest::newRow("selection with script characters typed as they are")
        << "print" << "x^2 + (y %% 3) ~ {z}" << QPoint(0, 20) << 20 << true << "x^2 + (y %% 3) ~ {z}";
    QTest::newRow("a tab in the selection is a blank") << "print" << "a\tb" << QPoint(0, 3) << 3 << true << "a b";
    // The selected text is a"b\c( with six characters. Quote and backslash each get a backslash in
    // front so that R reads them as one string, while print types a selection without such
    // escaping.
    QTest::newRow("help topic with quote and backslash is one R string")
        << "help word" << "a\"b\\c(" << QPoint(0, 6) << 6 << true << "help(\"a\\\"b\\\\c(\")";
    QTest::newRow("Latin-1 letters are word characters without a highlighter")
        << "names" << "x <- d\u00e9j\u00e0 + 1" << none << 6 << false << "names(d\u00e9j\u00e0)";
}

void TestRConsoleSession::wordCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, line);
    QFETCH(QPoint, selection);
    QFETCH(int, caret);
    QFETCH(bool, rLexer);
    QFETCH(QString, typed);

    useConsole(kRConsole);
    kest::EditorView& view = m_document->primary;
    // Declared outside the if so that the lexer lives until after the command has run.
    std::unique_ptr<kest::RLexer> lexer;
    if (rLexer) {
        lexer = std::make_unique<kest::RLexer>(std::make_shared<kest::RAttributeSet>());
        view.setLexer(lexer.get());
    }
    // The lines around the tested one show that the word search doesn't reach past its own line.
    view.setText(QStringLiteral("first line\n") + line + QStringLiteral("\nlast line\n"));
    if (selection.x() >= 0)
        view.setSelection(1, selection.x(), 1, selection.y());
    else
        view.setCursorPosition(1, caret);
    (m_session.get()->*documentCommand(command))(*m_document);
    // The lexer ends with this function but the view lives until cleanup(), so the view must let
    // go of it first.
    view.setLexer(nullptr);

    QCOMPARE(m_desktop->steps(), (QStringList{"activate 2", "keys <C-u>" + typed + "<ENTER>"}));
    QVERIFY(m_messages.isEmpty());
}

void TestRConsoleSession::emptyWordShowsMessageAndRestoresCapsLock()
{
    useConsole(kRConsole);
    m_desktop->windows.setCapsLock(true);
    kest::EditorView& view = m_document->primary;
    view.setText(QStringLiteral("a <- 1\n\n+ 2\n"));
    // A blank line, and a caret between two non-word characters.
    for (const QPoint& caret : {QPoint(0, 1), QPoint(1, 2)}) {
        m_desktop->clear();
        m_messages.clear();
        view.setCursorPosition(caret.y(), caret.x());
        m_session->PrintVariableContent(*m_document);
        // Caps Lock is already off when the word turns out to be missing, so this early way out
        // must restore it too. The console is not activated.
        QCOMPARE(m_desktop->steps(), (QStringList{"capslock off", "capslock on"}));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("No valid word selected from the file!"));
        QCOMPARE(m_messages[0].kind, kest::MessageKind::Information);
    }
    QVERIFY(m_desktop->windows.capsLock());

    // The word comes from the view the document used last.
    m_document->second.setText(QStringLiteral("other"));
    // Without this flag the first view would supply the word, and its caret still stands between
    // the two non-word characters.
    m_document->useSecondForWords = true;
    m_desktop->clear();
    m_session->PrintVariableContent(*m_document);
    QCOMPARE(m_desktop->steps(), (QStringList{"capslock off", "activate 2", "keys <C-u>other<ENTER>", "capslock on"}));
}

void TestRConsoleSession::sendFileSavesAndTypesThePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::newRow("blank in the path") << "/work/a b.r" << "source(\"/work/a b.r\")";
    // Only the quote and the backslash gain a backslash, for the R string. The other signs appear
    // unchanged, which shows that they aren't read as key syntax.
    QTest::newRow("quote, backslash and script characters")
        << "/tmp/x\"y\\z+^%~(){}[].R" << "source(\"/tmp/x\\\"y\\\\z+^%~(){}[].R\")";
    QTest::newRow("non-ASCII letters") << "/home/j\u00fcrgen/\u00e9t\u00e9.R" << "source(\"/home/j\u00fcrgen/\u00e9t\u00e9.R\")";
}

void TestRConsoleSession::setwdTypesTheFolder_data()
{
    // Shares the rows of the file test. setwdTypesTheFolder() derives its expectation from the
    // same typed column, so a new path added there is covered for both commands.
    sendFileSavesAndTypesThePath_data();
}

void TestRConsoleSession::setwdTypesTheFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    useConsole(kRConsole);
    m_document->name = name;
    m_session->SetWorkingDirectory(*m_document);
    // The folder of the file, as the same R string the file's path is in source().
    QString folder = typed.mid(QStringLiteral("source(").size());
    // For "/work/a b.r" the text after "source(" is cut at its last slash, which leaves a quote
    // and /work, and a closing quote is added: "/work". No row may have its file directly in the
    // root folder, as that would leave an empty string.
    folder = folder.left(folder.lastIndexOf(QLatin1Char('/'))) + QLatin1Char('"');
    QCOMPARE(m_desktop->steps(), (QStringList{"activate 2", "keys <C-u>setwd(" + folder + ")<ENTER>"}));
}

void TestRConsoleSession::sendFileSavesAndTypesThePath()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    useConsole(kRConsole);
    m_desktop->windows.setCapsLock(true);
    m_document->name = name;
    // A modified document is saved before its path is typed, because source() reads the file from
    // disk and would miss the unsaved changes.
    m_document->primary.setModifiedFlag(true);
    m_session->SendFile(*m_document);
    QCOMPARE(m_document->saves, 1);
    QCOMPARE(m_desktop->steps(), (QStringList{"capslock off", "activate 2", "keys <C-u>" + typed + "<ENTER>", "capslock on"}));

    // An unmodified document is sourced as it is.
    m_desktop->clear();
    m_session->SendFile(*m_document);
    // Still 1: the modified flag was cleared along with the first save, so the second call goes
    // straight to typing.
    QCOMPARE(m_document->saves, 1);
    QCOMPARE(m_desktop->steps().size(), 4);
}

void TestRConsoleSession::clipboardComesBack_data()
{
    QTest::addColumn<QString>("format"); // empty: an empty clipboard
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("text") << "text/plain" << QByteArray("my text");
    QTest::newRow("nothing") << "" << QByteArray();
    // The length is passed explicitly, so the three raw bytes are taken as they are. The row shows
    // that data without any text form comes back too, which saving only the clipboard's text would
    // not achieve.
    QTest::newRow("other data without text") << "application/x-kest-test" << QByteArray("\x01\x02\x03", 3);
}

void TestRConsoleSession::clipboardComesBack()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    useConsole(kRConsole);
    auto setClipboard = [&] {
        if (format.isEmpty()) {
            QGuiApplication::clipboard()->clear();
            return;
        }
        auto* mime = new QMimeData;
        mime->setData(format, data);
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    auto checkClipboard = [&] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        // An empty clipboard may be reported as no data object or as one without formats,
        // depending on the platform. Both count as empty.
        if (format.isEmpty())
            return !mime || mime->formats().isEmpty();
        return mime && mime->data(format) == data;
    };
    m_document->primary.setSelection(0, 0, 1, 0);
    using Send = void (RConsoleSession::*)(kest::RDocument&);
    // The commands run one after another on the same document, so each starts with the caret where
    // the one before left it. That is fine here, as only the clipboard is checked.
    for (Send send : {&RConsoleSession::SendSelection, &RConsoleSession::SendAll, &RConsoleSession::SendLine,
                      &RConsoleSession::SendLinesToEndPage, &RConsoleSession::SendCursorToEndLine,
                      &RConsoleSession::SendCursorToBeginningLine}) {
        // Filled again before each command, so a command that loses the content is caught by
        // itself and not hidden by a later one.
        setClipboard();
        (m_session.get()->*send)(*m_document);
        QVERIFY(checkClipboard());
    }
    // One paste for each of the six commands. Without this count, a command that did nothing would
    // also pass the clipboard check.
    QCOMPARE(m_desktop->pastes.size(), 6);
    // The console must never receive the user's own clipboard content, which would happen if it
    // were put back before the paste was read.
    QVERIFY(!m_desktop->pastes.contains(QStringLiteral("my text")));
}

// useConsole() is not called, so the session has no console. The commands must then return before
// they touch Caps Lock, the clipboard, the caret or a message box.
void TestRConsoleSession::noConsoleDoesNothing()
{
    m_desktop->windows.setCapsLock(true);
    m_document->name = QStringLiteral("/tmp/a.R");
    m_document->primary.setCursorPosition(1, 3);
    for (const char* name : {"file", "selection", "all", "line", "end page", "to end", "to start", "line to top",
                                "print", "names", "help word"})
        (m_session.get()->*documentCommand(name))(*m_document);
    for (const char* name : {"ls", "rm", "graphics", "help", "clear", "escape", "clear all"})
        (m_session.get()->*consoleCommand(name))();
    // Clear all pauses between its parts, each of which finds no console.
    QCOMPARE(m_desktop->steps(), (QStringList{"wait 50", "wait 50", "wait 100"}));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(caretOf(m_document->primary), QPoint(3, 1));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

void TestRConsoleSession::vanishedConsoleGetsNoKeys_data()
{
    QTest::addColumn<QString>("command");
    for (const char* name : {"file", "selection", "all", "line", "statement", "setwd", "end page", "to end", "to start", "print", "ls",
                             "clear", "escape"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The window goes away after the session has stored its handle, the gap between two detection
// ticks. Activation is tried and fails, and from there on no key may be sent, since it would land
// in whichever window has the focus.
void TestRConsoleSession::vanishedConsoleGetsNoKeys()
{
    QFETCH(QString, command);
    useConsole(kRGui);
    m_desktop->windows.removeWindow(m_console);
    m_desktop->windows.setCapsLock(true);
    m_document->name = QStringLiteral("/tmp/a.R");
    m_document->primary.setSelection(1, 0, 1, 3);
    // A null pointer means that the name belongs to a console command, which the other map then
    // supplies.
    if (Command send = documentCommand(command))
        (m_session.get()->*send)(*m_document);
    else
        (m_session.get()->*consoleCommand(command))();
    // Other steps are allowed: "activate 2" must occur, and Caps Lock may go off and on again
    // around it.
    for (const QString& step : m_desktop->steps())
        QVERIFY2(!step.startsWith(QLatin1String("keys")), qPrintable(step));
    QVERIFY(m_desktop->steps().contains(QStringLiteral("activate 2")));
    // Caps Lock must come back on this failing path as well.
    QVERIFY(m_desktop->windows.capsLock());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    // Nothing was sent, so the editor stays as it was.
    int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
    m_document->primary.getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    QCOMPARE(QList<int>({fromLine, fromIndex, toLine, toIndex}), QList<int>({1, 0, 1, 3}));
}

// An empty copy on the Corvanta console ends the command before the window is even activated. On
// the plain console an empty selection still sends its paste and Enter, as a row of
// pasteCommands_data() shows.
void TestRConsoleSession::corvantaSkipsAnEmptyCopy()
{
    useConsole(kCorvanta);
    kest::EditorView& view = m_document->primary;
    view.setText(QStringLiteral("a <- 1\n"));
    view.setCursorPosition(1, 0); // the empty last line
    m_session->SendLine(*m_document);
    QVERIFY(m_desktop->steps().isEmpty());
    QCOMPARE(caretOf(view), QPoint(0, 1));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));

    // From the last line down there is nothing to copy either.
    m_session->SendLinesToEndPage(*m_document);
    QVERIFY(m_desktop->steps().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

// Escape comes first so that a running or half-typed command is given up before the next one is
// typed, and clearing the screen comes last so that it also removes the echo of the earlier parts.
// Each part activates the console by itself, with pauses of 50, 50 and 100 between them.
void TestRConsoleSession::clearAllRunsItsPartsInOrder()
{
    useConsole(kRConsole);
    m_session->ClearAll();
    QCOMPARE(m_desktop->steps(), (QStringList{"activate 2", "keys <C-u><ESC>", "wait 50", "activate 2",
                                              "keys <C-u>rm(list=ls(all=TRUE))<ENTER>", "wait 50", "activate 2",
                                              "keys <C-u>graphics.off()<ENTER>", "wait 100", "activate 2",
                                              "keys <C-u><C-l>"}));
}

// A console is set, so the empty list of steps shows that this command never uses it. The caret
// moves from index 4 to the start of its line.
void TestRConsoleSession::lineToTopScrollsWithoutSending()
{
    useConsole(kRConsole);
    kest::EditorView& view = m_document->primary;
    QString text;
    for (int n = 0; n < 200; ++n)
        text += QStringLiteral("z%1 <- %1\n").arg(n);
    view.setText(text);
    view.setCursorPosition(50, 4);
    m_session->CurrentLineToTop(*m_document);
    QCOMPARE(view.QsciScintilla::firstVisibleLine(), 50);
    QCOMPARE(caretOf(view), QPoint(0, 50));
    QVERIFY(m_desktop->steps().isEmpty());
}

// "fetched" marks the moment the console reads the clipboard. It has to come before Enter where
// one is typed, or the console would run the line before the pasted text had arrived.
void TestRConsoleSession::pasteWaitsForTheConsoleToFetch_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("selection") << "selection"
                               << QStringList{"activate 2", "keys <C-u><C-v>", "wait 100", "fetched", "keys <ENTER>"};
    QTest::newRow("line") << "line" << QStringList{"activate 2", "keys <C-u>", "wait 50", "keys <C-v>", "wait 50", "fetched"};
    // No fixed pause lies between paste and Enter here, so the wait for the fetch alone keeps them
    // in order.
    QTest::newRow("lines to end page")
        << "end page" << QStringList{"activate 2", "keys <C-u><C-v>", "fetched", "keys <ENTER>", "wait 50"};
}

void TestRConsoleSession::pasteWaitsForTheConsoleToFetch()
{
    QFETCH(QString, command);
    QFETCH(QStringList, steps);
    useConsole(kRConsole);
    // Far longer than the test needs, so the wait ends because of the fetch and not because time
    // ran out.
    m_session->setPasteFetchTimeout(60000);
    // A slow console: it asks for the text only once the pause is over.
    m_desktop->readAtPaste = false;
    m_desktop->onPaste = [this] {
        // The zero timer fires only when events are handled, so the session has to keep the event
        // loop running while it waits. A blocking wait would never see the fetch.
        QTimer::singleShot(0, this, [this] {
            m_desktop->pastes << QGuiApplication::clipboard()->text();
            m_desktop->note(QStringLiteral("fetched"));
        });
    };
    m_document->primary.setSelection(1, 0, 1, 6);
    (m_session.get()->*documentCommand(command))(*m_document);
    QCOMPARE(m_desktop->steps(), steps);
    QCOMPARE(m_desktop->pastes.value(0).left(6), QStringLiteral("b <- 2"));
    // The old content must return after the late fetch. Put back any sooner, "earlier" would have
    // been pasted instead.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}


void TestRConsoleSession::incompleteStatementIsNotSent()
{
    useConsole(kRConsole);
    QString reported;
    m_session->setReport([&](const QString& text) { reported = text; });
    m_document->primary.setText(QStringLiteral("a <- 1\nf(1,\n  2\n"));
    m_document->primary.setCursorPosition(2, 1);
    m_session->SendStatement(*m_document);
    QCOMPARE(m_desktop->steps(), QStringList());
    QCOMPARE(reported, QStringLiteral("Incomplete statement"));
    QCOMPARE(caretOf(m_document->primary), QPoint(1, 2));
}

// Blocks over the limits of sourceFileReason() are written to a file, and a short source() call is
// typed instead of pasting. The message names the limit that was passed.
void TestRConsoleSession::longBlocksGoAsAFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // 6 + 4100 + 1 = 4107 bytes, just over the 4000 allowed for a line.
    const QString longLine = QStringLiteral("x <- \"") + QString(4100, QLatin1Char('a')) + QStringLiteral("\"");
    const QString lineMessage = QStringLiteral("Sent to R as a file: a line is longer than 4000 bytes");
    QTest::newRow("all, one long line") << "all" << (QStringLiteral("a <- 1\n") + longLine + "\n") << lineMessage;
    QTest::newRow("line") << "line" << (longLine + "\n") << lineMessage;
    // One long line sends the whole statement as a file, including its short second line.
    QTest::newRow("statement") << "statement" << (longLine + " |>\n  nchar()\n") << lineMessage;
    // Multi-byte characters count in bytes: 2,100 of them are 4,200 bytes.
    QTest::newRow("all, a line long in bytes only") << "all" << (QString(2100, QChar(0xE9)) + "\n") << lineMessage;
    QString big;
    // The 40,000 lines with five-digit numbers have 31 bytes each, 1,240,000 together, which is
    // past 1,048,576 while each line stays short.
    for (int i = 0; i < 50000; ++i)
        big += QStringLiteral("x%1 <- %1 # a short line\n").arg(i);
    QTest::newRow("all, more than 1 MB") << "all" << big
                                         << QStringLiteral("Sent to R as a file: the block is larger than 1 MB");
}

void TestRConsoleSession::longBlocksGoAsAFile()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, message);
    useConsole(kRConsole);
    QString reported;
    m_session->setReport([&](const QString& t) { reported = t; });
    m_document->primary.setText(text);
    m_document->primary.setCursorPosition(0, 0);
    (m_session.get()->*documentCommand(command))(*m_document);

    QCOMPARE(reported, message);
    // No paste at all: the clipboard isn't used on this way.
    QCOMPARE(m_desktop->pastes, QStringList());
    const QStringList steps = m_desktop->steps();
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps[0], QStringLiteral("activate 2"));
    // keys <C-u>local({on.exit(unlink("PATH")); source("PATH", echo = TRUE, max.deparse.length = Inf)})<ENTER>
    static const QRegularExpression call(QStringLiteral(
        "^keys <C-u>local\\(\\{on\\.exit\\(unlink\\(\"([^\"]+)\"\\)\\); "
        "source\\(\"\\1\", echo = TRUE, max\\.deparse\\.length = Inf\\)\\}\\)<ENTER>$"));
    const QRegularExpressionMatch match = call.match(steps[1]);
    QVERIFY2(match.hasMatch(), qPrintable(steps[1].left(300)));
    const QString path = match.captured(1);
    // The runtime location is the folder for the user's own short-lived files, and the permissions
    // checked below keep the script from being read by group and others.
    QCOMPARE(QFileInfo(path).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    QFile file(path);
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // No R runs here to execute the unlink() call, so the test deletes the file itself, and does
    // so before the comparisons that could end it early.
    file.remove();
    if (command == QLatin1String("line"))
        QCOMPARE(written, text);
    else if (command == QLatin1String("statement"))
        QCOMPARE(written, text.chopped(1));
    else
        QCOMPARE(written, text);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

// The focus is checked again between clearing the input line and pasting. When it is lost there,
// the paste and the Enter are both dropped, the user is told, and the clipboard is restored all
// the same.
void TestRConsoleSession::focusLostBeforeThePasteGivesUp()
{
    useConsole(kRConsole);
    QString reported;
    m_session->setReport([&](const QString& t) { reported = t; });
    m_desktop->focusChecksLeft = 1; // Ctrl+U goes, then the editor takes the focus back
    m_document->primary.setText(kText);
    m_document->primary.setCursorPosition(1, 0);
    m_session->SendStatement(*m_document);
    // A complete send would show <C-u><C-v> here, followed by a wait and Enter.
    QCOMPARE(m_desktop->steps(), (QStringList{"activate 2", "keys <C-u>"}));
    QCOMPARE(reported, QString::fromLatin1(kest::FocusLostMessage));
    QCOMPARE(caretOf(m_document->primary), QPoint(0, 1)); // not moved on: nothing was sent
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

// Creates a full QApplication, which the editor widgets need, as opposed to the GUI-less main of
// the rules test.
QTEST_MAIN(TestRConsoleSession)
#include "tst_rconsole_session.moc"
