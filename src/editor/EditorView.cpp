// EditorView: byte-exact text, caret reporting, key table and shared options.
#include "editor/EditorView.h"

#include "base/AtomicFile.h"
#include "base/VirtualKeys.h"
#include "base/WinColor.h"
#include "commands/EditorCommands.h"
#include "editor/BracketMatch.h"
#include "editor/DocumentLoad.h"
#include "editor/EditorAccessibility.h"
#include "rlang/RLexer.h"
#include "rlang/RangeMarks.h"

#include <Qsci/qscicommandset.h>
#include <QAccessible>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

#include <utility>

namespace kest {
namespace {
// Not NumberMargin and MarkerMargin: inside the view those names are QsciScintilla's margin types.
constexpr int LineNumberMargin = 0;
constexpr int BookmarkMargin = 1;
constexpr int FirstBookmark = 0; // markers 0..9 are the ten bookmarks

int marginDigits(int lines)
{
    int digits = 1;
    while (lines >= 10) {
        lines /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

LineBreak lineBreakFor(bool hasCr, bool hasLf)
{
    if (hasCr && hasLf)
        return LineBreak::CrLf;
    return hasCr ? LineBreak::Cr : LineBreak::Lf;
}

LineBreak detectLineBreak(QByteArrayView bytes)
{
    return lineBreakFor(bytes.contains('\r'), bytes.contains('\n'));
}

EditorView::EditorView(QWidget* parent)
    : QsciScintilla(parent)
{
    installEditorAccessibility();
    setUtf8(true);
    // The view shows no annotations, and while they may show, the editing component visits every
    // line whenever it is given a document (some 30 ms for a million lines).
    setAnnotationDisplay(AnnotationHidden);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_LF);
    // Our own key table decides every command key; QScintilla only inserts typed text.
    standardCommands()->clearKeys();
    standardCommands()->clearAlternateKeys();
    setKeyBindings(EditorCommand::defaultBindings());

    setMarginType(LineNumberMargin, NumberMargin);
    setMarginWidth(LineNumberMargin, 0);
    setMarginType(BookmarkMargin, SymbolMargin);
    setMarginSensitivity(LineNumberMargin, true);
    setMarginSensitivity(BookmarkMargin, true);
    for (int n = 0; n < 10; ++n)
        markerDefine(QsciScintilla::Bookmark, FirstBookmark + n);
    setMarginMarkerMask(LineNumberMargin, 0);
    setMarginMarkerMask(BookmarkMargin, 0x3FF);
    editedMarks().hide();
    // The R lexer's marks outlive it in the text when the language changes; they are never drawn.
    RangeMarks(*this, RLexer::PendingIndicator).hide();

    m_symbolStyles = symbolStylesOf(nullptr);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &EditorView::onModified);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &EditorView::onUpdateUi);
    // QScintilla's own handler counts the caret's characters from the start of its line at every
    // move (seconds on a line of megabytes) for a signal and a bracket matching this view does
    // not use: the view reports the caret itself.
    disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)));
    connect(this, &QsciScintilla::linesChanged, this, &EditorView::updateGutter);
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &EditorView::showScrollHint);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [] { QToolTip::hideText(); });
    applyEditorSettings(EditorSettings{}, FontSettings{});
}

bool EditorView::loadFile(const QString& path, QString* error)
{
    std::unique_ptr<DocumentLoad> load = DocumentPreloads::take(path);
    if (!load) {
        load = std::make_unique<DocumentLoad>(path);
        load->run();
    }
    if (!load->succeeded()) {
        if (error)
            *error = load->error();
        return false; // the view still shows its old text
    }
    m_hasLongLine = load->sawLongLine();
    // Wrapping lays out a whole line at once: decided before the text shows, so a line of
    // megabytes is never wrapped.
    const WrapMode wrap = m_wrapWanted && !m_hasLongLine ? WrapWord : WrapNone;
    if (wrapMode() != wrap)
        setWrapMode(wrap);
    adoptDocument(load->takeDocument());
    ++m_changeCount;
    emit linesChanged();
    setLineBreak(lineBreakFor(load->sawCr(), load->sawLf()));
    setModifiedFlag(false);
    updateGutter();
    return true;
}

