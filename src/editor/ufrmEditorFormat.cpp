// TfrmEditor: the Format menu — block indent and comments, letter case, date stamp, bracket
// matching and the selection mode.
#include "editor/ufrmEditor.h"

#include "base/AppSettings.h"
#include "base/MessageBox.h"
#include "commands/CommandRegistry.h"
#include "editor/DocumentHost.h"

#include <QAction>
#include <QDateTime>

namespace kest {

// Changes the active view's text for the block, letter-case and date commands, and switches the
// selection mode. Each command that edits first passes readOnlyGuard, which returns true on a
// writable document and otherwise shows a warning with the caller's text and returns false. Indent
// and comment edits run inside bulkEdit, whose callback reports whether anything changed;
// MarkModified follows the edit. Positions are byte offsets, so a range is decoded for the text
// functions and encoded again before it is written back.
bool TfrmEditor::readOnlyGuard(const QString& commandName)
{
    if (!m_view->isReadOnly())
        return true;
    ShowMessageBox(DocumentName + "\r\r" + "The file is set as read only." + "\r" + commandName, MessageKind::Warning);
    return false;
}

void TfrmEditor::IndentBlock(bool indent)
{
    if (!readOnlyGuard(indent ? "'Block/Indent' will not work!" : "'Block/Unindent' will not work!"))
        return;
    EditorView* view = activeView();
    // The callback has to tell bulkEdit whether text changed, so the view's change count is
    // compared before and after the shift.
    bulkEdit([view, indent] {
        const quint64 before = view->changeCount();
        view->shiftIndentation(indent);
        return view->changeCount() != before;
    });
    MarkModified();
}

void TfrmEditor::BlockComment()
{
    commentCommand(CommentKind::Comment, "'Block/Comment' will not work!");
}

// The two forms differ in scope: with firstOnly each line the selection touches is handled on its
// own, otherwise the selection is passed to uncommentAll as one text.
void TfrmEditor::BlockUncomment(bool firstOnly)
{
    if (firstOnly)
        commentCommand(CommentKind::UncommentFirst, "'Block/Uncomment first ocurrence' will not work!");
    else
        commentCommand(CommentKind::UncommentAll, "'Block/Uncomment all occurence' will not work!");
}

// Shared path of the three comment commands. Its early returns all come before the selection mode
// is switched, so a call that gives up has no mode to restore. The question about a missing symbol
// comes before the selection check and so appears even when nothing is selected.
void TfrmEditor::commentCommand(CommentKind kind, const QString& commandName)
{
    if (!readOnlyGuard(commandName))
        return;
    // Held by reference, so the read after the options dialog sees a symbol that was set there.
    const AppSettings& app = m_host.appSettings();
    if (app.StartComment.isEmpty()) {
        if (ShowMessageBox("The default comment/uncomment symbol is not defined.\rWould you like to set it now?",
                           MessageKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        QAction* options = m_host.commands().command("actShowAppOptions");
        if (options->isEnabled())
            options->trigger(); // modal: the symbols are read again below
    }
    const QString start = app.StartComment, end = app.EndComment;
    EditorView* view = activeView();
    if (!view->hasSelectionRange())
        return;
    // The start symbol can still be empty here, if the options command was disabled or nothing was
    // entered. Uncommenting then has nothing to look for and stops; commenting goes on with the
    // empty symbol.
    if ((kind == CommentKind::UncommentAll || kind == CommentKind::UncommentFirst) && start.isEmpty())
        return;

    const bool lineMode = view->lineSelectionMode();
    view->setLineSelectionMode(false); // a line selection counts as its characters
    const int caretLine = view->caretLine();
    const long topLine = view->firstVisibleLine();
    const long selStart = view->selectionStart(), selEnd = view->selectionEnd();

    auto transform = [&] {
        bool changed = false;
        // Groups the replacements of all lines into one undo step.
        view->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
        if (kind == CommentKind::UncommentFirst) {
            // Whole lines from the selection's first to its last, the last one even when the
            // selection only reaches its start.
            const long first = view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(selStart));
            const long last = view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(selEnd));
            for (long line = first; line <= last; ++line) {
                // Looked up afresh for each line, because earlier replacements move the later
                // ones: taking 2 bytes out of the first line starts the next one 2 bytes sooner.
                // Line numbers hold, since the range ends before the line break.
                const long lineStart = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
                const long lineEnd = view->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
                const QByteArray before = view->textRange(lineStart, lineEnd);
                const QByteArray after = encodeText(uncommentFirst(decodeBytes(before), start, end));
                if (after != before) {
                    view->replaceRange(lineStart, lineEnd, after);
                    changed = true;
                }
            }
        } else {
            // The selection is replaced in one piece and reported as changed without a comparison,
            // unlike the line-by-line branch above.
            const QString text = decodeBytes(view->textRange(selStart, selEnd));
            const QString result = kind == CommentKind::Comment ? commentText(text, start, end) : uncommentAll(text, start, end);
            view->replaceRange(selStart, selEnd, encodeText(result));
            changed = true;
        }
        view->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
        return changed;
    };
    bulkEdit(transform);
    MarkModified();

    // The edit moves caret and view, so both are put back: the caret to column 1 of its old line,
    // then the scroll position, which moving the caret could disturb. The user's selection mode
    // returns last.
    view->goToLineColumn(caretLine, 1);
    view->setFirstVisibleLine(topLine);
    view->setLineSelectionMode(lineMode);
}

void TfrmEditor::ChangeWordCase(CaseChange change)
{
    // Indexed by the numeric value of the enum, so the order must follow CaseChange, and a value
    // added there needs an entry here.
    static const char* const names[] = {"'Word/Uppercase' will not work!", "'Word/Lowercase' will not work!",
                                        "'Word/Invert case' will not work!", "'Word/Title case' will not work!"};
    if (!readOnlyGuard(names[static_cast<int>(change)]))
        return;
    EditorView* view = activeView();
    const long caret = view->caretPosition();
    const auto [start, end] = view->wordRangeAt(caret);
    // An empty range means there is no word at the caret, and the text stays as it is.
    if (start < end) {
        const QByteArray changed = encodeText(changeCase(decodeBytes(view->textRange(start, end)), change));
        view->replaceRange(start, end, changed);
        // The caret keeps its place in the word (a word may change its length, as "ß" does).
        view->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(std::min<long>(caret, start + changed.size())));
    }
    MarkModified();
}

