// RLexer: bulk styling through the tokenizer, and the attribute set turned into editor styles.
#include "rlang/RLexer.h"
#include "rlang/RangeMarks.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>

#include <algorithm>

namespace kest {

namespace {

constexpr long ChunkSize = 64 * 1024;
// Lines longer than this are styled in pieces (see styleText).
constexpr long LongLine = 4 * ChunkSize;
// How far past a token's last byte the scan may look to tell the token's kind.
constexpr long Lookahead = 4;

// pos if it starts a line, else the start of the next line (or the document's end).
long lineStartAtOrAfter(const QsciScintilla* editor, long pos, long length)
{
    if (pos >= length)
        return length;
    const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
    if (editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line) == pos)
        return pos;
    const long next = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
    return next < 0 || next > length ? length : next;
}

// The start of the line a screenful (at least 50 lines) below the last line the editor shows.
long endOfView(const QsciScintilla* editor, long length)
{
    const long firstShown = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = std::max(50L, editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    const long lastLine = editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstShown + 2 * shown);
    const long next = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1);
    return next < 0 || next > length ? length : next;
}

RangeMarks pendingMarks(const QsciScintilla& editor)
{
    return RangeMarks(editor, RLexer::PendingIndicator);
}

} // namespace

RLexer::RLexer(std::shared_ptr<RAttributeSet> attributes, QObject* parent)
    : QsciLexerCustom(parent), m_attributes(std::move(attributes))
{
    if (!m_attributes)
        m_attributes = std::make_shared<RAttributeSet>();
    connect(m_attributes.get(), &RAttributeSet::changed, this, [this] { applyStyles(); });
}

RAttribute RLexer::attributeOfStyle(int style)
{
    if (style < 0 || style >= RTokenKindCount)
        return RAttribute::None;
    return attributeOfKind(static_cast<RTokenKind>(style));
}

const char* RLexer::language() const { return TSynRSyn::LanguageName.data(); }

QString RLexer::description(int style) const { return RAttributeSet::name(attributeOfStyle(style)); }

const char* RLexer::wordCharacters() const { return TSynRSyn::WordCharacters.data(); }

int RLexer::defaultStyle() const { return static_cast<int>(RTokenKind::Space); }

int RLexer::braceStyle() const { return static_cast<int>(RTokenKind::Symbol); }

QColor RLexer::color(int style) const
{
    const QColor own = m_attributes->foreground(attributeOfStyle(style));
    return own.isValid() ? own : QsciLexerCustom::color(style);
}

QColor RLexer::paper(int style) const
{
    const QColor own = m_attributes->background(attributeOfStyle(style));
    return own.isValid() ? own : QsciLexerCustom::paper(style);
}

QFont RLexer::font(int style) const
{
    QFont font = QsciLexerCustom::font(style);
    const RAttribute attribute = attributeOfStyle(style);
    if (attribute != RAttribute::None) {
        const int bits = m_attributes->value(attribute).style;
        font.setBold(bits & RBold);
        font.setItalic(bits & RItalic);
        font.setUnderline(bits & RUnderline);
        font.setStrikeOut(bits & RStrikeOut);
    }
    return font;
}

void RLexer::setColor(const QColor& color, int style)
{
    QsciLexerCustom::setColor(color, style);
    applyStyles(style);
}

void RLexer::setPaper(const QColor& color, int style)
{
    QsciLexerCustom::setPaper(color, style);
    applyStyles(style);
}

void RLexer::setFont(const QFont& font, int style)
{
    QsciLexerCustom::setFont(font, style);
    applyStyles(style);
}

void RLexer::applyStyles(int style)
{
    // The base class announces the colour it stored; an attribute's own colour must win on screen.
    const int first = style < 0 ? 0 : style;
    const int last = style < 0 ? RTokenKindCount - 1 : style;
    for (int s = first; s <= last; ++s) {
        if (attributeOfStyle(s) == RAttribute::None)
            continue;
        emit colorChanged(color(s), s);
        emit paperChanged(paper(s), s);
        emit fontChanged(font(s), s);
    }
}