void EditorView::adoptDocument(void* document)
{
    // What Scintilla keeps with the document rather than the view goes over to the new one.
    const long codePage = SendScintilla(SCI_GETCODEPAGE);
    const long tabWidth = SendScintilla(SCI_GETTABWIDTH);
    const long indent = SendScintilla(SCI_GETINDENT);
    const long useTabs = SendScintilla(SCI_GETUSETABS);
    const long tabIndents = SendScintilla(SCI_GETTABINDENTS);
    const long backspaceUnindents = SendScintilla(SCI_GETBACKSPACEUNINDENTS);
    const long lineEnds = SendScintilla(SCI_GETLINEENDTYPESALLOWED);
    const long eolMode = SendScintilla(SCI_GETEOLMODE);
    const long readOnly = SendScintilla(SCI_GETREADONLY);
    // Every byte is in one class; the line-break class is fixed.
    char words[257] = {}, blanks[257] = {}, punctuation[257] = {};
    SendScintilla(SCI_GETWORDCHARS, 0UL, static_cast<void*>(words));
    SendScintilla(SCI_GETWHITESPACECHARS, 0UL, static_cast<void*>(blanks));
    SendScintilla(SCI_GETPUNCTUATIONCHARS, 0UL, static_cast<void*>(punctuation));

    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document); // the view's own reference keeps it

    SendScintilla(SCI_SETCODEPAGE, codePage);
    SendScintilla(SCI_SETLINEENDTYPESALLOWED, lineEnds);
    SendScintilla(SCI_SETTABWIDTH, tabWidth);
    SendScintilla(SCI_SETINDENT, indent);
    SendScintilla(SCI_SETUSETABS, useTabs);
    SendScintilla(SCI_SETTABINDENTS, tabIndents);
    SendScintilla(SCI_SETBACKSPACEUNINDENTS, backspaceUnindents);
    SendScintilla(SCI_SETEOLMODE, eolMode);
    SendScintilla(SCI_SETWORDCHARS, 0UL, static_cast<const char*>(words));
    SendScintilla(SCI_SETWHITESPACECHARS, 0UL, static_cast<const char*>(blanks));
    SendScintilla(SCI_SETPUNCTUATIONCHARS, 0UL, static_cast<const char*>(punctuation));
    // The lexer's language, keywords and properties are the document's too. Attaching the lexer
    // again would clear and colour the whole text; what is shown is coloured as it is painted.
    if (QsciLexer* current = lexer()) {
        if (current->lexer())
            SendScintilla(SCI_SETLEXERLANGUAGE, 0UL, current->lexer());
        else
            SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(current->lexerId()));
        SendScintilla(SCI_SETPROPERTY, "fold", "1");
        SendScintilla(SCI_SETPROPERTY, "fold.html", "1");
        constexpr int LastKeywordSet = 8; // Scintilla's KEYWORDSET_MAX
        for (int set = 0; set <= LastKeywordSet; ++set) {
            const char* keywords = current->keywords(set + 1);
            SendScintilla(SCI_SETKEYWORDS, static_cast<unsigned long>(set), keywords ? keywords : "");
        }
        current->refreshProperties();
    }
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0UL);
    forgetBrackets();
    m_sharers.removeAll(nullptr);
    for (const QPointer<EditorView>& sharer : std::as_const(m_sharers)) {
        sharer->SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
        sharer->takeWrapFrom(*this);
        sharer->forgetBrackets();
    }
}

void EditorView::shareDocumentOf(EditorView& primary)
{
    SendScintilla(SCI_SETDOCPOINTER, 0UL, primary.SendScintillaPtrResult(SCI_GETDOCPOINTER));
    primary.m_sharers.removeAll(nullptr);
    primary.m_sharers.append(this);
}

