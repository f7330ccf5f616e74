// TextSearch: plain and regular-expression matching, group substitution, the history rule.
#include "editor/TextSearch.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kest {

namespace {
// Ignoring letter case, Qt's search folds every unit of the text, which makes a search of a big
// document many times slower than with letter case. When the pattern starts with ASCII
// characters, an occurrence can start only where each of its first two units is that character
// in either case or a unit outside ASCII (a few of those fold to ASCII letters, such as the
// Kelvin sign to "k"); these finders skip to such a place 8 units at a time, and only there is
// the pattern compared.
struct Lead {
    char16_t lower[2];
    char16_t upper[2];
    int units; // 1, or 2 when the pattern's second unit is ASCII too
};

inline bool unitMayBe(char16_t unit, const Lead& lead, int k)
{
    return unit == lead.lower[k] || unit == lead.upper[k] || unit > 0x7f;
}

// s[0] and, for a two-unit lead, s[1] must exist.
inline bool mayStart(const char16_t* s, const Lead& lead)
{
    return unitMayBe(s[0], lead, 0) && (lead.units < 2 || unitMayBe(s[1], lead, 1));
}

#ifdef __SSE2__
// Bit pairs of the units of s[0..8) that may be unit k of an occurrence.
inline int unitMask(const char16_t* s, const Lead& lead, int k)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i either =
        _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(lead.lower[k]))),
                     _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(lead.upper[k]))));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(0x7f)), _mm_setzero_si128());
    return _mm_movemask_epi8(_mm_andnot_si128(either, ascii)) ^ 0xffff;
}

// Bit pairs of the starts in s[0..8) that may begin an occurrence (s[8] must exist for a
// two-unit lead).
inline int startMask(const char16_t* s, const Lead& lead)
{
    const int first = unitMask(s, lead, 0);
    return lead.units < 2 || !first ? first : first & unitMask(s + 1, lead, 1);
}
#endif

// The first start in s[from, end) that may begin an occurrence, or -1; an occurrence starting
// before end must fit in s.
qsizetype nextCandidate(const char16_t* s, qsizetype from, qsizetype end, const Lead& lead)
{
    qsizetype i = from;
#ifdef __SSE2__
    for (; i + 8 <= end; i += 8)
        if (const int mask = startMask(s + i, lead))
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
#endif
    for (; i < end; ++i)
        if (mayStart(s + i, lead))
            return i;
    return -1;
}

// The last start in s[begin, from] that may begin an occurrence, or -1.
qsizetype previousCandidate(const char16_t* s, qsizetype begin, qsizetype from, const Lead& lead)
{
    qsizetype i = from;
#ifdef __SSE2__
    for (; i - 7 >= begin; i -= 8)
        if (const int mask = startMask(s + i - 7, lead))
            return i - 7 + (31 - __builtin_clz(static_cast<unsigned>(mask))) / 2;
#endif
    for (; i >= begin; --i)
        if (mayStart(s + i, lead))
            return i;
    return -1;
}

bool asciiLead(const QString& pattern, Lead& lead)
{
    if (pattern.isEmpty() || pattern[0].unicode() > 0x7f)
        return false;
    lead.units = pattern.size() >= 2 && pattern[1].unicode() <= 0x7f ? 2 : 1;
    for (int k = 0; k < lead.units; ++k) {
        const char c = static_cast<char>(pattern[k].unicode());
        lead.lower[k] = static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        lead.upper[k] = static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return true;
}
} // namespace

bool isSearchWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