void RLexer::setEditor(QsciScintilla* editor)
{
    disconnect(m_textChanged);
    if (QsciScintilla* old = this->editor())
        old->viewport()->removeEventFilter(this);
    QsciLexerCustom::setEditor(editor);
    // A change of the text brings its own request, so a limit set for attaching must not outlive it.
    if (editor) {
        m_textChanged = connect(editor, &QsciScintilla::textChanged, this, [this] { m_toViewOnly = false; });
        pendingMarks(*editor).hide();
        editor->viewport()->installEventFilter(this);
    }
}

bool RLexer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && editor() && watched == editor()->viewport())
        prepareShownLines();
    return QsciLexerCustom::eventFilter(watched, event);
}

void RLexer::prepareShownLines()
{
    const QsciScintilla* editor = this->editor();
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long firstShown = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = std::max(1L, editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    const long firstLine = editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstShown);
    const long lastLine = editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstShown + shown);
    const long from = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine);
    const long next = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1);
    // The paint colours the rest itself, without a second paint.
    readyShownStyles(from, next < 0 || next > length ? length : next);
}

void RLexer::prepareStyles(long from, long to)
{
    QsciScintilla* editor = this->editor();
    if (!editor)
        return;
    const long styled = readyShownStyles(from, to);
    to = std::min(to, editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    if (styled < to)
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(styled), to);
}

void RLexer::styleFully(long from, long to)
{
    QsciScintilla* editor = this->editor();
    if (!editor || to <= from)
        return;
    m_styleAll = true;
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(from), to);
    m_styleAll = false;
}

void colourFully(QsciScintilla& view, long from, long to)
{
    if (auto* r = qobject_cast<RLexer*>(view.lexer()))
        r->styleFully(from, to);
    else if (view.lexer())
        view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(from), to);
}

long RLexer::readyShownStyles(long from, long to)
{
    QsciScintilla* editor = this->editor();
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);
    from = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                 editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, from));
    long styled = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    const long styledLine = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                  editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, styled));
    if (from - styledLine > FarAhead) {
        pendingMarks(*editor).set(styledLine, from, true);
        startStyling(from);
        styled = from;
    }
    if (pendingMarks(*editor).firstMarked(from, std::min(to, styled)) >= 0) {
        const long done = stylePending(editor, from, std::min(to, styled));
        // What lies between stays as it was: styled or pending.
        styled = std::max(styled, done);
        startStyling(styled);
    }
    releaseBuffers();
    return styled;
}

long RLexer::stylePending(QsciScintilla* editor, long from, long to)
{
    const RangeMarks pending = pendingMarks(*editor);
    long pos = from, done = from;
    while (pos < to) {
        const long runEnd = pending.runEnd(pos);
        if (runEnd <= pos)
            break;
        if (!pending.markedAt(pos)) {
            pos = runEnd;
            continue;
        }
        // Whole lines: an edit may have left a mark starting mid-line.
        const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                     editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const long stop = lineStartAtOrAfter(editor, std::min(runEnd, to), length);
        startStyling(lineStart);
        done = styleLines(editor, lineStart, stop, std::min(runEnd, to));
        pending.set(lineStart, done, false);
        pos = std::max(done, pos + 1);
    }
    return done;
}

void RLexer::styleText(int start, int end)
{
    QsciScintilla* editor = this->editor();
    if (!editor || end <= start)
        return;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (m_toViewOnly) {
        m_toViewOnly = false;
        end = int(std::min<long>(end, endOfView(editor, length)));
        if (end <= start)
            return;
    }
    const long stop = lineStartAtOrAfter(editor, std::min<long>(end, length), length);
    // The editor asks from the start of the line; on a long line edited far from there the
    // styles before the edit still hold, and the scan resumes shortly before it.
    const long styled = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    long pos = styled - start > LongLine ? resumePoint(editor, start, styled) : start;
    startStyling(pos);
    if (!m_styleAll) {
        // The editor wants the styles of the last line it asks for; a long run of lines between
        // the first one (where an edit left off, styled as ever) and the last waits until shown.
        const long lastLine = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                    editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(end) - 1));
        const long wholeLines = lineStartAtOrAfter(editor, pos + 1, length);
        if (lastLine - wholeLines > FarAhead) {
            pos = styleLines(editor, pos, wholeLines, wholeLines);
            pendingMarks(*editor).set(pos, lastLine, true);
            pos = lastLine;
            startStyling(pos);
        }
    }
    const long done = styleLines(editor, pos, stop, end);
    const RangeMarks pending = pendingMarks(*editor);
    if (pending.firstMarked(pos, done) >= 0)
        pending.set(pos, done, false);
    releaseBuffers();
}

