// The R commands' steps: scripts, pauses and the clipboard, in the order the console needs them.
#include "rbridge/RConsoleSession.h"

#include "base/MessageBox.h"
#include "commands/EditorCommands.h"
#include "editor/EditorView.h"
#include "platform/EventWait.h"
#include "rbridge/KeyPlayer.h"
#include "rbridge/KeyScriptText.h"
#include "rbridge/RConsoleTitles.h"
#include "rbridge/RDocument.h"
#include "rbridge/RSourceFile.h"
#include "rbridge/RViewText.h"
#include "rlang/RStatements.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace kest {
namespace {

using Sci = QsciScintillaBase;

// A word typed as R code: control characters would be keys to the console (a tab asks for
// completions), and as code a blank means the same.
QString asCode(QString word)
{
    // Each control character becomes one blank, so the length stays the same: a carriage return
    // and a line feed in a row give two blanks.
    for (QChar& c : word)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return word;
}

} // namespace

RConsoleSession::RConsoleSession(platform::Desktop& desktop, Wait wait)
    : m_desktop(desktop)
    , m_wait(wait ? std::move(wait) : Wait(&KeyPlayer::Wait))
{
}

// The handle and the title belong together: the handle says where keys go, the title decides the
// pauses, the S-Plus form of a command and the MDI step.
void RConsoleSession::setConsole(platform::WindowHandle handle, const QString& title)
{
    m_handle = handle;
    m_title = title;
}

bool RConsoleSession::isCorvanta() const
{
    return isCorvantaConsole(m_title);
}

bool RConsoleSession::isSplus() const
{
    return isSplusConsole(m_title);
}

void RConsoleSession::sendKeys(const QString& script)
{
    // Once the flag is set, the remaining scripts of the attempt are dropped until FocusConsole()
    // clears it. So an Enter cannot reach another window after its paste was refused, and the
    // message is reported once.
    if (m_givenUp)
        return;
    // A late activation grant for this program can take the focus back between two scripts.
    if (!m_desktop.hasKeyboardFocus(m_handle)) {
        m_givenUp = true;
        report(QString::fromLatin1(FocusLostMessage));
        return;
    }
    KeyPlayer(m_desktop).SendKeys(script, true);
}

void RConsoleSession::typeLine(const QString& code)
{
    if (m_tmux) {
        m_tmux->send(code, TmuxConsole::Enter);
        return;
    }
    // Ctrl+U empties the console's input line first; otherwise the code would be joined to
    // whatever was typed there. The three scripts check the focus separately, so a loss after the
    // first one drops the code and its Enter together.
    clearLine();
    sendKeys(keyScriptForText(code));
    sendKeys(QStringLiteral("{ENTER}"));
}

void RConsoleSession::clearLine()
{
    if (m_tmux)
        m_tmux->sendKeys({QStringLiteral("C-u")});
    else
        sendKeys(QStringLiteral("^u"));
}


// Keeps the block for pasteAndRun(), which may send it as a file or through tmux. For a window the
// clipboard is saved before it is overwritten, so every path after this call has to reach
// restoreClipboard().
void RConsoleSession::stageBlock(const QString& block)
{
    m_block = block;
    if (m_tmux)
        return;
    m_clipboard.SaveClipboard();
    if (!block.isEmpty())
        QGuiApplication::clipboard()->setText(block);
}

void RConsoleSession::restoreClipboard()
{
    if (!m_tmux)
        m_clipboard.RestoreClipboard();
}

void RConsoleSession::report(const QString& text) const
{
    if (m_report)
        m_report(text);
}

