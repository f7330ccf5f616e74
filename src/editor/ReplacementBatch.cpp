/*
 * Grows one pending edit by splicing each new replacement onto it together with the untouched
 * original text between them. add extends the edit at its end on a forward run and at its start on
 * a backward one; when joins refuses the gap, take hands the edit out and a new one begins. The
 * last edit stays pending until the caller calls take, and the original text is held by reference,
 * so it must outlive the batch.
 */
#include "editor/ReplacementBatch.h"

#include <cstring>

namespace kest {

ReplacementBatch::ReplacementBatch(const QByteArray& original, bool backwards)
    : m_original(original), m_backwards(backwards)
{
}

bool ReplacementBatch::joins(qsizetype gapStart, qsizetype gapEnd) const
{
    // An overlapping or out-of-order replacement gives a negative gap and is refused here, before
    // memchr gets a length.
    if (gapStart > gapEnd || m_edit->end - m_edit->start + (gapEnd - gapStart) > MaxSpan)
        return false;
    const char* gap = m_original.constData() + gapStart;
    const auto length = static_cast<size_t>(gapEnd - gapStart);
    return !std::memchr(gap, '\n', length) && !std::memchr(gap, '\r', length);
}

std::optional<ReplacementBatch::Edit> ReplacementBatch::add(qsizetype start, qsizetype end, const QByteArray& bytes)
{
    if (m_edit && !m_backwards && joins(m_edit->end, start)) {
        m_edit->bytes += QByteArrayView(m_original).sliced(m_edit->end, start - m_edit->end);
        m_edit->bytes += bytes;
        m_edit->end = end;
        m_edit->caret = m_edit->bytes.size();
        return std::nullopt;
    }
    if (m_edit && m_backwards && joins(end, m_edit->start)) {
        m_edit->bytes.prepend(QByteArrayView(m_original).sliced(end, m_edit->start - end));
        m_edit->bytes.prepend(bytes);
        m_edit->start = start;
        m_edit->caret = bytes.size();
        return std::nullopt;
    }
    std::optional<Edit> done = take();
    m_edit = Edit{start, end, bytes, bytes.size()};
    return done;
}

std::optional<ReplacementBatch::Edit> ReplacementBatch::take()
{
    std::optional<Edit> done;
    done.swap(m_edit);
    return done;
}

} // namespace kest