void EditorView::setBytes(QByteArrayView bytes)
{
    const bool readOnly = SendScintilla(SCI_GETREADONLY) != 0;
    SendScintilla(SCI_SETREADONLY, 0L);
    m_loading = true;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    if (!bytes.isEmpty())
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_GOTOPOS, 0);
    m_loading = false;
    SendScintilla(SCI_SETREADONLY, readOnly ? 1L : 0L);
    editedMarks().clearAll(); // nothing of the new text was typed
    setLineBreak(detectLineBreak(bytes));
    updateGutter();
}

QByteArray EditorView::bytes() const
{
    const long length = SendScintilla(SCI_GETTEXTLENGTH);
    const auto* data = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArray(data, length);
}

bool EditorView::saveFile(const QString& path, QString* error) const
{
    const long length = SendScintilla(SCI_GETTEXTLENGTH);
    const auto* data = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return writeFileSafely(path, QByteArray::fromRawData(data, length), error);
}

void EditorView::setLineBreak(LineBreak lineBreak)
{
    m_lineBreak = lineBreak;
    SendScintilla(SCI_SETEOLMODE, lineBreak == LineBreak::CrLf ? SC_EOL_CRLF : lineBreak == LineBreak::Cr ? SC_EOL_CR : SC_EOL_LF);
}

void EditorView::dragEnterEvent(QDragEnterEvent* e)
{
    if (isToolDrag(e)) {
        e->acceptProposedAction();
        return;
    }
    if (e->mimeData()->hasUrls()) {
        e->ignore();
        return;
    }
    if (!acceptsTextDrops()) {
        e->ignore();
        return;
    }
    QsciScintilla::dragEnterEvent(e);
}

void EditorView::dragMoveEvent(QDragMoveEvent* e)
{
    if (isToolDrag(e)) {
        e->acceptProposedAction();
        return;
    }
    if (!acceptsTextDrops()) {
        e->ignore();
        return;
    }
    QsciScintilla::dragMoveEvent(e);
}

void EditorView::dropEvent(QDropEvent* e)
{
    if (isToolDrag(e)) {
        e->acceptProposedAction();
        m_toolDropHandler();
        return;
    }
    if (!acceptsTextDrops()) {
        e->ignore();
        return;
    }
    runTypedEdit([&] { QsciScintilla::dropEvent(e); });
}

bool EditorView::isToolDrag(const QDropEvent* e) const
{
    if (!m_toolDropHandler)
        return false;
    // The project tree is a tree view, the file browser's file list a list view.
    QObject* source = e->source();
    return qobject_cast<QTreeView*>(source) || qobject_cast<QListView*>(source);
}

bool EditorView::focusNextPrevChild(bool next)
{
    // With want tabs Tab is text here, never focus navigation.
    return m_wantTabs ? false : QAbstractScrollArea::focusNextPrevChild(next);
}

void EditorView::setModifiedFlag(bool modified)
{
    m_modified = modified;
    if (!modified) // the text is as on disk: nothing of it was typed since
        editedMarks().clearAll();
}

void EditorView::keepColumnMark(long changedAt)
{
    // A change at or after the mark leaves the text before it, and so its column, as it was.
    const bool keep = m_columnMark.changeCount == m_changeCount && changedAt >= m_columnMark.pos;
    ++m_changeCount;
    if (keep)
        m_columnMark.changeCount = m_changeCount;
}

void EditorView::onModified(int position, int type, const char*, int length, int linesAdded, int, int, int, int, int)
{
    if (m_typedEditOpen && (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) {
        // Inside a typed edit only the announcement of a change arrives: count it now, so that
        // nothing cached for the old text is taken for the new one; report it at the end.
        keepColumnMark(position);
        m_typedChanges.push_back({position, (type & SC_MOD_BEFOREINSERT) ? length : 0, type});
        return;
    }
    if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
        return;
    keepColumnMark(position);
    if (m_loading)
        return;
    m_modified = true;
    markEditedLines(position, type, linesAdded);
    emit textEdited();
}

int EditorView::caretLine() const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, pos)) + 1;
}