// True means that the block is dealt with, not that it arrived: a failed write also returns true,
// so that the caller does not go on to paste a block the console's line cannot take.
bool RConsoleSession::sentAsFile(const QString& block)
{
    const SourceFileReason reason = sourceFileReason(block);
    if (reason == SourceFileReason::None)
        return false;
    QString error;
    const QString path = writeSourceFile(block, &error);
    if (path.isEmpty()) {
        report(QStringLiteral("The block could not be written to a file for R: ") + error);
        return true;
    }
    SuspendCapsLock();
    if (FocusConsole()) {
        typeLine(sourceFileCall(path));
    } else {
        // FocusConsole() cleared the flag before it failed, so it is set here by hand: the file is
        // then removed below, and the callers learn from it that nothing was typed.
        m_givenUp = true;
    }
    RestoreCapsLock();
    if (m_givenUp)
        QFile::remove(path); // R never got the call that removes it
    else
        report(sentAsFileMessage(reason));
    return true;
}

void RConsoleSession::pause(int ms)
{
    // Nothing more goes to a console given up; tmux hands R its input in order, at once.
    if (m_givenUp || m_tmux)
        return;
    m_wait(ms);
}

// The text is offered before the key is played, because the console may ask for it as soon as it
// sees Ctrl+V. The result tells only whether there was text to offer; whether the key was refused
// is in m_givenUp.
bool RConsoleSession::pasteKey()
{
    const bool offered = m_clipboard.offerForPaste();
    sendKeys(QStringLiteral("^v"));
    return offered;
}

// The outcome of the wait is not looked at: once the timeout has passed, the command goes on with
// its next step.
void RConsoleSession::waitForPasteFetch(bool offered)
{
    // The console asks this program for the text after the key, in its own time: one that has
    // not fetched it yet would paste what the restore puts back, after the Enter that follows.
    if (offered && !m_givenUp && m_pasteFetchTimeoutMs > 0 && !m_clipboard.pasteFetched())
        platform::waitWithoutInput([this] { return m_clipboard.pasteFetched(); }, m_pasteFetchTimeoutMs);
}

// The fixed pause runs in full and the fetch is waited for only afterwards, so the two add up: a
// pause of 200 with a timeout of 1000 can take about 1200 ms.
void RConsoleSession::paste(int pauseMs)
{
    const bool offered = pasteKey();
    pause(pauseMs);
    waitForPasteFetch(offered);
}

// The word alone is enough, since R prints the value of an expression entered at its prompt.
QString RConsoleSession::printCode(const QString& word)
{
    return asCode(word);
}

QString RConsoleSession::namesCode(const QString& word)
{
    return QStringLiteral("names(") + asCode(word) + QLatin1Char(')');
}

// The topic is quoted because some topics are not valid as bare code: help(if) is a syntax error
// in R, help("if") is not.
QString RConsoleSession::helpCode(const QString& word)
{
    return QStringLiteral("help(") + rStringLiteral(word) + QLatin1Char(')');
}

QString RConsoleSession::sourceCode(const QString& documentName)
{
    // Only native separators turn into "/": a backslash in a file name here is part of the name.
    return QStringLiteral("source(") + rStringLiteral(QDir::fromNativeSeparators(documentName)) + QLatin1Char(')');
}

// Shared steps.

void RConsoleSession::SuspendCapsLock()
{
    // Suspend and restore go in pairs. A second suspend before the restore would find the lock
    // already off, reset this flag and so forget that the lock had been on.
    CapsLockWasOn = false;
    if (m_tmux) // tmux types the text itself: the keyboard's state plays no part
        return;
    if (m_desktop.capsLock()) {
        CapsLockWasOn = true;
        m_desktop.setCapsLock(false);
    }
}

void RConsoleSession::RestoreCapsLock()
{
    if (CapsLockWasOn)
        m_desktop.setCapsLock(true);
    // Cleared so that a second restore does nothing, instead of switching on a lock the user has
    // turned off since.
    CapsLockWasOn = false;
}

bool RConsoleSession::FocusConsole()
{
    // A new attempt starts here, so a focus loss in an earlier command does not block this one.
    // Scripts have to come after this call, or a flag left from before would drop them.
    m_givenUp = false;
    if (m_tmux) // the pane takes input without the focus
        return true;
    if (!KeyPlayer(m_desktop).ActivateWindow(m_handle))
        return false;
    if (isMdiConsole(m_title)) {
        sendKeys(QStringLiteral("%w1"));
        pause(100);
    }
    // This is true even when the Alt+W 1 script was given up; sendKeys() then drops the scripts
    // that follow, and m_givenUp tells the caller.
    return true;
}