long RLexer::styleLines(QsciScintilla* editor, long pos, long stop, long end)
{
    while (pos < stop) {
        long chunkEnd = stop - pos <= ChunkSize ? stop : lineStartAtOrAfter(editor, pos + ChunkSize, stop);
        if (chunkEnd - pos > LongLine) {
            // Inside a long line: pieces that end where the scan may resume, and once the piece
            // has passed end the rest of the line waits until it is asked for.
            pos = styleLongLinePiece(editor, pos, chunkEnd);
            if (pos >= end)
                break;
            continue;
        }
        styleRange(editor, pos, chunkEnd);
        pos = chunkEnd;
    }
    return pos;
}

void RLexer::releaseBuffers()
{
    if (m_text.size() > 4 * static_cast<std::size_t>(ChunkSize)) {
        m_text = {};
        m_kinds = {};
    }
}

void RLexer::scanRange(QsciScintilla* editor, long from, long to)
{
    const std::size_t size = static_cast<std::size_t>(to - from);
    if (m_text.size() < size + 1) {
        m_text.resize(size + 1);
        m_kinds.resize(size);
    }
    editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, m_text.data());
    TSynRSyn::kindsOfText(m_text.data(), size, m_kinds.data());
}

void RLexer::styleRange(QsciScintilla* editor, long from, long to)
{
    scanRange(editor, from, to);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(to - from),
                          reinterpret_cast<const char*>(m_kinds.data()));
}

long RLexer::styleLongLinePiece(QsciScintilla* editor, long from, long lineEnd)
{
    // The piece ends before the last byte the scan may resume at; a piece without one (a long
    // string or comment) doubles until it has one or reaches the end of the line.
    for (long size = ChunkSize;; size *= 2) {
        const long to = std::min(lineEnd, from + size);
        scanRange(editor, from, to);
        long cut = to;
        if (to < lineEnd) {
            cut = -1;
            // The bytes just before the end may still belong to a token the scan has not finished.
            for (long i = to - from - Lookahead; i > 0; --i) {
                if (TSynRSyn::startsTokenAlone(static_cast<unsigned char>(m_text[std::size_t(i)]),
                                               static_cast<RTokenKind>(m_kinds[std::size_t(i)]))) {
                    cut = from + i;
                    break;
                }
            }
            if (cut < 0)
                continue;
        }
        editor->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(cut - from),
                              reinterpret_cast<const char*>(m_kinds.data()));
        return cut;
    }
}

long RLexer::resumePoint(const QsciScintilla* editor, long lineStart, long styled)
{
    // The last byte before the unstyled text that a scan starts afresh at, by its stored style;
    // the line's start when none is near.
    const long from = std::max(lineStart, styled - LongLine);
    const auto* text = reinterpret_cast<const unsigned char*>(editor->SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), styled - from));
    for (long pos = styled - 1; pos > from; --pos) {
        const unsigned char c = text[pos - from];
        if (TSynRSyn::startsTokenAlone(c, RTokenKind::Space) || TSynRSyn::startsTokenAlone(c, RTokenKind::Symbol)) {
            const auto style = static_cast<RTokenKind>(
                editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)) & 0xFF);
            if (TSynRSyn::startsTokenAlone(c, style))
                return pos;
        }
    }
    return lineStart;
}

} // namespace kest
