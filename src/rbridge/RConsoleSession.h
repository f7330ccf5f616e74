// The send and control commands of the R menu as key scripts and clipboard pastes into the
// console the last detection found.
#pragma once

#include "platform/desktop.h"
#include "rbridge/ClipboardKeeper.h"
#include "rbridge/KeyScriptText.h"
#include "rbridge/TmuxConsole.h"

#include <QString>
#include <functional>

namespace kest {

class EditorView;
class RDocument;

// Every command first looks at the console handle and does nothing without one. A command
// types only into the console: when the console cannot be brought forward (it has gone since
// the last detection) nothing is typed, and Caps Lock and the clipboard are put back. Keys are
// played with SendKeys(script, true); the pauses run the event loop without user input, so the
// console can fetch the pasted text from this program meanwhile.
class RConsoleSession {
public:
    using Wait = std::function<void(int ms)>;

    // `wait` pauses between the steps (KeyPlayer::Wait when empty).
    explicit RConsoleSession(platform::Desktop& desktop, Wait wait = {});

    void setConsole(platform::WindowHandle handle, const QString& title);
    platform::WindowHandle RWindowHandle() const { return m_handle; }
    const QString& RWindowTitle() const { return m_title; }
    bool isCorvanta() const;
    bool isSplus() const;

    // Send to R. The text always comes from the document's primary view.
    void SendFile(RDocument& document);
    void SendSelection(RDocument& document);
    void SendAll(RDocument& document);
    void SendLine(RDocument& document);
    void SendLinesToEndPage(RDocument& document);
    void SendCursorToEndLine(RDocument& document);
    void SendCursorToBeginningLine(RDocument& document);
    // The whole top-level statement at the caret (or the next one below a blank or comment
    // line), as one block; the caret then goes to the next statement. An incomplete statement
    // is not sent: the report says so and the caret stays.
    void SendStatement(RDocument& document);
    // Types setwd("folder") for the folder of the document's file.
    void SetWorkingDirectory(RDocument& document);
    static QString setwdCode(const QString& documentName);
    // Scrolls the caret's line to the top of the primary view (while a console is found); sends nothing.
    void CurrentLineToTop(RDocument& document);

    // Controlling R.
    void PrintVariableContent(RDocument& document);
    void ListVariableNames(RDocument& document);
    void HelpSelectedWord(RDocument& document);
    void ListAllObjects();
    void RemoveAllObjects();
    void CloseAllGraphicDevices();
    void Help();
    void ClearConsole();
    void Escape();
    void ClearAll();

    // The shared steps.
    void SuspendCapsLock();
    void RestoreCapsLock();
    // Brings the console forward (Alt+W 1 and a pause for an MDI console); false when it could
    // not be activated, in which case nothing was typed.
    bool FocusConsole();
    QString SelectedWord(RDocument& document) const;

    // Where the commands send what the status bar should say.
    using Report = std::function<void(const QString&)>;
    void setReport(Report report) { m_report = std::move(report); }
    // True when the current command stopped typing because the console lost the focus.
    bool gaveUp() const { return m_givenUp; }

    ClipboardKeeper& clipboard() { return m_clipboard; }
    // How long a paste may wait, beyond its pause, for the console to fetch the pasted text
    // before Enter and the clipboard's restore follow (0, the default: not at all, for a
    // desktop whose consoles do not fetch from us).
    void setPasteFetchTimeout(int ms) { m_pasteFetchTimeoutMs = ms; }
    bool CapsLockWasOn = false;

    // The scripts of the word commands: the word is typed as the exact text it is (script
    // syntax characters escaped; tabs, which would ask R for completions, as blanks), and the
    // help topic as an R string.
    static QString printScript(const QString& word) { return keyScriptForText(printCode(word)); }
    static QString namesScript(const QString& word) { return keyScriptForText(namesCode(word)); }
    static QString helpScript(const QString& word) { return keyScriptForText(helpCode(word)); }
    // source("path") for a document name: the path as an R string, typed exactly.
    static QString sourceScript(const QString& documentName) { return keyScriptForText(sourceCode(documentName)); }
    // The same as the R code they type.
    static QString printCode(const QString& word);
    static QString namesCode(const QString& word);
    static QString helpCode(const QString& word);
    static QString sourceCode(const QString& documentName);

    // The tmux console to drive instead of a window (null: the window found by title). The
    // session types nothing and changes no focus then: text and keys go through tmux.
    void setTmux(const TmuxConsole* tmux) { m_tmux = tmux; }
    const TmuxConsole* tmux() const { return m_tmux; }
    bool hasConsole() const { return m_tmux || m_handle; }

private:
    enum class Paste { Selection, All, LineEnd, LineStart };
    // Plays a script into the console, first checking that the console still holds the focus:
    // when it does not (another window took it back), this and every later script of the
    // command are given up, and the report says so.
    void sendKeys(const QString& script);
    void report(const QString& text) const;
    // The block a paste command sends: on the clipboard for the key-typing kind (whose text is
    // kept to be put back), only in memory for tmux, which never touches the clipboard.
    void stageBlock(const QString& block);
    void restoreClipboard();
    // What the commands type, for either kind of console: Ctrl+U, and a line of R code after
    // it followed by Enter.
    void clearLine();
    void typeLine(const QString& code);
    // A block too long for the console's line: written to a file that R sources; true when the
    // block went (or could not go) that way, false when it can be pasted.
    bool sentAsFile(const QString& block);
    void pause(int ms);
    // Ctrl+V with the clipboard's text offered so that its fetch is seen; false when there was
    // no text to offer.
    bool pasteKey();
    // On a desktop whose consoles fetch the pasted text from us: waits until the console has.
    void waitForPasteFetch(bool offered);
    // Ctrl+V, then the pause, then the wait for the fetch.
    void paste(int pauseMs);
    // The common tail of the paste commands: focus, Ctrl+U, Ctrl+V, Enter, clipboard back, with
    // the command's pause before Enter or before the clipboard comes back. When the console
    // cannot be focused the view gets its selection of `before` back.
    struct Selection {
        long anchor = 0;
        long caret = 0;
    };
    enum class PauseAt { BeforeEnter, BeforeRestore };
    static Selection selectionOf(const EditorView& view);
    bool pasteAndRun(EditorView& view, Selection before, int corvantaPauseMs, int otherPauseMs,
                     PauseAt pauseAt = PauseAt::BeforeEnter);
    void sendCursorPart(RDocument& document, bool toEnd);
    void typeExpression(const QString& code);
    void wordCommand(RDocument& document, QString (*code)(const QString&));

    platform::Desktop& m_desktop;
    Wait m_wait;
    platform::WindowHandle m_handle = 0;
    QString m_title;
    ClipboardKeeper m_clipboard;
    int m_pasteFetchTimeoutMs = 0;
    Report m_report;
    QString m_block;
    const TmuxConsole* m_tmux = nullptr;
    bool m_givenUp = false;
};

inline constexpr const char* NoValidWordMessage = "No valid word selected from the file!";
inline constexpr const char* IncompleteStatementMessage = "Incomplete statement";
inline constexpr const char* FocusLostMessage = "The R console lost the keyboard focus: the send was given up";

} // namespace kest
