// EditorView: byte ranges, words, scrolling and the line selection mode.
#include "editor/EditorView.h"

namespace kest {

// Wraps Scintilla's messages for byte positions, selections and scrolling, and builds three larger
// jobs on them: shifting indentation, bulk edits and the line selection mode. Positions are byte
// offsets in the document, not character counts. A bulk edit silences Scintilla's notifications
// between beginBulkEdit and endBulkEdit, which must come in pairs, and then reports the whole
// change once. onUpdateUi keeps the line selection mode alive and passes caret moves on.
long EditorView::caretPosition() const
{
    return SendScintilla(SCI_GETCURRENTPOS);
}

long EditorView::selectionStart() const
{
    return SendScintilla(SCI_GETSELECTIONSTART);
}

long EditorView::selectionEnd() const
{
    return SendScintilla(SCI_GETSELECTIONEND);
}

// Out-of-range arguments are clamped, not refused: with a length of 30, the range 50 to 10 becomes
// 30 to 30 and gives an empty array. The bytes are copied because Scintilla's pointer holds only
// until the next change to the document.
QByteArray EditorView::textRange(long start, long end) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    start = std::clamp(start, 0L, length);
    end = std::clamp(end, start, length);
    if (start == end)
        return QByteArray();
    const auto* data = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return QByteArray(data, end - start);
}

// Goes through Scintilla's target, so the selection is not used to mark the range. Equal ends
// insert, and empty bytes delete. The length is passed along, so the bytes need no terminator.
void EditorView::replaceRange(long start, long end, const QByteArray& bytes)
{
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

void EditorView::selectRange(long anchor, long caret)
{
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    SendScintilla(SCI_SCROLLCARET);
}

void EditorView::replaceSelection(const QByteArray& bytes)
{
    const QByteArray text = bytes + '\0';
    SendScintilla(SCI_REPLACESEL, 0UL, text.constData());
}

// The 1 makes Scintilla count word characters only, so a position that touches no word gives an
// empty range.
std::pair<long, long> EditorView::wordRangeAt(long pos) const
{
    const long start = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1L);
    const long end = SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1L);
    return {start, std::max(start, end)};
}

long EditorView::firstVisibleLine() const
{
    return SendScintilla(SCI_GETFIRSTVISIBLELINE);
}

void EditorView::setFirstVisibleLine(long line)
{
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, line)));
}

// Works on whole lines from anchor to caret, then puts both back on the text they stood at,
// keeping the direction of the selection.
void EditorView::shiftIndentation(bool in)
{
    auto lineOf = [this](long pos) { return SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)); };
    auto lineStart = [this](long line) { return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)); };
    const long anchor = SendScintilla(SCI_GETANCHOR), caret = caretPosition();
    const long start = std::min(anchor, caret), end = std::max(anchor, caret);
    const long first = lineOf(start);
    long last = lineOf(end);
    // A selection that ends at the very start of a line holds nothing of that line, so it is not
    // shifted.
    if (last > first && end == lineStart(last))
        --last;
    // An indent of 0 means in Scintilla that the tab width counts.
    long step = SendScintilla(SCI_GETINDENT);
    if (step <= 0)
        step = SendScintilla(SCI_GETTABWIDTH);

    // Anchor and caret as (line, offset in the line), so they follow the text of their line.
    struct Spot { long line, offset, indentBefore; };
    auto spotOf = [&](long pos) {
        const long line = lineOf(pos);
        return Spot{line, pos - lineStart(line), SendScintilla(SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(line)) - lineStart(line)};
    };
    // Taken before the edit, since the old offsets cannot be worked out once the lines have moved.
    const Spot spots[2] = {spotOf(anchor), spotOf(caret)};

    beginBulkEdit();
    bool changed = false;
    SendScintilla(SCI_BEGINUNDOACTION);
    for (long line = first; line <= last; ++line) {
        if (SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)) == lineStart(line))
            continue; // empty lines stay empty
        const long indent = SendScintilla(SCI_GETLINEINDENTATION, static_cast<unsigned long>(line));
        const long wanted = in ? indent + step : std::max(0L, indent - step);
        if (wanted != indent) {
            SendScintilla(SCI_SETLINEINDENTATION, static_cast<unsigned long>(line), wanted);
            changed = true;
        }
    }
    SendScintilla(SCI_ENDUNDOACTION);
    endBulkEdit(changed);

    long moved[2];
    for (int i = 0; i < 2; ++i) {
        const Spot& spot = spots[i];
        const long begin = lineStart(spot.line);
        const long indentAfter = SendScintilla(SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(spot.line)) - begin;
        // The offset moves by as many bytes as the indentation grew or shrank: offset 6 behind 4
        // blanks that become 8 gives 6 + 8 - 4 = 10. Offset 1 in 2 blanks that vanish gives -1,
        // held at 0. An offset of 0 stays at the line start, so a selection of whole lines still
        // covers them.
        moved[i] = spot.offset == 0 ? begin : begin + std::max(0L, spot.offset + indentAfter - spot.indentBefore);
    }
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(moved[0]), moved[1]);
}