int EditorView::caretColumn() const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    // Past the end of the line (virtual space) the column goes on counting.
    const long main = SendScintilla(SCI_GETMAINSELECTION);
    const long beyond = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, main);
    return static_cast<int>(columnAt(pos) + beyond) + 1;
}

long EditorView::columnAt(long pos) const
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const int tab = std::max(1, tabWidth());
    ColumnMark& mark = m_columnMark;
    const bool known = mark.line == line && mark.changeCount == m_changeCount && mark.tabWidth == tab;
    long column = -1;
    if (known && pos >= mark.pos) {
        // Characters count one each, a tab reaches the next tab stop, as the column walk counts.
        const QByteArray between = textRange(mark.pos, pos);
        column = mark.column;
        long segment = mark.pos;
        for (qsizetype at = 0;; ++at) {
            const qsizetype nextTab = between.indexOf('\t', at);
            const long segmentEnd = nextTab < 0 ? pos : mark.pos + long(nextTab);
            column += SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(segment), segmentEnd);
            if (nextTab < 0)
                break;
            column = (column / tab + 1) * tab;
            segment = segmentEnd + 1;
            at = nextTab;
        }
    } else if (known && !textRange(pos, mark.pos).contains('\t')) {
        column = mark.column - SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(pos), mark.pos);
    } else {
        column = SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(pos));
    }
    mark = {line, pos, column, tab, m_changeCount};
    return column;
}

int EditorView::lineCountForStatus() const
{
    // A final line break ends the last line; the empty line after it counts only while the
    // caret is on it.
    long lines = SendScintilla(SCI_GETLINECOUNT);
    if (lines > 1 && SendScintilla(SCI_POSITIONFROMLINE, lines - 1) == SendScintilla(SCI_GETTEXTLENGTH))
        --lines;
    return std::max({1, static_cast<int>(lines), caretLine()});
}

void EditorView::goToLineColumn(int line, int column)
{
    const int lines = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
    line = std::clamp(line, 1, std::max(1, lines));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line - 1);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line - 1);
    long pos = start;
    for (int c = 1; c < column && pos < end; ++c)
        pos = SendScintilla(SCI_POSITIONAFTER, pos);
    SendScintilla(SCI_GOTOPOS, std::min(pos, end));
    SendScintilla(SCI_CHOOSECARETX); // Up and Down go on from this column
}

bool EditorView::hasUndo() const
{
    return SendScintilla(SCI_CANUNDO) != 0;
}

void EditorView::clearUndoHistory()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void EditorView::setKeyBindings(const KeyBindingList& bindings)
{
    m_bindings = bindings;
    m_pendingKey = 0;
}

int EditorView::bindingFor(int vk, int shift, bool* pending)
{
    *pending = false;
    if (m_pendingKey) {
        const int firstKey = m_pendingKey, firstShift = m_pendingShift;
        m_pendingKey = 0;
        for (const KeyBinding& b : m_bindings)
            if (b.key == firstKey && b.shift == firstShift && b.key2 == vk && b.shift2 == shift)
                return b.command;
        return EditorCommand::None;
    }
    for (const KeyBinding& b : m_bindings) {
        if (b.key != vk || b.shift != shift)
            continue;
        if (b.key2 == 0)
            return b.command;
        m_pendingKey = vk;
        m_pendingShift = shift;
        *pending = true;
    }
    return EditorCommand::None;
}

bool EditorView::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Window shortcuts win over the view's key table, as menu commands should; only typed
        // text and the second key of a pending sequence stay with the view.
        auto* ke = static_cast<QKeyEvent*>(e);
        const auto mods = ke->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const bool typing = mods == Qt::NoModifier && !ke->text().isEmpty() && ke->text().at(0).isPrint();
        if (typing || m_pendingKey) {
            ke->accept();
            return true;
        }
        ke->ignore();
        return false;
    }
    return QsciScintilla::event(e);
}