// An empty result stands for both a missing view and no word found; wordCommand() answers both
// with the same message.
QString RConsoleSession::SelectedWord(RDocument& document) const
{
    EditorView* view = document.wordView();
    return view ? selectedWordOf(*view) : QString();
}

// Anchor and caret are kept apart rather than as start and end, so a selection made backwards, say
// anchor 20 and caret 5, comes back with its direction.
RConsoleSession::Selection RConsoleSession::selectionOf(const EditorView& view)
{
    return {view.SendScintilla(Sci::SCI_GETANCHOR), view.SendScintilla(Sci::SCI_GETCURRENTPOS)};
}

bool RConsoleSession::pasteAndRun(EditorView& view, Selection before, int corvantaPauseMs, int otherPauseMs,
                                  PauseAt pauseAt)
{
    // Needs stageBlock() to have run. The file route is tried before FocusConsole() because
    // sentAsFile() brings the console forward itself and types a short call instead of the block.
    if (sentAsFile(m_block)) {
        restoreClipboard();
        return !m_givenUp;
    }
    if (!FocusConsole()) {
        restoreClipboard();
        // Callers may have moved the caret or dropped the selection before the send; as nothing
        // was typed, the view goes back to how the user left it.
        view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(before.anchor), before.caret);
        return false;
    }
    if (m_tmux) { // one tmux call: the line emptied, the block pasted, Enter
        m_tmux->send(m_block, TmuxConsole::Enter);
        return true;
    }
    clearLine();
    // With the values 200 and 100, for example, a Corvanta console gets 200 ms and any other 100
    // ms, placed before Enter or after it as pauseAt says.
    const int pauseMs = isCorvanta() ? corvantaPauseMs : otherPauseMs;
    if (pauseAt == PauseAt::BeforeEnter) {
        paste(pauseMs);
        sendKeys(QStringLiteral("{ENTER}"));
    } else {
        // Enter follows the paste at once; only the fetch, where the console fetches, comes
        // between them, so that Enter does not overtake the text.
        waitForPasteFetch(pasteKey());
        sendKeys(QStringLiteral("{ENTER}"));
        pause(pauseMs);
    }
    // The restore comes last, because a console that is still reading the clipboard would
    // otherwise paste the user's old text.
    restoreClipboard();
    return !m_givenUp;
}

// Send to R.

void RConsoleSession::SendFile(RDocument& document)
{
    if (!hasConsole())
        return;
    SuspendCapsLock();
    // R reads the file from disk, so unsaved edits have to be written first. The name is taken
    // after the save, as the save left it.
    if (document.isModified())
        document.save();
    const QString code = sourceCode(document.DocumentName());
    if (FocusConsole()) {
        typeLine(code);
    }
    RestoreCapsLock();
}

void RConsoleSession::SendSelection(RDocument& document)
{
    EditorView* view = document.synEditor();
    if (!hasConsole() || !view)
        return;
    stageBlock(selectedText(*view));
    pasteAndRun(*view, selectionOf(*view), 200, 100);
}

void RConsoleSession::SendAll(RDocument& document)
{
    EditorView* view = document.synEditor();
    if (!hasConsole() || !view)
        return;
    // The whole text goes without selecting it, so the caret and the scroll position stay.
    const Selection before = selectionOf(*view);
    stageBlock(QString::fromUtf8(viewBytes(*view)));
    // Collapses any selection at the caret without scrolling; if the console cannot be focused,
    // pasteAndRun() puts the selection in `before` back.
    view->SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(before.caret));
    pasteAndRun(*view, before, 200, 100);
}

