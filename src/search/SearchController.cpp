// SearchController: the search command, the results window and the line filter.
#include "search/SearchController.h"

#include "base/KestSettings.h"
#include "base/MessageBox.h"
#include "commands/EditorCommands.h"
#include "editor/EditorView.h"
#include "editor/TextSearch.h"
#include "editor/Utf8Text.h"
#include "editor/ufrmEditor.h"
#include "search/LineFilter.h"
#include "search/ufrmSearchInFiles.h"
#include "search/ufrmSearchResults.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>

#include <Qsci/qsciscintilla.h>

namespace kest {

namespace {

// The text a search starts from: the selection when it lies within one line, else the word at
// the caret.
QString textAtCaret(EditorView* view)
{
    const long start = view->selectionStart(), end = view->selectionEnd();
    auto lineOf = [view](long pos) {
        return view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    };
    // A selection that takes in its line break ends on the next line, so it fails this test and
    // the word at the caret is used.
    if (start != end && lineOf(start) == lineOf(end))
        return decodeBytes(view->textRange(start, end));
    const auto [wordStart, wordEnd] = view->wordRangeAt(view->caretPosition());
    return decodeBytes(view->textRange(wordStart, wordEnd));
}

// The pair \r\n stands first in the pattern so that it counts as one break: "a\r\nb\rc" gives a, b
// and c. A break at the end yields a last empty line, and an empty text yields one empty line.
QStringList linesOf(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

} // namespace

SearchController::SearchController(SearchHost& host, QMainWindow* frame)
    : QObject(frame)
    , m_host(host)
    , m_panel(SearchResultsPanel::install(frame))
{
}

// The override cursor applies to the whole application, so a controller destroyed during a search
// has to take its own off.
SearchController::~SearchController()
{
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

// The three match options come from this object and last for the session; the rest comes from the
// settings. An empty mask history is not passed on, which leaves the dialog's own masks, and
// without an active document the search text is not set.
void SearchController::prepareDialog(TfrmSearchInFiles& dialog) const
{
    const KestSettings& s = m_host.settings();
    dialog.setSearchHistory(s.SearchTextHistory);
    dialog.setRegularExpression(m_regularExpression);
    dialog.setWholeWords(m_wholeWords);
    dialog.setCaseSensitive(m_caseSensitive);
    dialog.setOpenDocuments(s.search.SearchOpenFiles);
    dialog.setSubfolders(s.search.SearchInSub);
    dialog.setFolderSearch(s.search.SearchDirectory);
    dialog.setFolderHistory(s.SearchDirHistory);
    if (!s.SearchFileMaskHistory.isEmpty())
        dialog.setMaskHistory(s.SearchFileMaskHistory);
    dialog.setFolder(QString());
    if (TfrmEditor* active = m_host.activeDocument())
        dialog.setSearchText(textAtCaret(active->synEditor()));
}

void SearchController::searchInFiles()
{
    TfrmSearchInFiles dialog(m_host.dialogParent());
    prepareDialog(dialog);
    // With a hook the dialog is not executed. The hook fills it, and when it returns true the
    // comma expression calls accept() and yields true, so both ways end in an accepted dialog.
    const bool accepted = m_dialogHook ? m_dialogHook(dialog) && (dialog.accept(), true)
                                       : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    runFromDialog(dialog);
}

void SearchController::runFromDialog(TfrmSearchInFiles& dialog)
{
    // The window is created on the first search and reused, so its callbacks and the connection to
    // finish are set up just once.
    if (!m_results) {
        m_results = new TfrmSearchResults(m_panel);
        m_results->onOpenMatch = [this](const QString& path, int line) { openMatch(path, line); };
        m_results->onAfterDoubleClick = [this] {
            // Extends the selection from the caret to the line's end; openMatch puts the caret at
            // column 1, so the whole line becomes selected.
            if (TfrmEditor* active = m_host.activeDocument())
                active->synEditor()->runEditorCommand(EditorCommand::Selection + EditorCommand::LineEnd);
        };
        connect(m_results, &TfrmSearchResults::searchFinished, this, &SearchController::finish);
    }
    // An earlier search is cancelled before the new request is built and started in the same
    // window.
    m_results->cancelSearch();
    m_results->dock();

    KestSettings& s = m_host.settings();
    SearchRequest request;
    request.options.text = dialog.searchText();
    // The chained assignments store each choice twice: in the request for this search, and in a
    // member or the settings for the next dialog.
    request.options.regularExpression = m_regularExpression = dialog.regularExpression();
    request.options.wholeWords = m_wholeWords = dialog.wholeWords();
    request.options.caseSensitive = m_caseSensitive = dialog.caseSensitive();
    request.openDocuments = s.search.SearchOpenFiles = dialog.openDocuments();
    request.folderSearch = s.search.SearchDirectory = dialog.folderSearch();
    request.subfolders = s.search.SearchInSub = dialog.subfolders();
    s.SearchDirHistory = dialog.folderHistory();
    s.SearchFileMaskHistory = dialog.maskHistory();
    s.SearchTextHistory = historyEntries(dialog.searchHistory());
    request.folder = dialog.folder();
    request.mask = dialog.mask();
    request.threads = 0;
    if (request.openDocuments) {
        // The request receives decoded copies of the texts, so edits made after this point do not
        // affect the search.
        for (TfrmEditor* document : m_host.documentsByActivation())
            // Shown as the folder phase shows a file: a malformed byte as the replacement character.
            request.documents += {CaptionKey(document->windowTitle()), QString::fromUtf8(document->synEditor()->bytes())};
    }

    // Override cursors are stacked, so the flag allows one push at a time, matching the single
    // restore in finish. The cursor is set before runSearch so that a search ending within that
    // call still finds it to restore.
    if (!m_busyCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busyCursor = true;
    }
    m_results->runSearch(std::move(request));
    m_results->synSearchResults()->setFocus();
}

void SearchController::finish(const SearchOutcome& outcome)
{
    // The cursor is restored before an error is shown, so the message does not appear under the
    // busy cursor. The test also makes a repeated call harmless to the cursor stack.
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    if (m_results && m_results->isVisible())
        m_results->synSearchResults()->setFocus();
    if (!outcome.error.isEmpty())
        ShowMessageBox(outcome.error, MessageKind::Error);
    emit searchFinished();
}

void SearchController::openMatch(const QString& path, int line)
{
    // The open documents' report names them by caption: an untitled one (or a path with "&")
    // is found by that name first.
    for (TfrmEditor* document : m_host.documentsByActivation()) {
        // A titled document whose name equals its caption key is left to openFileAtLine, since its
        // path is usable as it stands.
        if (CaptionKey(document->DocumentName) == path && (document->isUntitled() || document->DocumentName != path)) {
            m_host.showDocument(document);
            // A line of 0 or less brings the document to the front without moving the caret.
            if (line > 0)
                document->synEditor()->goToLineColumn(line, 1);
            return;
        }
    }
    m_host.openFileAtLine(path, line);
}

void SearchController::runLineFilter(QLineEdit* filterBox)
{
    TfrmEditor* source = m_host.activeDocument();
    if (!source) {
        ShowMessageBox(QStringLiteral("No archive is opened!"), MessageKind::Information);
        filterBox->clear();
        return;
    }
    const QString filter = filterBox->text();
    if (filter.isEmpty()) {
        ShowMessageBox(QStringLiteral("You need to define a RegEx filter before running it!"), MessageKind::Information);
        return;
    }
    // The lines are read before newDocument, which changes the active document.
    const QStringList lines = linesOf(decodeBytes(source->synEditor()->bytes()));
    m_host.newDocument();
    TfrmEditor* target = m_host.activeDocument();
    // If no new document became active, going on would overwrite the source text with the filter's
    // result.
    if (!target || target == source)
        return;
    const LineFilterResult result = filterLines(filter, lines);
    if (!result.error.isEmpty()) {
        ShowMessageBox(result.error, MessageKind::Error);
        return;
    }
    // The result is joined with \n whatever breaks the source used: matching lines x and y from
    // "x\r\ny" become "x\ny". When nothing matched, the text written is the notice that
    // filterLines returns as its one line.
    target->synEditor()->setBytes(encodeText(result.lines.join(QLatin1Char('\n'))));
}

} // namespace kest
