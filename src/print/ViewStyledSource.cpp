// ViewStyledSource: reads bytes and style numbers straight from the view's buffer, line by line.
#include "print/ViewStyledSource.h"

#include "editor/EditorView.h"
#include "rlang/RLexer.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace kest {
namespace {

// Presents a range of an editor view as styled lines. The constructor puts the range in order, has
// it styled, turns it into a span of lines and stores the looks of all styles; bytes and style
// numbers are read from the view only when a line is asked for. Positions are fixed at
// construction, so the text must not change while the source is in use. Scintilla packs colours
// with red in the low byte, which is why they are unpacked by hand.
QColor fromBgr(long bgr)
{
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

StyleLook lookOf(QsciScintilla& view, int style)
{
    StyleLook look;
    look.fore = fromBgr(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style));
    look.back = fromBgr(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style));
    look.bold = view.SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, style) != 0;
    look.italic = view.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0;
    look.underline = view.SendScintilla(QsciScintillaBase::SCI_STYLEGETUNDERLINE, style) != 0;
    return look;
}

} // namespace

ViewStyledSource::ViewStyledSource(QsciScintilla& view)
    : ViewStyledSource(view, 0, view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH))
{
}

ViewStyledSource::ViewStyledSource(QsciScintilla& view, long start, long end)
    : m_view(view)
{
    // Either end may come first and both are held inside the text: 9 and 4 in a text of 7 bytes
    // become 4 and 7.
    const long length = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    m_start = std::clamp(std::min(start, end), 0L, length);
    m_end = std::clamp(std::max(start, end), 0L, length);
    // Has to come before any style is read, since Scintilla may not have styled text that was
    // never shown.
    colourFully(view, m_start, m_end);
    m_firstLine = int(view.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, m_start));
    m_lastLine = int(view.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, m_end));
    // In "ab", LF, "cd" the range 0 to 3 ends where the second line starts, so only the first
    // counts. A whole text ending in a break likewise has no empty last line here, unlike
    // StyledText. An empty range keeps its one line.
    if (m_lastLine > m_firstLine && view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, m_lastLine) == m_end)
        --m_lastLine;
    // Looks are copied once, so later changes to the view's styles do not reach this source.
    for (int style = 0; style < 256; ++style)
        m_looks[size_t(style)] = lookOf(view, style);
    m_default = lookOf(view, QsciScintillaBase::STYLE_DEFAULT);
}

std::pair<long, long> ViewStyledSource::rangeOfLine(int index) const
{
    // Indexes count from the first line of the range, not of the document; one outside it gives an
    // empty range.
    const int line = m_firstLine + index;
    if (index < 0 || line > m_lastLine)
        return {0, 0};
    const long lineStart = m_view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // This position lies before the line break. A range that starts inside a CR LF pair would
    // therefore begin past the line's end, and the outer max below makes that an empty line
    // instead of a negative length.
    const long lineEnd = m_view.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    const long from = std::max(lineStart, m_start);
    return {from, std::max(from, std::min(lineEnd, m_end))};
}

StyledLine ViewStyledSource::line(int index) const
{
    return lineSlice(index, 0, lineLength(index));
}

qsizetype ViewStyledSource::lineLength(int index) const
{
    const auto [from, to] = rangeOfLine(index);
    return to - from;
}

StyledLine ViewStyledSource::lineSlice(int index, qsizetype offset, qsizetype count) const
{
    const auto [lineFrom, lineTo] = rangeOfLine(index);
    // Clamped to the part of the line inside the range, so a slice never reaches text outside it
    // or the line break.
    const long from = std::clamp<long>(lineFrom + long(offset), lineFrom, lineTo);
    const long to = std::clamp<long>(from + long(count), from, lineTo);
    if (to <= from)
        return {};
    StyledLine styled;
    // The pointer leads into Scintilla's own buffer and holds only for a short time, so the bytes
    // are copied right away, before further messages are sent.
    const auto* data = reinterpret_cast<const char*>(
        m_view.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    styled.bytes = QByteArray(data, to - from);
    styled.styles.resize(to - from);
    char* styles = styled.styles.data();
    for (long pos = from; pos < to; ++pos)
        styles[pos - from] = char(m_view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    return styled;
}

QFont ViewStyledSource::viewFont(const QsciScintilla& view)
{
    // The most specific source wins: the editor's own font, then the lexer's default, then the
    // widget's.
    if (const auto* editor = qobject_cast<const EditorView*>(&view))
        return editor->editorFont();
    if (view.lexer())
        return view.lexer()->defaultFont();
    return view.font();
}

} // namespace kest
