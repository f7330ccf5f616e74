// Utf8Text: decoding with the view's character rule and the checkpointed position map.
#include "editor/Utf8Text.h"

#include <algorithm>

namespace kest {

// Walks UTF-8 one character at a time and builds two kinds of conversion on that step. utf8Step
// judges the sequence at p; decodeBytes, the Utf8Text constructor and both position lookups
// advance by its result, so they agree on where characters start. decodeBytes and encodeText form
// a round trip that keeps malformed bytes, while Utf8Text turns such bytes into U+FFFD and keeps
// the source bytes with checkpoints to map positions. The caller must pass p below end, because
// the first byte is read unchecked.
Utf8Step utf8Step(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
    if (c < 0x80)
        return {1, 1};
    // The bounds test comes before the read, so a sequence cut off by end counts as malformed
    // instead of being read past the buffer.
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the one-byte
    // result at the bottom.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? Utf8Step{2, 1} : Utf8Step{1, 1};
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return {1, 1};
        // No overlong forms, no surrogates.
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return {1, 1};
        return {3, 1};
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return {1, 1};
        // F0 followed by less than 90 would encode a value below U+10000, and F4 followed by 90 or
        // more a value above U+10FFFF.
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return {1, 1};
        return {4, 2};
    }
    return {1, 1};
}

namespace {
// Checks nothing itself: bytes must be the length utf8Step gave for p. E2 82 AC, for example,
// gives 0x2000 | 0x80 | 0x2C = U+20AC.
char32_t decodeChar(const unsigned char* p, int bytes)
{
    switch (bytes) {
    case 2: return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    case 3: return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    case 4:
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    default: return p[0];
    }
}
} // namespace

QString decodeBytes(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    QString out;
    // No step yields more units than bytes, so the byte count is enough room.
    out.reserve(bytes.size());
    while (p < end) {
        const Utf8Step step = utf8Step(p, end);
        // ASCII also steps by one byte, so the high bit is what marks a malformed one. FF becomes
        // U+DCFF, which cannot be confused with decoded text because utf8Step rejects encoded
        // surrogates.
        if (step.bytes == 1 && *p >= 0x80) {
            out += QChar(char16_t(0xDC00 + *p));
        } else if (step.units == 2) {
            const char32_t c = decodeChar(p, step.bytes);
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(decodeChar(p, step.bytes)));
        }
        p += step.bytes;
    }
    return out;
}

QByteArray encodeText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        char32_t c = u;
        // Pairs are tested before escapes: U+1F480 is D83D DC80, and its second unit would
        // otherwise be written as the bare byte 80.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += char(u - 0xDC00); // an escaped malformed byte
            continue;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Utf8Text::Utf8Text(const QByteArray& bytes)
    : m_bytes(bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const auto* end = begin + m_bytes.size();
    m_ascii = std::all_of(begin, end, [](unsigned char c) { return c < 0x80; });
    // An empty array also ends here, so the lookups reach m_marks only when at least one byte, and
    // therefore a first mark, exists.
    if (m_ascii) {
        m_text = QString::fromLatin1(m_bytes);
        return;
    }
    // Sized to the upper bound so that the loop can write by index; the surplus is cut off at the
    // end.
    m_text.resize(m_bytes.size());
    QChar* out = m_text.data();
    qsizetype units = 0;
    qsizetype nextMark = 0;
    for (const unsigned char* p = begin; p < end;) {
        if (units >= nextMark) {
            m_marks.emplace_back(units, p - begin);
            // Rounds up to the next multiple of Stride. If a pair fills units 255 and 256, the
            // mark lands on 257 and the next is due at 512, not 513, so the spacing does not
            // drift.
            nextMark = units - units % Stride + Stride;
        }
        const Utf8Step step = utf8Step(p, end);
        if (step.bytes == 1 && *p >= 0x80) {
            out[units++] = QChar(QChar::ReplacementCharacter);
        } else if (step.units == 2) {
            const char32_t c = decodeChar(p, step.bytes);
            out[units++] = QChar(QChar::highSurrogate(c));
            out[units++] = QChar(QChar::lowSurrogate(c));
        } else {
            out[units++] = QChar(char16_t(decodeChar(p, step.bytes)));
        }
        p += step.bytes;
    }
    m_text.truncate(units);
}

qsizetype Utf8Text::unitOf(qsizetype byte) const
{
    if (byte <= 0)
        return 0;
    if (m_ascii)
        return std::min(byte, m_bytes.size());
    if (byte >= m_bytes.size())
        return m_text.size();
    auto mark = std::upper_bound(m_marks.begin(), m_marks.end(), byte,
                                 [](qsizetype b, const auto& m) { return b < m.second; });
    --mark; // the first mark is (0, 0), so one at or before byte exists
    qsizetype unit = mark->first, pos = mark->second;
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const auto* end = data + m_bytes.size();
    while (pos < byte) {
        const Utf8Step step = utf8Step(data + pos, end);
        // The byte lies inside this character, so the walk stays at its start: with E2 82 AC at
        // the front, unitOf(2) stops at 0 because 0 + 3 > 2.
        if (pos + step.bytes > byte)
            break;
        pos += step.bytes;
        unit += step.units;
    }
    return unit;
}

qsizetype Utf8Text::byteOf(qsizetype unit) const
{
    if (unit <= 0)
        return 0;
    if (m_ascii)
        return std::min(unit, m_bytes.size());
    if (unit >= m_text.size())
        return m_bytes.size();
    // Units and bytes both rise from mark to mark, so the same list can be searched by either one.
    auto mark = std::upper_bound(m_marks.begin(), m_marks.end(), unit,
                                 [](qsizetype u, const auto& m) { return u < m.first; });
    --mark;
    qsizetype at = mark->first, pos = mark->second;
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const auto* end = data + m_bytes.size();
    while (at < unit) {
        const Utf8Step step = utf8Step(data + pos, end);
        // True when unit is the second half of a pair; pos then stays on the first of the four
        // bytes.
        if (at + step.units > unit)
            break;
        at += step.units;
        pos += step.bytes;
    }
    return pos;
}

} // namespace kest