void EditorView::keyPressEvent(QKeyEvent* e)
{
    const int vk = vkFromQtKey(e->key(), e->modifiers());
    const int shift = vkShiftFromQt(e->modifiers());
    if (vk == 0x10 || vk == 0x11 || vk == 0x12) { // a modifier alone
        QsciScintilla::keyPressEvent(e);
        return;
    }
    const bool tabKey = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (tabKey && !m_wantTabs && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QAbstractScrollArea::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        e->accept();
        return;
    }
    bool pending = false;
    const int command = vk ? bindingFor(vk, shift, &pending) : EditorCommand::None;
    if (pending) {
        e->accept();
        return;
    }
    // Without grouped undo every key is an undo step of its own; with it QScintilla joins a run
    // of typing (or of deleting) into one step.
    const bool ownUndoStep = !(m_options & EditorOption::GroupUndo);
    if (ownUndoStep)
        SendScintilla(SCI_BEGINUNDOACTION);
    if (command != EditorCommand::None) {
        if (m_commandWatcher)
            m_commandWatcher(command, true);
        runEditorCommand(command);
        if (m_commandWatcher)
            m_commandWatcher(command, false);
        e->accept();
    } else if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        e->ignore(); // Ctrl or Alt with a key the table does not bind does nothing in the text
    } else {
        runTypedEdit([&] { QsciScintilla::keyPressEvent(e); });
    }
    if (ownUndoStep)
        SendScintilla(SCI_ENDUNDOACTION);
}

void EditorView::inputMethodEvent(QInputMethodEvent* e)
{
    runTypedEdit([&] { QsciScintilla::inputMethodEvent(e); });
}

void EditorView::runTypedEdit(const std::function<void()>& edit)
{
    // Bulk edits mute everything already; a nested typed edit belongs to the open one.
    if (m_typedEditOpen || m_bulkDepth > 0 || QAccessible::isActive()) {
        edit();
        return;
    }
    const long mask = SendScintilla(SCI_GETMODEVENTMASK);
    const long lineCount = SendScintilla(SCI_GETLINECOUNT);
    m_typedEditOpen = true;
    m_typedChanges.clear();
    // Scintilla sends a change when any of its bits is in the mask, and the "performed by"
    // bits come with every insertion and deletion: keep only the announcements (and folding).
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | (mask & SC_MOD_CHANGEFOLD));
    edit();
    SendScintilla(SCI_SETMODEVENTMASK, mask);
    m_typedEditOpen = false;
    if (m_typedChanges.empty())
        return;
    const std::vector<TypedChange> changes = std::exchange(m_typedChanges, {});
    emit textChanged();
    if (SendScintilla(SCI_GETLINECOUNT) != lineCount)
        emit linesChanged();
    if (m_loading)
        return;
    m_modified = true;
    // The lines an insertion covers, counted now that it is in the text (a key's later changes
    // come after its earlier ones: auto-indent after a line break).
    const long textLength = SendScintilla(SCI_GETLENGTH);
    auto lineOf = [this](long pos) { return SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)); };
    for (const TypedChange& change : changes)
        markEditedLines(change.position, change.type,
                        int(lineOf(std::min(textLength, change.position + change.inserted)) - lineOf(change.position)));
    emit textEdited();
}

void EditorView::moveCaretToPageEdge(bool bottom, bool extend)
{
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long onScreen = SendScintilla(SCI_LINESONSCREEN);
    long displayLine = bottom ? first + std::max(0L, onScreen - 1) : first;
    const long docLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, displayLine);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long column = SendScintilla(SCI_GETCOLUMN, caret);
    const long target = SendScintilla(SCI_FINDCOLUMN, docLine, column);
    if (extend)
        SendScintilla(SCI_SETCURRENTPOS, target);
    else
        SendScintilla(SCI_SETEMPTYSELECTION, target);
    SendScintilla(SCI_CHOOSECARETX);
}

