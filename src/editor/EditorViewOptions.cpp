// EditorView: the editing option bits. QScintilla carries most of them; trimming of edited
// lines, smart tabs, page and line moves, the scroll hint and the mouse options are ours.
#include "editor/EditorView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace kest {
namespace {
// Without the automatic scroll width the text scrolls this many characters to the right.
constexpr long MaxScrollColumns = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The display column where the next word of `line` starts at or after `column`: the run of
// non-blanks under the column is skipped, then the blanks after it. -1 when the line ends first.
int nextWordColumn(QByteArrayView line, int column, int tabWidth)
{
    int at = 0;
    qsizetype i = 0;
    auto advance = [&] {
        const char c = line[i++];
        if (c == '\t')
            at = (at / tabWidth + 1) * tabWidth;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // UTF-8 continuation bytes take no column
            ++at;
        while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80)
            ++i;
    };
    while (i < line.size() && at < column)
        advance();
    while (i < line.size() && !isBlank(line[i]))
        advance();
    while (i < line.size() && isBlank(line[i]))
        advance();
    return i < line.size() ? at : -1;
}

// Blanks that fill the display columns [from, to): spaces only, or tabs as far as they reach.
QByteArray blanksBetween(int from, int to, int tabWidth, bool useTabs)
{
    QByteArray blanks;
    int at = from;
    if (useTabs) {
        for (int stop = (at / tabWidth + 1) * tabWidth; stop <= to; stop += tabWidth) {
            blanks += '\t';
            at = stop;
        }
    }
    blanks += QByteArray(to - at, ' ');
    return blanks;
}
} // namespace

void EditorView::applyOptionBits()
{
    namespace O = EditorOption;
    const int o = m_options;
    setIndentationsUseTabs(!(o & O::TabsToSpaces));
    setAutoIndent(o & O::AutoIndent);
    setBackspaceUnindents(o & O::SmartTabDelete);
    SendScintilla(SCI_SETENDATLASTLINE, (o & O::ScrollPastEof) ? 0L : 1L);
    // Past the end of a line the caret may go (and typing there fills the gap with blanks).
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_RECTANGULARSELECTION | ((o & O::ScrollPastEol) ? SCVS_USERACCESSIBLE : 0));
    SendScintilla(SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_ALT);
    if (o & O::AutoSizeMaxScrollWidth) {
        SendScintilla(SCI_SETSCROLLWIDTH, 1L); // grows with the longest line drawn
        SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    } else {
        SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 0L);
        const long charWidth = SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, "0");
        SendScintilla(SCI_SETSCROLLWIDTH, MaxScrollColumns * std::max(1L, charWidth));
    }
    const Qt::ScrollBarPolicy bars = (o & O::HideShowScrollbars) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setVerticalScrollBarPolicy(bars);
    setHorizontalScrollBarPolicy(bars);
    setShowSpecialChars(o & O::ShowSpecialChars);
}

void EditorView::markEditedLines(int position, int type, int linesAdded)
{
    // Undo and redo give back text as it was; only what is typed gets trimmed.
    if (type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO))
        return;
    const long first = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long last = first + std::max(0, linesAdded);
    const long from = SendScintilla(SCI_POSITIONFROMLINE, first);
    const long to = afterLine(last);
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, eventMask & ~long(SC_MOD_CHANGEINDICATOR));
    editedMarks().set(from, to, true);
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
}

long EditorView::afterLine(long line) const
{
    const long next = SendScintilla(SCI_POSITIONFROMLINE, line + 1);
    return next < 0 ? SendScintilla(SCI_GETLENGTH) : next;
}

long EditorView::nextEditedLine(long line) const
{
    const long from = SendScintilla(SCI_POSITIONFROMLINE, line);
    if (from < 0)
        return -1;
    const long marked = editedMarks().firstMarked(from, SendScintilla(SCI_GETLENGTH));
    return marked < 0 ? -1 : SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(marked));
}

bool EditorView::trimLine(long line)
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long keep = end;
    while (keep > start && isBlank(static_cast<char>(SendScintilla(SCI_GETCHARAT, keep - 1))))
        --keep;
    if (keep == end)
        return false;
    replaceRange(keep, end, QByteArray());
    return true;
}

void EditorView::trimMarkedLines(long except)
{
    // One edit and one undo step, however many lines a paste left to trim.
    bool changed = false;
    beginBulkEdit();
    SendScintilla(SCI_BEGINUNDOACTION);
    for (long line = nextEditedLine(0); line >= 0; line = nextEditedLine(line + 1)) {
        if (line == except)
            continue;
        changed = trimLine(line) || changed;
        editedMarks().set(SendScintilla(SCI_POSITIONFROMLINE, line), afterLine(line), false);
    }
    SendScintilla(SCI_ENDUNDOACTION);
    endBulkEdit(changed);
}

void EditorView::trimEditedLines()
{
    if ((m_options & EditorOption::TrimTrailingSpaces) && !isReadOnly())
        trimMarkedLines(-1);
}

