// StyledText: lines of styled bytes and their decoding into pieces.
#include "print/StyledText.h"

#include "editor/Utf8Text.h"

#include <algorithm>

namespace kest {

// Holds styled bytes split into lines and cuts such lines into decoded pieces for the writers. The
// constructor records where each line starts and how long it is without its break, and the line
// readers slice bytes and styles by the same offsets, so the two arrays have to stay aligned.
// Pieces come from one line at a time: forEachPiece decodes and splits by style number, and
// forEachLookRun builds on it to join neighbours that look the same.
StyledText::StyledText(QByteArray bytes, QByteArray styles)
    : m_bytes(std::move(bytes))
    , m_styles(std::move(styles))
{
    // Pads with style 0 so that a slice of the styles is as long as the same slice of the bytes.
    if (m_styles.size() < m_bytes.size())
        m_styles.append(QByteArray(m_bytes.size() - m_styles.size(), '\0'));
    // Empty bytes still give one empty line, and a final break is followed by one more.
    qsizetype start = 0;
    const qsizetype n = m_bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = m_bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        m_lineStarts.emplace_back(start, i - start);
        // CR LF counts as one break: "a", CR, LF, "b" is stored as (0, 1) and (3, 1).
        if (c == '\r' && i + 1 < n && m_bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The text after the last break is a line, empty or not, as the editor counts lines.
    m_lineStarts.emplace_back(start, n - start);
}

StyledLine StyledText::line(int index) const
{
    return lineSlice(index, 0, lineLength(index));
}

qsizetype StyledText::lineLength(int index) const
{
    // An index out of range has length 0, which makes lineSlice return before it looks the index
    // up.
    return index < 0 || index >= lineCount() ? 0 : m_lineStarts[size_t(index)].second;
}

StyledLine StyledText::lineSlice(int index, qsizetype from, qsizetype count) const
{
    const qsizetype length = lineLength(index);
    // The start is clamped first so that the room left is never negative: in a line of 5, from 3
    // and count 10 become 3 and 2.
    from = std::clamp<qsizetype>(from, 0, length);
    count = std::clamp<qsizetype>(count, 0, length - from);
    if (count == 0)
        return {};
    const qsizetype start = m_lineStarts[size_t(index)].first + from;
    return {m_bytes.mid(start, count), m_styles.mid(start, count)};
}

StyledText snapshotOf(const StyledSource& source)
{
    QByteArray bytes;
    QByteArray styles;
    for (int i = 0; i < source.lineCount(); ++i) {
        const StyledLine line = source.line(i);
        // The LF gets a style byte too; without it every later style would be one byte off.
        if (i > 0) {
            bytes += '\n';
            styles += '\0';
        }
        bytes += line.bytes;
        styles += line.styles;
    }
    StyledText text(std::move(bytes), std::move(styles));
    for (int style = 0; style < 256; ++style)
        text.setLook(style, source.look(style));
    text.setDefaultLook(source.defaultLook());
    return text;
}

void forEachPiece(const StyledLine& line, const std::function<void(const StyledPiece&)>& visit)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(line.bytes.constData());
    const auto* end = begin + line.bytes.size();
    // Bytes past the end of the styles read as style 0, and the cast keeps styles 128 to 255 from
    // turning negative.
    const auto styleAt = [&](const unsigned char* p) {
        const qsizetype i = p - begin;
        return i < line.styles.size() ? int(static_cast<unsigned char>(line.styles[i])) : 0;
    };
    const unsigned char* p = begin;
    while (p < end) {
        const int style = styleAt(p);
        // Well-formed non-ASCII characters take at least two bytes, so a step of one here marks an
        // invalid byte.
        if (*p >= 0x80 && utf8Step(p, end).bytes == 1) {
            visit({style, QString(), int(*p)});
            ++p;
            continue;
        }
        const unsigned char* q = p;
        // The style is tested only where a character starts, so a style change inside a multi-byte
        // character does not split it. An invalid byte ends the piece and is left for the next
        // round: "a", 0xFF, "b" in one style gives three pieces.
        while (q < end && styleAt(q) == style) {
            if (*q >= 0x80 && utf8Step(q, end).bytes == 1)
                break;
            q += utf8Step(q, end).bytes;
        }
        visit({style, QString::fromUtf8(reinterpret_cast<const char*>(p), q - p), -1});
        p = q;
    }
}

void forEachLookRun(const StyledSource& source, const StyledLine& line,
                    const std::function<void(const StyledPiece&)>& visit)
{
    StyledPiece pending;
    bool held = false;
    forEachPiece(line, [&](const StyledPiece& piece) {
        // A piece is held back until the next one shows whether it joins. Invalid bytes are never
        // merged, and a merged run keeps the style number of its first piece.
        if (held && pending.invalidByte < 0 && piece.invalidByte < 0
            && source.look(pending.style) == source.look(piece.style)) {
            pending.text += piece.text;
            return;
        }
        if (held)
            visit(pending);
        pending = piece;
        held = true;
    });
    if (held)
        visit(pending);
}

} // namespace kest