TextSearch::TextSearch(const QString& pattern, const SearchOptions& options)
    : m_pattern(pattern)
    , m_options(options)
{
    if (!options.regex || pattern.isEmpty())
        return;
    QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption;
    if (!options.caseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    // Lines may end in CR LF, LF or CR: "$", "^" and "." must know all three.
    m_regex.setPattern(QStringLiteral("(*ANYCRLF)") + pattern);
    m_regex.setPatternOptions(flags);
}

bool TextSearch::isValid() const
{
    if (m_pattern.isEmpty())
        return false;
    return !m_options.regex || m_regex.isValid();
}

QString TextSearch::errorString() const
{
    if (!m_options.regex || m_pattern.isEmpty() || m_regex.isValid())
        return QString();
    // The offset counts from the start of the pattern as the user typed it.
    const qsizetype offset = std::max<qsizetype>(0, m_regex.patternErrorOffset() - 10);
    return QStringLiteral("%1 at offset %2").arg(m_regex.errorString()).arg(offset);
}

bool TextSearch::wordBounded(QStringView text, qsizetype start, qsizetype length) const
{
    if (start > 0 && isSearchWordChar(text[start - 1]))
        return false;
    const qsizetype end = start + length;
    return end >= text.size() || !isSearchWordChar(text[end]);
}

qsizetype TextSearch::plainIndexOf(QStringView text, qsizetype from) const
{
    Lead lead;
    if (m_options.caseSensitive || !asciiLead(m_pattern, lead))
        return text.indexOf(m_pattern, from, m_options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    const qsizetype lastStart = text.size() - m_pattern.size();
    for (qsizetype at = std::max<qsizetype>(from, 0); at <= lastStart; ++at) {
        at = nextCandidate(text.utf16(), at, lastStart + 1, lead);
        if (at < 0)
            return -1;
        if (text.sliced(at, m_pattern.size()).compare(m_pattern, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

qsizetype TextSearch::plainLastIndexOf(QStringView text, qsizetype from) const
{
    Lead lead;
    if (m_options.caseSensitive || !asciiLead(m_pattern, lead))
        return text.lastIndexOf(m_pattern, from, m_options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    for (qsizetype at = std::min(from, text.size() - m_pattern.size()); at >= 0; --at) {
        at = previousCandidate(text.utf16(), 0, at, lead);
        if (at < 0)
            return -1;
        if (text.sliced(at, m_pattern.size()).compare(m_pattern, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

TextMatch TextSearch::regexMatchAt(QStringView subject, qsizetype from, bool allowEmpty, bool endContinues) const
{
    // A partial match is reported at the first start whose attempt reached the end, before any
    // complete match further on: exactly the case where more text could change the answer.
    const auto matchType = endContinues ? QRegularExpression::PartialPreferFirstMatch : QRegularExpression::NormalMatch;
    while (from <= subject.size()) {
        const QRegularExpressionMatch m = m_regex.match(subject, from, matchType);
        if (m.hasPartialMatch()) {
            TextMatch incomplete;
            incomplete.incomplete = true;
            return incomplete;
        }
        if (!m.hasMatch())
            return {};
        if (m.capturedLength() > 0 || allowEmpty) {
            TextMatch match{m.capturedStart(), m.capturedLength(), {}};
            for (int g = 0; g <= m_regex.captureCount(); ++g)
                match.groups << TextSpan{m.capturedStart(g), m.capturedLength(g)};
            return match;
        }
        from = m.capturedStart() + 1;
    }
    return {};
}

TextMatch TextSearch::regexMatchBefore(QStringView subject, qsizetype begin, bool allowEmpty, bool endContinues) const
{
    // Wanted: the occurrence that starts last, overlapping ones included. Trying every start
    // after the first one found costs a whole match each, quadratic in a long run that matches
    // at every start. Instead: the first occurrence comes from windows that widen from the end
    // (a near one is quick); then from each occurrence's end to the next, as a forward search
    // goes; and within the last one, which may hide later starts, halving the span between a
    // known start and the first place where none can start.
    const qsizetype end = subject.size();
    for (qsizetype window = 4096;; window *= 2) {
        const qsizetype windowStart = std::max(begin, end - window);
        TextMatch last = regexMatchAt(subject, windowStart, allowEmpty, endContinues);
        if (last.incomplete)
            return last;
        if (!last.found()) {
            if (windowStart == begin)
                return {};
            continue;
        }
        for (;;) {
            TextMatch next = regexMatchAt(subject, std::max(last.end(), last.start + 1), allowEmpty, endContinues);
            if (next.incomplete)
                return next;
            if (!next.found())
                break;
            last = std::move(next);
        }
        qsizetype high = last.end() - 1; // no occurrence starts after high
        while (last.start < high) {
            const qsizetype middle = last.start + (high - last.start + 1) / 2;
            TextMatch later = regexMatchAt(subject, middle, allowEmpty, endContinues);
            if (later.incomplete)
                return later;
            if (later.found())
                last = std::move(later);
            else
                high = middle - 1;
        }
        return last;
    }
}

TextMatch TextSearch::findForward(QStringView text, qsizetype from, qsizetype end, bool allowEmpty,
                                  bool endContinues) const
{
    if (!isValid())
        return {};
    end = std::clamp<qsizetype>(end, 0, text.size());
    from = std::max<qsizetype>(from, 0);
    if (from > end)
        return {};
    if (m_options.regex)
        return regexMatchAt(text.first(end), from, allowEmpty, endContinues);
    const QStringView range = text.first(end);
    for (qsizetype at = from; at + m_pattern.size() <= end;) {
        const qsizetype found = plainIndexOf(range, at);
        if (found < 0)
            return {};
        if (!m_options.wholeWords || wordBounded(text, found, m_pattern.size()))
            return {found, m_pattern.size(), {}};
        at = found + 1;
    }
    return {};
}

TextMatch TextSearch::findBackward(QStringView text, qsizetype begin, qsizetype from, bool allowEmpty,
                                   bool endContinues) const
{
    if (!isValid())
        return {};
    from = std::clamp<qsizetype>(from, 0, text.size());
    begin = std::max<qsizetype>(begin, 0);
    if (begin > from)
        return {};
    if (m_options.regex)
        return regexMatchBefore(text.first(from), begin, allowEmpty, endContinues);
    const QStringView range = text.first(from);
    for (qsizetype at = from - m_pattern.size(); at >= begin;) {
        const qsizetype found = plainLastIndexOf(range, at);
        if (found < begin)
            return {};
        if (!m_options.wholeWords || wordBounded(text, found, m_pattern.size()))
            return {found, m_pattern.size(), {}};
        at = found - 1;
    }
    return {};
}

QString TextSearch::replacementFor(QStringView text, const TextMatch& match, const QString& replaceText) const
{
    if (!m_options.regex)
        return replaceText;
    QString out;
    expandReplacement(
        replaceText, match.groups.size(), [&out](QStringView part) { out += part; },
        [&](qsizetype n) {
            const TextSpan span = match.groups[n];
            if (span.start >= 0)
                out += text.mid(span.start, span.length);
        });
    return out;
}

void expandReplacement(const QString& replaceText, qsizetype groupCount,
                       const std::function<void(QStringView)>& literal, const std::function<void(qsizetype)>& group)
{
    const qsizetype n = replaceText.size();
    const QStringView all(replaceText);
    qsizetype pending = 0; // start of the literal text not yet handed out
    auto reference = [&](qsizetype at, qsizetype used, qsizetype number) {
        literal(all.mid(pending, at - pending));
        if (number >= 0 && number < groupCount)
            group(number);
        pending = at + used;
    };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (replaceText[i] != u'$')
            continue;
        const QChar next = replaceText[i + 1];
        if (next == u'$') {
            literal(all.mid(pending, i + 1 - pending)); // keeps one "$"
            pending = i + 2;
            ++i;
        } else if (next == u'&') {
            reference(i, 2, 0);
            ++i;
        } else if (next.isDigit()) {
            qsizetype number = next.digitValue();
            qsizetype used = 2;
            if (i + 2 < n && replaceText[i + 2].isDigit()) {
                const qsizetype two = number * 10 + replaceText[i + 2].digitValue();
                if (two < groupCount) {
                    number = two;
                    used = 3;
                }
            }
            reference(i, used, number);
            i += used - 1;
        } else if (next == u'{') {
            const qsizetype close = replaceText.indexOf(u'}', i + 2);
            bool ok = false;
            const qsizetype number = close > i + 2 ? replaceText.mid(i + 2, close - i - 2).toLongLong(&ok) : -1;
            if (ok && number >= 0) {
                reference(i, close + 1 - i, number);
                i = close;
            }
        }
    }
    literal(all.mid(pending));
}

void addToHistory(QStringList& history, const QString& text)
{
    if (text.isEmpty())
        return;
    history.removeIf([&text](const QString& entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
    history.prepend(text);
}

QStringList historyEntries(const QStringList& history)
{
    return history.mid(0, HistoryLimit);
}

} // namespace kest