void EditorView::onCaretLineMaybeLeft()
{
    const long line = caretLine() - 1;
    if (line == m_caretLineSeen)
        return;
    m_caretLineSeen = line;
    if (!(m_options & EditorOption::TrimTrailingSpaces) || m_trimQueued || isReadOnly())
        return;
    if (nextEditedLine(0) < 0)
        return;
    // Not while QScintilla reports the move: the text changes once it is done.
    m_trimQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_trimQueued = false;
        if ((m_options & EditorOption::TrimTrailingSpaces) && !isReadOnly())
            trimMarkedLines(caretLine() - 1);
    }, Qt::QueuedConnection);
}

bool EditorView::smartTab()
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const int column = caretColumn() - 1;
    const int width = std::max(1, tabWidth());
    for (long above = line - 1; above >= 0; --above) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, above);
        const QByteArray text = textRange(start, SendScintilla(SCI_GETLINEENDPOSITION, above));
        if (text.trimmed().isEmpty())
            continue; // the nearest line above with text decides
        const int target = nextWordColumn(text, column, width);
        if (target <= column)
            return false;
        // In virtual space the caret sits at the line's end: fill from the real end.
        const int from = static_cast<int>(SendScintilla(SCI_GETCOLUMN, caret));
        const QByteArray blanks = blanksBetween(from, target, width, indentationsUseTabs());
        replaceRange(caret, caret, blanks);
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret + blanks.size()));
        SendScintilla(SCI_CHOOSECARETX);
        return true;
    }
    return false;
}

void EditorView::moveLine(bool down, bool extend)
{
    SendScintilla(down ? (extend ? SCI_LINEDOWNEXTEND : SCI_LINEDOWN) : (extend ? SCI_LINEUPEXTEND : SCI_LINEUP));
    if (!(m_options & EditorOption::KeepCaretX))
        SendScintilla(SCI_CHOOSECARETX); // a short line on the way sets the column for the next
}

void EditorView::movePage(bool down, bool extend)
{
    long lines = SendScintilla(SCI_LINESONSCREEN);
    if (m_options & EditorOption::HalfPageScroll)
        lines /= 2;
    if (m_options & EditorOption::ScrollByOneLess)
        --lines;
    lines = std::max(1L, lines);
    // The text scrolls by the page and the caret keeps its place on the screen.
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    for (long n = 0; n < lines; ++n)
        moveLine(down, extend);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, std::max(0L, first + (down ? lines : -lines)));
}

void EditorView::showScrollHint(int firstLine)
{
    if (!(m_options & EditorOption::ShowScrollHint))
        return;
    const QString text = tr("Top line: %1").arg(firstLine + 1);
    const int textWidth = QFontMetrics(QToolTip::font()).horizontalAdvance(text) + 16;
    // Beside the mouse, or at the top of the view next to the scroll bar.
    const QPoint at = (m_options & EditorOption::ScrollHintFollows)
                    ? QCursor::pos() - QPoint(textWidth, 0)
                    : verticalScrollBar()->mapToGlobal(QPoint(-textWidth, 0));
    QToolTip::showText(at, text, this);
}

void EditorView::mousePressEvent(QMouseEvent* e)
{
    namespace O = EditorOption;
    const QPoint at = e->position().toPoint();
    const long charAt = SendScintilla(SCI_CHARPOSITIONFROMPOINTCLOSE, at.x(), static_cast<long>(at.y()));
    const bool inSelection = hasSelectionRange() && charAt >= selectionStart() && charAt < selectionEnd();
    if (e->button() == Qt::RightButton && (m_options & O::RightMouseMovesCursor) && !inSelection) {
        const long pos = SendScintilla(SCI_POSITIONFROMPOINT, at.x(), static_cast<long>(at.y()));
        SendScintilla(SCI_SETEMPTYSELECTION, pos);
        SendScintilla(SCI_CHOOSECARETX);
    }
    if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier) && inSelection
        && !(m_options & O::DragDropEditing)) {
        // No text drag: a press in the selection starts a new selection there.
        SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_POSITIONFROMPOINT, at.x(), static_cast<long>(at.y())));
    }
    // QScintilla starts a column selection on Ctrl+Alt: Alt alone does with the option, and
    // without it Alt does nothing to the selection.
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) {
        const Qt::KeyboardModifiers asWanted =
            (m_options & O::AltSetsColumnMode) ? mods | Qt::ControlModifier : mods & ~Qt::AltModifier;
        QMouseEvent press(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                          asWanted, e->pointingDevice());
        QsciScintilla::mousePressEvent(&press);
        e->setAccepted(press.isAccepted());
        return;
    }
    if (e->button() == Qt::MiddleButton) // pastes the X selection
        runTypedEdit([&] { QsciScintilla::mousePressEvent(e); });
    else
        QsciScintilla::mousePressEvent(e);
}

} // namespace kest
