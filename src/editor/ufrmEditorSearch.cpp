// TfrmEditor: find, replace and go to — the dialogs, the search state and the runs on a view.
#include "editor/ufrmEditor.h"

#include "base/MessageBox.h"
#include "base/SearchSettings.h"
#include "commands/CommandRegistry.h"
#include "editor/DocumentHost.h"
#include "editor/DocumentSearch.h"
#include "editor/ReplacementBatch.h"
#include "editor/TextSearch.h"
#include "editor/ufrmConfirmReplace.h"
#include "editor/ufrmGotoBox.h"
#include "editor/ufrmReplaceText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace kest {

// Finds and replaces text in the active view, keeping the search state in the window's fields
// between runs. A command either repeats the last SearchText or opens the dialog through
// ShowSearchDialog, which stores the accepted choices, starts the run and then shares the options
// with the host. DoSearchReplace works out the scope and the starting point, and either selects
// one match or hands over to replaceRun, which asks confirmReplacement about occurrences until
// told to replace all. Matches are byte positions in the document, not character counts.
void TfrmEditor::Find()
{
    BackwardsRequested = false;
    ShowSearchDialog(false);
}

// Goes forward whatever SearchBackwards says, since the direction is passed as an argument. The
// dialog opens only while there is no search text to repeat.
void TfrmEditor::FindAgain()
{
    BackwardsRequested = false;
    if (!SearchText.isEmpty())
        DoSearchReplace(false, false);
    else
        ShowSearchDialog(false);
}

// BackwardsRequested matters only to ShowSearchDialog, which presets the direction from it; a
// repeat gets its direction from the argument.
void TfrmEditor::FindBackwards()
{
    BackwardsRequested = true;
    if (!SearchText.isEmpty())
        DoSearchReplace(false, true);
    else
        ShowSearchDialog(false);
}

void TfrmEditor::Replace()
{
    if (m_view->isReadOnly()) {
        ShowMessageBox(DocumentName + "\r\r" + "The file is set as read only." + "\r" + "Search/Replace will not work!",
                       MessageKind::Warning);
        return;
    }
    ShowSearchDialog(true);
    setCommandEnabled("FileSaveCmd", true);
    m_host.commands().command("tbSave")->setEnabled(true);
    UpdateCaption();
}

// There is no read-only check here because replaceRun tests the view itself before it writes.
void TfrmEditor::SearchAndReplace()
{
    if (!SearchText.isEmpty())
        DoSearchReplace(true, false);
    else
        ShowSearchDialog(true);
}

void TfrmEditor::GotoLine()
{
    TfrmGotoBox dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    EditorView* view = activeView();
    // goToLineColumn counts lines and columns from 1, as the gutter click shows by adding 1 to
    // Scintilla's line number.
    view->goToLineColumn(dialog.line(), 1);
    view->setFocus();
}

// Loads the fields into the dialog and writes them back only when it is accepted, so cancelling
// keeps the previous search text, options and histories.
void TfrmEditor::ShowSearchDialog(bool replace)
{
    // The replace dialog derives from the find dialog, so one pointer serves both. replaceDialog
    // stays null for a plain find and guards the steps that only a replace needs.
    std::unique_ptr<TfrmSearchText> dialog =
        replace ? std::make_unique<TfrmReplaceText>(this) : std::make_unique<TfrmSearchText>(this);
    auto* replaceDialog = replace ? static_cast<TfrmReplaceText*>(dialog.get()) : nullptr;
    dialog->setBackward(SearchBackwards || BackwardsRequested);
    dialog->setCaseSensitive(SearchCaseSensitive);
    dialog->setFromCaret(SearchFromCaret);
    dialog->setSelectedOnly(SearchSelectionOnly);
    dialog->setRegularExpression(SearchRegex);

    // The search box starts from the caret (SearchTextAtCaret is set every time): a selection
    // within one line, else the word there, else nothing.
    SearchTextAtCaret = true;
    QString text = SearchText;
    if (SearchTextAtCaret) {
        EditorView* view = activeView();
        const long start = view->selectionStart(), end = view->selectionEnd();
        auto lineOf = [view](long pos) {
            return view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
        };
        if (start != end && lineOf(start) == lineOf(end)) {
            text = decodeBytes(view->textRange(start, end));
        } else {
            const auto [wordStart, wordEnd] = view->wordRangeAt(view->caretPosition());
            text = decodeBytes(view->textRange(wordStart, wordEnd));
        }
    }
    dialog->setSearchHistory(m_host.searchTextHistory());
    dialog->setSearchText(text);
    if (replaceDialog) {
        replaceDialog->setReplaceHistory(ReplaceHistory);
        replaceDialog->setReplaceText(ReplaceText);
    }
    dialog->setWholeWords(SearchWholeWords);
    if (dialog->exec() != QDialog::Accepted)
        return;

    // Find backwards shows the dialog set to Backward without making that the window's
    // direction; its run still goes the way the dialog says.
    const bool backwards = dialog->backward();
    if (!BackwardsRequested)
        SearchBackwards = backwards;
    SearchCaseSensitive = dialog->caseSensitive();
    SearchFromCaret = dialog->fromCaret();
    SearchSelectionOnly = dialog->selectedOnly();
    SearchWholeWords = dialog->wholeWords();
    SearchRegex = dialog->regularExpression();
    SearchText = dialog->searchText();
    m_host.setSearchTextHistory(dialog->searchHistory());
    if (replaceDialog) {
        ReplaceText = replaceDialog->replaceText();
        ReplaceHistory = replaceDialog->replaceHistory();
    }
    dialog.reset();

    // The "from caret" choice applies to this run only. Afterwards the flag is set to true, so
    // that Find Again goes on from the match; otherwise a whole-text search would start at the
    // edge and find the same occurrence again.
    NextSearchFromCaret = SearchFromCaret;
    if (!SearchText.isEmpty()) {
        DoSearchReplace(replace, backwards);
        NextSearchFromCaret = true;
    }
    // Starts from a copy of the host's settings, so any member not set below keeps its value. This
    // is reached even when the search text is empty.
    SearchSettings shared = m_host.searchSettings();
    shared.SearchBackwards = SearchBackwards;
    shared.SearchCaseSensitive = SearchCaseSensitive;
    shared.SearchFromCaret = SearchFromCaret;
    shared.SearchSelectionOnly = SearchSelectionOnly;
    shared.SearchTextAtCaret = SearchTextAtCaret;
    shared.SearchWholeWords = SearchWholeWords;
    shared.SearchRegex = SearchRegex;
    m_host.setSearchOptions(shared);
}