bool EditorView::runEditorCommand(int command)
{
    // The owner's commands make their own edits (some open dialogs); the view's are typed edits.
    if (m_commandHandler && m_commandHandler(command))
        return true;
    bool known = false;
    runTypedEdit([&] { known = runViewCommand(command); });
    return known;
}

bool EditorView::runViewCommand(int command)
{
    namespace C = EditorCommand;
    const bool enhancedHome = m_options & EditorOption::EnhanceHomeKey;
    auto send = [this](unsigned int msg) { SendScintilla(msg); return true; };
    switch (command) {
    case C::Left: return send(SCI_CHARLEFT);
    case C::Right: return send(SCI_CHARRIGHT);
    case C::Up: moveLine(false, false); return true;
    case C::Down: moveLine(true, false); return true;
    case C::WordLeft: return send(SCI_WORDLEFT);
    case C::WordRight: return send(SCI_WORDRIGHT);
    case C::LineStart: return send(enhancedHome ? SCI_VCHOME : SCI_HOME);
    case C::LineEnd: return send(SCI_LINEEND);
    case C::PageUp: movePage(false, false); return true;
    case C::PageDown: movePage(true, false); return true;
    case C::PageTop: moveCaretToPageEdge(false, false); return true;
    case C::PageBottom: moveCaretToPageEdge(true, false); return true;
    case C::EditorTop: return send(SCI_DOCUMENTSTART);
    case C::EditorBottom: return send(SCI_DOCUMENTEND);
    case C::Selection + C::Left: return send(SCI_CHARLEFTEXTEND);
    case C::Selection + C::Right: return send(SCI_CHARRIGHTEXTEND);
    case C::Selection + C::Up: moveLine(false, true); return true;
    case C::Selection + C::Down: moveLine(true, true); return true;
    case C::Selection + C::WordLeft: return send(SCI_WORDLEFTEXTEND);
    case C::Selection + C::WordRight: return send(SCI_WORDRIGHTEXTEND);
    case C::Selection + C::LineStart: return send(enhancedHome ? SCI_VCHOMEEXTEND : SCI_HOMEEXTEND);
    case C::Selection + C::LineEnd: return send(SCI_LINEENDEXTEND);
    case C::Selection + C::PageUp: movePage(false, true); return true;
    case C::Selection + C::PageDown: movePage(true, true); return true;
    case C::Selection + C::PageTop: moveCaretToPageEdge(false, true); return true;
    case C::Selection + C::PageBottom: moveCaretToPageEdge(true, true); return true;
    case C::Selection + C::EditorTop: return send(SCI_DOCUMENTSTARTEXTEND);
    case C::Selection + C::EditorBottom: return send(SCI_DOCUMENTENDEXTEND);
    case C::PageLeft: case C::Selection + C::PageLeft: SendScintilla(SCI_LINESCROLL, -40L, 0L); return true;
    case C::PageRight: case C::Selection + C::PageRight: SendScintilla(SCI_LINESCROLL, 40L, 0L); return true;
    case C::SelectAll: return send(SCI_SELECTALL);
    case C::Copy: return send(SCI_COPY);
    case C::ScrollUp: return send(SCI_LINESCROLLUP);
    case C::ScrollDown: return send(SCI_LINESCROLLDOWN);
    case C::ScrollLeft: SendScintilla(SCI_LINESCROLL, -1L, 0L); return true;
    case C::ScrollRight: SendScintilla(SCI_LINESCROLL, 1L, 0L); return true;
    case C::InsertMode: SendScintilla(SCI_SETOVERTYPE, 0L); updateCaretShape(); return true;
    case C::OverwriteMode: SendScintilla(SCI_SETOVERTYPE, 1L); updateCaretShape(); return true;
    case C::ToggleMode: SendScintilla(SCI_EDITTOGGLEOVERTYPE); updateCaretShape(); return true;
    case C::NormalSelect: setLineSelectionMode(false); return true;
    case C::ColumnSelect:
        setLineSelectionMode(false);
        SendScintilla(SCI_SETSELECTIONMODE, SC_SEL_RECTANGLE);
        return true;
    case C::LineSelect: setLineSelectionMode(true); return true;
    case C::MatchBracket: goToMatchingBracket(); return true;
    case C::DeleteLastChar: return send(SCI_DELETEBACK);
    case C::DeleteChar: return send(SCI_CLEAR);
    case C::DeleteWord: return send(SCI_DELWORDRIGHT);
    case C::DeleteLastWord: return send(SCI_DELWORDLEFT);
    case C::DeleteBOL: return send(SCI_DELLINELEFT);
    case C::DeleteEOL: return send(SCI_DELLINERIGHT);
    case C::DeleteLine: return send(SCI_LINEDELETE);
    case C::ClearAll: return send(SCI_CLEARALL);
    case C::LineBreak: return send(SCI_NEWLINE);
    case C::InsertLine: {
        const long caret = SendScintilla(SCI_GETCURRENTPOS);
        SendScintilla(SCI_NEWLINE);
        SendScintilla(SCI_GOTOPOS, caret);
        return true;
    }
    case C::Undo: return send(SCI_UNDO);
    case C::Redo: return send(SCI_REDO);
    case C::Cut: return send(SCI_CUT);
    case C::Paste: return send(SCI_PASTE);
    case C::Tab:
        if (!hasSelectionRange() && (m_options & EditorOption::SmartTabs) && smartTab())
            return true;
        return send(SCI_TAB);
    case C::BlockIndent: return send(SCI_TAB);
    case C::BlockUnindent: case C::ShiftTab: return send(SCI_BACKTAB);
    default: break;
    }
    const bool bookmarkCommand = (command >= C::GotoMarker0 && command <= C::GotoMarker0 + 9)
                                 || (command >= C::SetMarker0 && command <= C::SetMarker0 + 9);
    if (bookmarkCommand && !m_bookmarkKeys)
        return true; // the keys are switched off: they do nothing rather than type a digit
    if (command >= C::GotoMarker0 && command <= C::GotoMarker0 + 9) {
        const int marker = FirstBookmark + command - C::GotoMarker0;
        const long line = SendScintilla(SCI_MARKERNEXT, 0L, 1L << marker);
        if (line >= 0)
            SendScintilla(SCI_GOTOLINE, line);
        return true;
    }
    if (command >= C::SetMarker0 && command <= C::SetMarker0 + 9) {
        const int marker = FirstBookmark + command - C::SetMarker0;
        const long caretLineIndex = caretLine() - 1;
        const bool here = SendScintilla(SCI_MARKERGET, caretLineIndex) & (1 << marker);
        SendScintilla(SCI_MARKERDELETEALL, marker);
        if (!here)
            SendScintilla(SCI_MARKERADD, caretLineIndex, marker);
        return true;
    }
    return false;
}