// Has its own sequence instead of pasteAndRun(), because a line brings its own line break and the
// caret moves on to the next line. The block is staged before the checks, so each early return
// restores the clipboard.
void RConsoleSession::SendLine(RDocument& document)
{
    EditorView* view = document.synEditor();
    if (!hasConsole() || !view)
        return;
    const int line = caretLineNumber(*view);
    const QString text = caretLineText(*view);
    stageBlock(text);
    if (isCorvanta() && text.isEmpty()) {
        restoreClipboard();
        putCaretAtLineStart(*view, line + 1);
        return;
    }
    if (sentAsFile(text)) {
        restoreClipboard();
        // When the console was given up the caret stays, so the same line can be sent again.
        if (!m_givenUp)
            putCaretAtLineStart(*view, line + 1);
        return;
    }
    if (!FocusConsole()) {
        restoreClipboard();
        return;
    }
    // The copied line ends with its line break, which runs it: no Enter.
    if (m_tmux) {
        m_tmux->send(text, TmuxConsole::NoEnter);
    } else {
        clearLine();
        pause(50);
        paste(isCorvanta() ? 100 : 50);
        // No Enter follows here, so the pause and the fetch wait inside paste() are all that keeps
        // this restore from overtaking the paste.
        restoreClipboard();
    }
    putCaretAtLineStart(*view, line + 1);
}

void RConsoleSession::SendLinesToEndPage(RDocument& document)
{
    EditorView* view = document.synEditor();
    if (!hasConsole() || !view)
        return;
    // Taken before the selection is extended, since the command below and the caret move after it
    // both change what the view would report.
    const Selection before = selectionOf(*view);
    view->runEditorCommand(EditorCommand::Selection + EditorCommand::PageBottom);
    const QString block = selectedText(*view);
    stageBlock(block);
    if (isCorvanta() && block.isEmpty()) {
        restoreClipboard();
        return;
    }
    putCaretAtLineStart(*view, caretLineNumber(*view));
    pasteAndRun(*view, before, 200, 50, PauseAt::BeforeRestore);
}

// Extends the selection to the edge of the line, copies it and collapses it at the old caret. With
// no selection and the caret just before f in "x <- f(1)", toEnd sends "f(1)" and the other way
// sends "x <- ".
void RConsoleSession::sendCursorPart(RDocument& document, bool toEnd)
{
    EditorView* view = document.synEditor();
    if (!hasConsole() || !view)
        return;
    const Selection before = selectionOf(*view);
    // The line-end and line-start commands act on the whole line, wrapped or not.
    view->runEditorCommand(EditorCommand::Selection + (toEnd ? EditorCommand::LineEnd : EditorCommand::LineStart));
    stageBlock(selectedText(*view));
    view->SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(before.caret));
    pasteAndRun(*view, before, 200, 50);
}

void RConsoleSession::SendCursorToEndLine(RDocument& document)
{
    sendCursorPart(document, true);
}

void RConsoleSession::SendCursorToBeginningLine(RDocument& document)
{
    sendCursorPart(document, false);
}

void RConsoleSession::SendStatement(RDocument& document)
{
    EditorView* view = document.synEditor();
    if (!hasConsole() || !view)
        return;
    // The parser gets a string_view into these bytes, so they are held in a variable that outlives
    // the call.
    const QByteArray text = viewBytes(*view);
    const auto block = statementBlockAt(findRStatements(std::string_view(text.constData(), std::size_t(text.size()))),
                                        caretLineNumber(*view));
    if (!block)
        return;
    // Sending an unfinished statement would leave R at its continuation prompt, taking the next
    // command as the rest of it.
    if (!block->complete) {
        report(QString::fromLatin1(IncompleteStatementMessage));
        return;
    }
    const Selection before = selectionOf(*view);
    stageBlock(linesText(*view, block->firstLine, block->lastLine));
    // The caret moves on only when the send was not given up, so a statement lost with the focus
    // can be sent again from the same place.
    if (pasteAndRun(*view, before, 200, 100))
        putCaretAtLineStart(*view, block->nextLine);
}

// For /home/me/proj/a.R this gives setwd("/home/me/proj"). A relative name is resolved against
// this program's working directory, not R's.
QString RConsoleSession::setwdCode(const QString& documentName)
{
    return QStringLiteral("setwd(") + rStringLiteral(QDir::fromNativeSeparators(QFileInfo(documentName).absolutePath()))
        + QLatin1Char(')');
}