namespace {
// The view's bytes as a search needs them, read in place: a find leaves the text as it is, so
// the pieces stay valid for the search's life.
DocumentSearch::ByteSource viewBytes(EditorView* view)
{
    return [view](qsizetype start, qsizetype length) {
        const auto* data = reinterpret_cast<const char*>(view->SendScintilla(
            QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(length)));
        // fromRawData copies nothing: the array points into Scintilla's own buffer and is good
        // only until the text changes. For that reason replaceRun searches a copy of its own
        // instead.
        return QByteArray::fromRawData(data, length);
    };
}
} // namespace

// Returns 1 for a successful find, the number of occurrences met for a replace run, and 0 when
// nothing was found or the pattern is invalid. The direction comes from the argument, not from
// SearchBackwards.
int TfrmEditor::DoSearchReplace(bool replace, bool backwards)
{
    EditorView* view = activeView();
    const TextSearch engine(SearchText, SearchOptions{SearchCaseSensitive, SearchWholeWords, SearchRegex});
    if (!engine.isValid()) {
        if (!engine.errorString().isEmpty())
            ShowMessageBox(engine.errorString(), MessageKind::Error);
        return 0;
    }
    const long selStart = view->selectionStart(), selEnd = view->selectionEnd();

    // The scope: the selection when asked for and there is one, else the whole text; the start:
    // the scope's edge for a whole-text search, else the caret side of the selection.
    qsizetype begin = 0, end = view->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH);
    const bool inSelection = SearchSelectionOnly && selStart != selEnd;
    if (inSelection) {
        begin = selStart;
        end = selEnd;
    }
    // Starting beyond the current selection keeps a repeat from finding the same match: with 10 to
    // 14 selected, a forward search starts at 14 and a backward one at 10.
    qsizetype from;
    if (!NextSearchFromCaret || inSelection)
        from = backwards ? end : begin;
    else
        from = std::clamp<qsizetype>(backwards ? selStart : selEnd, begin, end);

    int found = 0;
    if (replace) {
        found = replaceRun(view, engine, begin, end, from, backwards);
    } else {
        DocumentSearch search(engine, view->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH), viewBytes(view));
        const ByteMatch match = backwards ? search.findBackward(begin, from) : search.findForward(from, end);
        if (match.found()) {
            found = 1;
            view->selectRange(backwards ? match.end() : match.start, backwards ? match.start : match.end());
        }
    }
    if (found == 0) {
        QApplication::beep();
        ShowMessageBox("Text not found", MessageKind::Information);
        // Collapses the selection to the side a search from the caret started at, so that
        // repeating it starts from the same place.
        const long at = backwards ? selStart : selEnd;
        view->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(at));
    }
    // confirmReplacement creates the box on first need and reuses it during a run. It is dropped
    // here and the pointer cleared, so the next run makes a new one; after a plain find the
    // pointer is null and the delete does nothing.
    delete m_confirm;
    m_confirm = nullptr;
    return found;
}

namespace {
// The bytes that replace an occurrence. Group references take the original bytes, so bytes that
// are no UTF-8 stay as they were.
QByteArray replacementBytes(const TextSearch& engine, const QByteArray& original, const ByteMatch& match,
                            const QString& replaceText, const QByteArray& plainReplacement)
{
    // Without group references the replacement is the same for every occurrence, so the bytes
    // encoded once by the caller are used.
    if (!engine.usesGroups())
        return plainReplacement;
    QByteArray replacement;
    expandReplacement(
        replaceText, match.groups.size(), [&](QStringView part) { replacement += encodeText(part); },
        [&](qsizetype n) {
            // Group spans are offsets into the whole original text, not into the match. A group
            // that took no part, such as one side of "(a)|(b)", has a negative start and adds
            // nothing.
            const ByteSpan span = match.groups[n];
            if (span.start >= 0)
                replacement += original.mid(span.start, span.length);
        });
    return replacement;
}
} // namespace