void EditorView::updateGutter()
{
    const QFontMetrics metrics(m_marginFont);
    const int digits = m_gutterAutoSize ? std::max(m_gutterDigits, marginDigits(lines())) : m_gutterDigits;
    setMarginWidth(LineNumberMargin, m_gutterVisible && m_lineNumbers ? metrics.horizontalAdvance(QString(digits + 1, '0')) : 0);
    setMarginWidth(BookmarkMargin, m_gutterVisible ? (m_lineNumbers ? 12 : std::max(12, m_gutterWidth)) : 0);
}

void EditorView::updateCaretShape()
{
    const bool overwrite = SendScintilla(SCI_GETOVERTYPE) != 0;
    const int shape = overwrite ? m_overwriteCaret : m_insertCaret;
    // Line shapes draw as a line caret; half and full blocks as a block.
    SendScintilla(SCI_SETCARETSTYLE, shape >= 2 ? CARETSTYLE_BLOCK : CARETSTYLE_LINE);
}

void EditorView::applyEditorSettings(const EditorSettings& s, const FontSettings& font)
{
    m_options = s.Options;
    m_wantTabs = s.WantTabs;
    m_gutterVisible = s.GutterVisible;
    m_bookmarkKeys = s.BookmarkKeys;
    // Hidden glyphs keep the bookmarks: the keys still set and find them.
    setMarginMarkerMask(BookmarkMargin, s.BookmarksVisible ? 0x3FF : 0);
    m_gutterAutoSize = s.GutterAutoSize;
    m_gutterDigits = std::max(1, s.GutterDigitCount);
    m_gutterWidth = s.GutterWidth;
    m_insertCaret = s.InsertCaret;
    m_overwriteCaret = s.OverwriteCaret;

    m_font = QFont(font.name, font.size);
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    setFont(m_font);
    const QColor text = colorFromStored(font.color);
    m_textColor = text.isValid() ? text : QColor(Qt::black);
    setColor(m_textColor);

    QFont gutterFont(s.GutterFont, s.GutterFontSize);
    gutterFont.setStyleHint(QFont::TypeWriter);
    m_marginFont = gutterFont;
    setMarginsFont(gutterFont);
    const QColor gutter = colorFromStored(s.GutterColor);
    if (gutter.isValid())
        setMarginsBackgroundColor(gutter);
    const QColor gutterText = colorFromStored(s.GutterFontColor);
    if (gutterText.isValid())
        setMarginsForegroundColor(gutterText);

    const QColor edge = colorFromStored(s.RightEdgeColor);
    if (s.RightEdge > 0) {
        setEdgeMode(EdgeLine);
        setEdgeColumn(s.RightEdge);
        if (edge.isValid())
            setEdgeColor(edge);
    } else {
        setEdgeMode(EdgeNone);
    }
    const QColor selBack = colorFromStored(s.SelectedColorBackground);
    const QColor selFore = colorFromStored(s.SelectedColorForeground);
    if (selBack.isValid())
        setSelectionBackgroundColor(selBack);
    if (selFore.isValid())
        setSelectionForegroundColor(selFore);

    SendScintilla(SCI_SETEXTRAASCENT, static_cast<long>(s.ExtraLineSpacing / 2));
    SendScintilla(SCI_SETEXTRADESCENT, static_cast<long>(s.ExtraLineSpacing - s.ExtraLineSpacing / 2));
    setTabWidth(std::max(1, s.TabWidth));
    applyOptionBits();
    updateCaretShape();
    updateGutter();
    prepareBracketLook();
}

