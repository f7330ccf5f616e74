// DocumentSearch: windows of decoded bytes that slide and widen as a search needs them.
#include "editor/DocumentSearch.h"

#include <algorithm>

namespace kest {

namespace {
// Bytes decoded on either side of a window, for lookbehind, word boundaries and "^".
constexpr qsizetype Context = 256;
// A window grows to at most this as a search moves on without finding anything.
constexpr qsizetype LargestStep = 1 << 20;
// How far past a cut a regular-expression window looks for a line break to end at: most
// occurrences end within their line, so a window that ends after a line break rarely has to grow.
constexpr qsizetype LineBreakReach = 4096;

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

DocumentSearch::DocumentSearch(const TextSearch& engine, qsizetype documentSize, ByteSource source,
                               qsizetype windowBytes)
    : m_engine(engine)
    , m_size(documentSize)
    , m_source(std::move(source))
    , m_windowBytes(std::max<qsizetype>(windowBytes, 16))
{
}

qsizetype DocumentSearch::boundaryAtOrBefore(qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, m_size);
    if (pos == 0 || pos == m_size)
        return pos;
    const qsizetype first = std::max<qsizetype>(0, pos - 3);
    const QByteArray around = m_source(first, std::min(m_size, pos + 1) - first);
    if (!isContinuation(around.back()))
        return pos;
    // Inside a character only when a well-formed sequence starting before pos covers it.
    const auto* data = reinterpret_cast<const unsigned char*>(around.constData());
    for (qsizetype start = pos - 1; start >= first; --start) {
        const qsizetype at = start - first;
        if (!isContinuation(around[at]))
            return utf8Step(data + at, data + around.size()).bytes > pos - start ? start : pos;
    }
    return pos;
}

qsizetype DocumentSearch::nextCharacter(qsizetype pos)
{
    if (pos >= m_size)
        return m_size + 1;
    const QByteArray next = m_source(pos, std::min<qsizetype>(4, m_size - pos));
    const auto* data = reinterpret_cast<const unsigned char*>(next.constData());
    return pos + utf8Step(data, data + next.size()).bytes;
}

qsizetype DocumentSearch::previousCharacter(qsizetype pos)
{
    if (pos <= 0)
        return -1;
    const qsizetype first = std::max<qsizetype>(0, pos - 4);
    const QByteArray before = m_source(first, pos - first);
    const auto* data = reinterpret_cast<const unsigned char*>(before.constData());
    for (qsizetype length = 2; length <= pos - first; ++length) {
        const qsizetype at = before.size() - length;
        if (!isContinuation(before[at]))
            return utf8Step(data + at, data + before.size()).bytes == length ? pos - length : pos - 1;
    }
    return pos - 1;
}

const DocumentSearch::Window& DocumentSearch::window(qsizetype from, qsizetype to)
{
    // Snapping to characters may take up to 3 bytes off the context asked for.
    if (m_window.start >= 0 && m_window.start <= std::max<qsizetype>(0, from - Context / 2)
        && m_window.end >= std::min(m_size, to + Context / 2))
        return m_window;
    const qsizetype start = boundaryAtOrBefore(from - Context);
    const qsizetype end = boundaryAtOrBefore(to + Context);
    m_window.start = start;
    m_window.end = end;
    m_window.from = from;
    m_window.to = to;
    m_window.text = Utf8Text(); // the old window goes before the new one is decoded
    m_window.text = Utf8Text(m_source(start, end - start));
    return m_window;
}

qsizetype DocumentSearch::afterLineBreak(qsizetype pos, qsizetype limit)
{
    pos = boundaryAtOrBefore(std::min(pos, limit));
    const QByteArray ahead = m_source(pos, std::min(LineBreakReach, limit - pos));
    const qsizetype lineBreak = ahead.indexOf('\n');
    return lineBreak >= 0 ? pos + lineBreak + 1 : boundaryAtOrBefore(pos + ahead.size());
}

qsizetype DocumentSearch::overlap() const
{
    // Enough bytes for any occurrence of a plain pattern (at most 3 bytes per UTF-16 unit) and
    // the character after it.
    return m_engine.pattern().size() * 3 + 4;
}

ByteMatch DocumentSearch::toBytes(const Window& w, const TextMatch& match) const
{
    ByteMatch out;
    out.start = w.byteOf(match.start);
    out.length = w.byteOf(match.end()) - out.start;
    for (const TextSpan& group : match.groups) {
        if (group.start < 0) {
            out.groups << ByteSpan{};
            continue;
        }
        const qsizetype start = w.byteOf(group.start);
        out.groups << ByteSpan{start, w.byteOf(group.start + group.length) - start};
    }
    return out;
}

ByteMatch DocumentSearch::findForward(qsizetype from, qsizetype end, bool allowEmpty)
{
    end = std::clamp<qsizetype>(end, 0, m_size);
    from = std::max<qsizetype>(from, 0);
    if (!m_engine.isValid() || from > end)
        return {};
    const bool regex = m_engine.usesGroups();
    qsizetype step = m_windowBytes;
    // The window of the last search serves the next one from where it left off (a replace run).
    bool reuse = m_window.start >= 0 && m_window.from <= from && from < m_window.to && m_window.to <= end;
    for (qsizetype start = from;;) {
        qsizetype cut = end;
        if (reuse) {
            cut = m_window.to;
            reuse = false;
        } else if (end - start > step) {
            cut = regex ? afterLineBreak(start + step, end) : boundaryAtOrBefore(start + step);
        }
        const bool continues = cut < end;
        const Window& w = window(start, cut);
        const TextMatch match =
            m_engine.findForward(w.text.text(), w.unitOf(start), w.unitOf(cut), allowEmpty, continues);
        if (match.incomplete) {
            step *= 2;
            continue;
        }
        if (match.found())
            return toBytes(w, match);
        if (!continues)
            return {};
        // A plain occurrence may straddle the cut; a regular expression reaching it would have
        // been incomplete, so every start before the cut is settled.
        const qsizetype next = regex ? cut : boundaryAtOrBefore(cut - overlap());
        if (next <= start) {
            step *= 2;
            continue;
        }
        start = next;
        step = std::min(step * 2, std::max(LargestStep, m_windowBytes));
    }
}

ByteMatch DocumentSearch::findBackward(qsizetype begin, qsizetype from, bool allowEmpty)
{
    from = std::clamp<qsizetype>(from, 0, m_size);
    begin = std::max<qsizetype>(begin, 0);
    if (!m_engine.isValid() || begin > from)
        return {};
    const bool regex = m_engine.usesGroups();
    qsizetype step = m_windowBytes;
    qsizetype cut = from;
    qsizetype start = m_window.start >= 0 && m_window.from < from && from <= m_window.to
                          ? std::max(begin, m_window.from)
                          : std::max(begin, boundaryAtOrBefore(from - step));
    for (;;) {
        const bool continues = cut < from;
        const Window& w = window(start, cut);
        const TextMatch match =
            m_engine.findBackward(w.text.text(), w.unitOf(start), w.unitOf(cut), allowEmpty, continues);
        if (match.incomplete) {
            cut = std::min(from, boundaryAtOrBefore(cut + step));
            step *= 2;
            continue;
        }
        if (match.found())
            return toBytes(w, match);
        if (start <= begin)
            return {};
        // No occurrence starts at or after start. The next window covers the starts before it,
        // and enough after it for their occurrences to end in it.
        cut = regex ? afterLineBreak(start, from) : std::min(from, boundaryAtOrBefore(start + overlap()));
        step = std::min(step * 2, std::max(LargestStep, m_windowBytes));
        start = std::max(begin, boundaryAtOrBefore(start - step));
    }
}

} // namespace kest