// Returns how many occurrences were met, including skipped ones and the one at which the user
// cancelled. Since the search reads only the original bytes, inserted text is never searched:
// replacing "a" with "aa" comes to an end.
int TfrmEditor::replaceRun(EditorView* view, const TextSearch& engine, qsizetype begin, qsizetype end,
                           qsizetype from, bool backwards)
{
    // Occurrences are found in the text as it was (its bytes, not a decoded copy); a forward run
    // shifts the later ones by what the replacements before them added. The run is one undo step.
    const QByteArray original = view->bytes();
    DocumentSearch search(engine, original.size(), [&original](qsizetype start, qsizetype length) {
        return QByteArray::fromRawData(original.constData() + start, length);
    });
    // With equal search and replacement text, each occurrence is skipped without a question; the
    // run just counts them and moves the caret.
    const bool sameText = SearchText == ReplaceText;
    const QByteArray plainReplacement = encodeText(ReplaceText);
    const bool writable = !view->isReadOnly();
    int found = 0;
    long lastPos = -1;
    auto run = [&] {
        long delta = 0;
        bool all = false, replaced = false;
        // A backward run changes only text after the occurrences still to come, so its
        // positions need no shift.
        ReplacementBatch batch(original, backwards);
        auto apply = [&](const std::optional<ReplacementBatch::Edit>& edit) {
            if (!edit)
                return;
            // Edits carry positions in the original text, and delta turns them into positions in
            // the view. Replacing "foo" with "quux" at 10 and 20, the first edit covers 10 to 13
            // and raises delta to 1, so the second covers 21 to 24.
            view->replaceRange(edit->start + delta, edit->end + delta, edit->bytes);
            replaced = true;
            // Worked out before delta grows, because this edit's own start is shifted only by the
            // edits before it.
            lastPos = edit->start + delta + edit->caret;
            if (!backwards)
                delta += edit->bytes.size() - (edit->end - edit->start);
        };
        view->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
        for (qsizetype at = from;;) {
            const ByteMatch match = backwards ? search.findBackward(begin, at, true) : search.findForward(at, end, true);
            if (!match.found())
                break;
            ++found;
            int answer = sameText ? TfrmConfirmReplace::Skip : TfrmConfirmReplace::Replace;
            if (!sameText && !all && writable) {
                // Edits still held by the batch must reach the view before the question: the user
                // then sees the current text, and delta is right for placing the selection.
                apply(batch.take());
                const long start = match.start + delta;
                view->selectRange(start, start + match.length);
                answer = confirmReplacement(view, start);
            }
            // Leaves only the loop: replacements already accepted stay, and the closing steps
            // below still run.
            if (answer == TfrmConfirmReplace::Cancel)
                break;
            // Once set, it stays set for the run, so later occurrences are replaced without a
            // question.
            all = all || answer == TfrmConfirmReplace::ReplaceAll;
            if (answer != TfrmConfirmReplace::Skip && writable) {
                apply(batch.add(match.start, match.end(), replacementBytes(engine, original, match, ReplaceText, plainReplacement)));
            } else {
                // The flush has to come first, as it may change delta, which the next line adds,
                // and set lastPos, which the next line then overrides.
                apply(batch.take());
                lastPos = (backwards ? match.start : match.end()) + delta;
            }
            // An occurrence of no length (such as "^") must not be found again.
            at = backwards ? (match.length > 0 ? match.start : search.previousCharacter(match.start))
                           : (match.length > 0 ? match.end() : search.nextCharacter(match.end()));
            // Stepping over an empty match can lead out of the scope, and the run ends there.
            if (at < begin || at > end)
                break;
        }
        // Writes what the batch still holds, also after a cancel. It must stay ahead of the end of
        // the undo action to belong to the same undo step.
        apply(batch.take());
        view->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
        return replaced;
    };
    // bulkEdit calls run before it returns, so the locals captured by reference are still alive,
    // and lastPos is final when the caret is moved below.
    bulkEdit(run);
    if (lastPos >= 0)
        view->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(lastPos));
    return found;
}

int TfrmEditor::confirmReplacement(EditorView* view, long start)
{
    if (!m_confirm)
        m_confirm = new TfrmConfirmReplace(this);
    m_confirm->setSearchText(SearchText);
    // The size depends on the search text just set and is needed by placement, so it is settled
    // first.
    m_confirm->adjustSize();
    const auto x = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, start));
    const auto y = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
    const auto lineHeight = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    // Scintilla gives the point relative to the text area. It is mapped to the screen, as the
    // window rectangle is, so that placement compares like with like.
    const QPoint occurrence = view->viewport()->mapToGlobal(QPoint(x, y));
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    m_confirm->move(TfrmConfirmReplace::placement(m_confirm->size(), occurrence, occurrence.y(),
                                                  occurrence.y() + lineHeight, window));
    return m_confirm->exec();
}

} // namespace kest