void EditorView::setShowLineNumbers(bool on)
{
    m_lineNumbers = on;
    updateGutter();
}

void EditorView::setShowSpecialChars(bool on)
{
    if (on)
        m_options |= EditorOption::ShowSpecialChars;
    else
        m_options &= ~EditorOption::ShowSpecialChars;
    setWhitespaceVisibility(on ? WsVisible : WsInvisible);
    setEolVisibility(on);
}

void EditorView::setWordWrapOn(bool on)
{
    // Wrapping lays out a whole line at once, which takes seconds for a line of megabytes.
    m_wrapWanted = on;
    setWrapMode(on && !m_hasLongLine ? WrapWord : WrapNone);
    if (on)
        m_options &= ~EditorOption::TrimTrailingSpaces;
    else
        m_options |= EditorOption::TrimTrailingSpaces;
}

void EditorView::takeWrapFrom(const EditorView& primary)
{
    m_wrapWanted = primary.m_wrapWanted;
    m_hasLongLine = primary.m_hasLongLine;
    setWrapMode(primary.wrapMode());
}

void EditorView::setActiveLineColor(const QColor& color)
{
    m_activeLineColor = color;
    setCaretLineVisible(color.isValid());
    if (color.isValid())
        setCaretLineBackgroundColor(color);
}

} // namespace kest