void TfrmEditor::ChangeSelectionCase(CaseChange change)
{
    static const char* const names[] = {"'Selection/Uppercase' will not work!", "'Selection/Lowercase' will not work!",
                                        "'Selection/Invert case' will not work!", "'Selection/Title case' will not work!"};
    if (!readOnlyGuard(names[static_cast<int>(change)]))
        return;
    EditorView* view = activeView();
    // Anchor and caret are read separately to remember which way the selection was made. With
    // anchor 20 and caret 12, a result one byte longer is selected again from 21 back to 12, so
    // the caret stays at the front.
    const long anchor = view->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = view->caretPosition();
    const long start = std::min(anchor, caret), end = std::max(anchor, caret);
    if (start < end) {
        const QByteArray changed = encodeText(changeCase(decodeBytes(view->textRange(start, end)), change));
        view->replaceRange(start, end, changed);
        const long newEnd = start + changed.size();
        view->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor <= caret ? start : newEnd),
                            anchor <= caret ? newEnd : start);
    }
    MarkModified();
}

void TfrmEditor::DateStamp()
{
    if (!readOnlyGuard("'Date / Time stamp' will not work!"))
        return;
    activeView()->replaceSelection(dateTimeStamp(QDateTime::currentDateTime()).toUtf8());
    MarkModified();
}

// Both panes of a split window get the same mode, and the two menu checks are kept opposite. The
// text is not touched, so there is no read-only guard; the key commands handled in runViewCommand
// come through here too.
void TfrmEditor::SetSelectionMode(bool lines)
{
    m_view->setLineSelectionMode(lines);
    if (m_view2)
        m_view2->setLineSelectionMode(lines);
    setCommandChecked("actLineSelect", lines);
    setCommandChecked("actNormalSelect", !lines);
}

void TfrmEditor::MatchBracket()
{
    activeView()->goToMatchingBracket();
}

} // namespace kest