// Calls may nest: the outermost one saves the event mask, and inner ones only count. Saving it
// again inside would store the silenced mask 0.
void EditorView::beginBulkEdit()
{
    if (m_bulkDepth++ > 0)
        return;
    m_bulkMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
}

void EditorView::endBulkEdit(bool changed)
{
    // A change made at an inner level is remembered until the outermost call reports it.
    m_bulkChanged = m_bulkChanged || changed;
    if (--m_bulkDepth > 0)
        return;
    changed = m_bulkChanged;
    m_bulkChanged = false;
    // The mask is back before the signals go out, so edits made by their receivers are notified as
    // usual.
    SendScintilla(SCI_SETMODEVENTMASK, m_bulkMask);
    if (!changed)
        return;
    ++m_changeCount;
    emit textChanged();
    emit linesChanged();
    // While loading, the text counts as changed but not as edited by the user, so the modified
    // flag stays as it is.
    if (m_loading)
        return;
    m_modified = true;
    emit textEdited();
}

namespace {
// Sets Scintilla's selection type without its "caret moves extend the selection" side effect
// (each SCI_SETSELECTIONMODE toggles that flag; a second call with the same mode clears it).
void setSelectionType(QsciScintilla& view, int mode)
{
    view.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, static_cast<unsigned long>(mode));
    if (view.SendScintilla(QsciScintillaBase::SCI_GETMOVEEXTENDSSELECTION))
        view.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, static_cast<unsigned long>(mode));
}
} // namespace

// Switching on widens an existing selection at once. Switching off resets only a line selection; a
// rectangular one is left alone.
void EditorView::setLineSelectionMode(bool on)
{
    m_lineSelect = on;
    if (on)
        keepLineSelection();
    else if (SendScintilla(SCI_GETSELECTIONMODE) == SC_SEL_LINES)
        setSelectionType(*this, SC_SEL_STREAM);
}

void EditorView::keepLineSelection()
{
    // Scintilla falls back to a character selection on every caret move that selects (and on
    // clicks); a selection made in line mode is widened to its lines again.
    if (hasSelectionRange() && SendScintilla(SCI_GETSELECTIONMODE) != SC_SEL_LINES)
        setSelectionType(*this, SC_SEL_LINES);
}

void EditorView::onUpdateUi(int updated)
{
    // The selection is widened first, so the bracket highlight and the receivers of caretMoved see
    // the final one.
    if (m_lineSelect && (updated & SC_UPDATE_SELECTION))
        keepLineSelection();
    if (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT)) {
        updateBracketHighlight();
        onCaretLineMaybeLeft();
    }
    emit caretMoved();
}

} // namespace kest