void RConsoleSession::SetWorkingDirectory(RDocument& document)
{
    if (!hasConsole())
        return;
    SuspendCapsLock();
    typeExpression(setwdCode(document.DocumentName()));
}

void RConsoleSession::CurrentLineToTop(RDocument& document)
{
    if (EditorView* view = document.synEditor(); hasConsole() && view)
        caretLineToTop(*view);
}

// Controlling R.

void RConsoleSession::typeExpression(const QString& code)
{
    // Callers run SuspendCapsLock() first; the restore below is their other half and runs whether
    // or not the console could be focused.
    if (FocusConsole()) {
        typeLine(code);
    }
    RestoreCapsLock();
}

// The word is read and checked before the console is focused, and `code` turns it into R code: for
// x the three callers type x, names(x) and help("x").
void RConsoleSession::wordCommand(RDocument& document, QString (*code)(const QString&))
{
    if (!hasConsole())
        return;
    SuspendCapsLock();
    const QString word = SelectedWord(document);
    if (word.isEmpty()) {
        ShowMessageBox(QString::fromLatin1(NoValidWordMessage), MessageKind::Information);
        // typeExpression() is not reached on this path, so Caps Lock has to be put back here.
        RestoreCapsLock();
        return;
    }
    typeExpression(code(word));
}

void RConsoleSession::PrintVariableContent(RDocument& document)
{
    wordCommand(document, &printCode);
}

void RConsoleSession::ListVariableNames(RDocument& document)
{
    wordCommand(document, &namesCode);
}

void RConsoleSession::HelpSelectedWord(RDocument& document)
{
    wordCommand(document, &helpCode);
}

void RConsoleSession::ListAllObjects()
{
    if (!hasConsole())
        return;
    SuspendCapsLock();
    typeExpression(QStringLiteral("ls()"));
}

void RConsoleSession::RemoveAllObjects()
{
    if (!hasConsole())
        return;
    SuspendCapsLock();
    // With all=TRUE, ls() also lists names that start with a dot, so hidden objects go too; S-Plus
    // gets the plain call. Nothing is asked before the objects are removed.
    typeExpression(isSplus() ? QStringLiteral("rm(list=ls())") : QStringLiteral("rm(list=ls(all=TRUE))"));
}

void RConsoleSession::CloseAllGraphicDevices()
{
    if (!hasConsole())
        return;
    SuspendCapsLock();
    typeExpression(QStringLiteral("graphics.off()"));
}

void RConsoleSession::Help()
{
    if (!hasConsole())
        return;
    SuspendCapsLock();
    typeExpression(QStringLiteral("help.start(update = FALSE)"));
}

void RConsoleSession::ClearConsole()
{
    if (!hasConsole() || !FocusConsole())
        return;
    // The input line is emptied first, so that no half-typed code is left on the cleared screen.
    // Only control keys follow, so Caps Lock is not suspended.
    clearLine();
    if (m_tmux)
        m_tmux->sendKeys({QStringLiteral("C-l")});
    else
        sendKeys(QStringLiteral("^l"));
}

void RConsoleSession::Escape()
{
    if (!hasConsole() || !FocusConsole())
        return;
    clearLine();
    if (m_tmux) // the terminal's interrupt character, which R's pane turns into SIGINT
        m_tmux->sendKeys({QStringLiteral("C-c")});
    else
        sendKeys(QStringLiteral("{ESC}"));
}

// The interrupt comes first so that R is back at its prompt for the two calls, and the screen is
// cleared last so that their text goes too. Each step focuses the console anew, so a focus loss in
// one does not stop the next. For a window the pauses add up to 200 ms; under tmux they are
// skipped.
void RConsoleSession::ClearAll()
{
    Escape();
    pause(50);
    RemoveAllObjects();
    pause(50);
    CloseAllGraphicDevices();
    pause(100);
    ClearConsole();
}

} // namespace kest
