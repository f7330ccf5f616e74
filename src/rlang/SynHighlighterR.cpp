// TSynRSyn: the scanning rules of the R tokenizer and the keyword lookup.
#include "rlang/SynHighlighterR.h"

#include "rlang/keywords/RFunctionWords.h"
#include "rlang/keywords/RKeywordTable.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kest {

namespace {

using uchar = unsigned char;

// The scanner's hot path: inlined into both the token protocol and the bulk scan.
#if defined(__GNUC__)
#define KEST_HOT_INLINE inline __attribute__((always_inline))
#else
#define KEST_HOT_INLINE inline
#endif

// The rule chosen by the first character of a token.
enum Rule : std::uint8_t {
    RuleSpace,
    RuleLineFeed,
    RuleReturn,
    RuleString,
    RuleComment,
    RulePercent,
    RuleSymbol,
    RulePoint,
    RuleNumber,
    RuleWord,
    RuleOperator,
    RuleInvalid,
};

constexpr std::array<std::uint8_t, 256> Dispatch = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(RuleInvalid); // NUL, '@', '\\', '`' and 127-255
    for (int c = 1; c <= 32; ++c)
        table[c] = RuleSpace;
    table['\n'] = RuleLineFeed;
    table['\r'] = RuleReturn;
    table['"'] = RuleString;
    table['\''] = RuleString;
    table['#'] = RuleComment;
    table['%'] = RulePercent;
    for (uchar c : std::string_view("(),;[]{}"))
        table[c] = RuleSymbol;
    table['.'] = RulePoint;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = RuleNumber;
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = RuleWord;
        table[c + ('a' - 'A')] = RuleWord;
    }
    table['_'] = RuleWord;
    for (uchar c : std::string_view("!$&*+-/:<=>?^~|"))
        table[c] = RuleOperator;
    return table;
}();

constexpr bool isDigit(uchar c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(uchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isLineBreak(uchar c) { return c == '\n' || c == '\r'; }
constexpr bool isSignOrDigit(uchar c) { return c == '+' || c == '-' || isDigit(c); }

// The byte at p, or NUL past the end of the line.
inline uchar at(const uchar* p, const uchar* end) { return p < end ? *p : 0; }

// The bytes [word, word + count) packed as the keyword table does (count <= 8); end bounds the bytes
// that may be read at word.
inline std::uint64_t packWord(const uchar* word, std::size_t count, const uchar* end)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (end - word >= 8) {
            std::uint64_t value;
            std::memcpy(&value, word, 8);
            return count == 8 ? value : value & ((std::uint64_t(1) << (8 * count)) - 1);
        }
    }
    return rkeywords::packBytes(reinterpret_cast<const char*>(word), count);
}

std::atomic<bool> functionWordsOn{false};

// A word that is in none of the keyword lists: Reserved2 when it is one of the installed R's
// function words and those are shown, else Identifier.
RTokenKind unlistedWordKind(const uchar* word, std::size_t length)
{
    if (!functionWordsOn.load(std::memory_order_relaxed))
        return RTokenKind::Identifier;
    static const std::unordered_set<std::string_view> words(rkeywords::FunctionWords,
                                                            rkeywords::FunctionWords + rkeywords::FunctionWordCount);
    return words.contains({reinterpret_cast<const char*>(word), length}) ? RTokenKind::Reserved2 : RTokenKind::Identifier;
}

// The keyword lookup, exact and case-sensitive, through a table keyed by the word's bytes. It gives
// the kinds the bucket lookup by the R word hash gives: every listed word hashes to a bucket (the
// build checks), so a word hashing past the last bucket is found in neither.
RTokenKind lookupKeyword(const uchar* word, std::size_t length, const uchar* end)
{
    const std::uint64_t head = packWord(word, length < 8 ? length : 8, end);
    const std::uint64_t tail = length > 8 ? packWord(word + length - 8, 8, end) : 0;
    const std::uint64_t key = rkeywords::wordKey(head, tail, length);
    if (!((rkeywords::Filter[rkeywords::filterBit(key) / 64] >> (rkeywords::filterBit(key) % 64)) & 1))
        return unlistedWordKind(word, length);
    for (unsigned slot = rkeywords::slotIndex(key);; slot = (slot + 1) % rkeywords::SlotCount) {
        const rkeywords::Slot& entry = rkeywords::Slots[slot];
        if (entry.length == 0)
            return unlistedWordKind(word, length);
        if (entry.length == length && entry.head == head
            && (length <= 8 || std::memcmp(rkeywords::Pool + entry.offset + 8, word + 8, length - 8) == 0))
            return static_cast<RTokenKind>(entry.kind);
    }
}

#if defined(__SSE2__)
// The word rule over the 16 bytes at p at once, without a branch per character: the length of the
// R word there, or false when the word may go on past them.
inline bool scanWord16(const uchar* p, std::size_t& length)
{
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i offset = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(25)), offset);
    const __m128i digitOffset = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(digitOffset, _mm_set1_epi8(9)), digitOffset);
    const __m128i underscore = _mm_cmpeq_epi8(c, _mm_set1_epi8('_'));
    const __m128i point = _mm_cmpeq_epi8(c, _mm_set1_epi8('.'));
    const auto word = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(underscore, point))));
    if (word == 0xFFFF)
        return false;
    length = unsigned(std::countr_one(word));
    return true;
}
#endif

// Word rule: the maximal run of R word characters, looked up in the keyword table.
KEST_HOT_INLINE const uchar* scanWord(const uchar* p, const uchar* end, RTokenKind& kind)
{
    std::size_t length;
#if defined(__SSE2__)
    if (end - p < 16 || !scanWord16(p, length))
#endif
    {
        const uchar* q = p;
        while (q < end && RWordValue[*q] != NotRWordChar)
            ++q;
        length = static_cast<std::size_t>(q - p);
    }
    kind = lookupKeyword(p, length, end);
    return p + length;
}

// Number rule: start is a digit, or the '.' of the point rule (which makes the token a Float).
const uchar* scanNumber(const uchar* start, const uchar* end, RTokenKind& kind)
{
    kind = *start == '.' ? RTokenKind::Float : RTokenKind::Number;
    const uchar* p = start + 1;
    bool exponent = false;
    while (p < end) {
        const uchar c = *p;
        if (isDigit(c)) {
            ++p;
        } else if (c == '.') {
            if (at(p + 1, end) == '.')
                break;
            kind = RTokenKind::Float;
            ++p;
        } else if (c == 'E' || c == 'e') {
            if (!isDigit(p[-1]) || exponent) {
                kind = RTokenKind::Invalid;
                break;
            }
            if (!isSignOrDigit(at(p + 1, end)))
                break;
            kind = RTokenKind::Float;
            exponent = true;
            ++p;
        } else if (c == '+' || c == '-') {
            if (kind != RTokenKind::Float || (p[-1] != 'E' && p[-1] != 'e'))
                break;
            const bool followed = isSignOrDigit(at(p + 1, end));
            ++p;
            if (!followed) {
                kind = RTokenKind::Invalid;
                break;
            }
        } else if (c == 'i') {
            ++p;
            kind = RTokenKind::Complex;
            break;
        } else {
            break;
        }
    }
    if (p < end && isLetter(*p))
        kind = RTokenKind::Invalid;
    return p;
}

// String rule. A backslash escapes the next character; an escaped quote does not end the string.
// The escape is used up by the quote it escapes, so in "\"\\" the second backslash starts a new
// escape and the last quote closes the string.
const uchar* scanString(const uchar* p, const uchar* end, std::uint8_t& range)
{
    const uchar quote = *p++;
    range = 3;
    bool escaped = false;
    while (p < end && !isLineBreak(*p)) {
        const uchar c = *p;
        escaped = c == '\\' ? !escaped : false;
        if (escaped && at(p + 1, end) == quote) {
            p += 2;
            escaped = false;
            continue;
        }
        ++p;
        if (c == quote) { // never escaped here: an escaped character is the one after a backslash
            range = 0;
            break;
        }
    }
    return p;
}

// A character outside R's alphabet; a UTF-8 lead byte takes its continuation bytes with it.
inline const uchar* scanInvalid(const uchar* p, const uchar* end)
{
    const uchar lead = *p++;
    int continuation = lead >= 0xC2 && lead <= 0xDF ? 1
                       : lead >= 0xE0 && lead <= 0xEF ? 2
                       : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                      : 0;
    while (continuation-- > 0 && p < end && (*p & 0xC0) == 0x80)
        ++p;
    return p;
}

// Scans the token that starts at p (p < end): returns its end and sets its kind and the range.
KEST_HOT_INLINE const uchar* scanToken(const uchar* p, const uchar* end, RTokenKind& kind, std::uint8_t& range)
{
    switch (Dispatch[*p]) {
    case RuleSpace:
        ++p;
        while (p < end && *p >= 1 && *p <= 32)
            ++p;
        kind = RTokenKind::Space;
        return p;
    case RuleLineFeed:
        kind = RTokenKind::Space;
        return p + 1;
    case RuleReturn:
        ++p;
        if (p < end && *p == '\n')
            ++p;
        kind = RTokenKind::Space;
        return p;
    case RuleString:
        kind = RTokenKind::String;
        return scanString(p, end, range);
    case RuleComment:
        kind = at(p + 1, end) == '!' ? RTokenKind::Note : RTokenKind::Comment;
        ++p;
        while (p < end && !isLineBreak(*p))
            ++p;
        return p;
    case RulePercent:
        kind = RTokenKind::Operator;
        ++p;
        while (p < end && !isLineBreak(*p)) {
            if (*p++ == '%')
                break;
        }
        return p;
    case RuleSymbol:
        kind = RTokenKind::Symbol;
        return p + 1;
    case RulePoint: {
        const uchar next = at(p + 1, end);
        if (isDigit(next))
            return scanNumber(p, end, kind);
        if (isLetter(next))
            return scanWord(p, end, kind);
        kind = RTokenKind::Symbol;
        return p + 1;
    }
    case RuleNumber:
        return scanNumber(p, end, kind);
    case RuleWord:
        return scanWord(p, end, kind);
    case RuleOperator:
        kind = RTokenKind::Operator;
        return p + 1;
    default:
        kind = RTokenKind::Invalid;
        return scanInvalid(p, end);
    }
}

// The kind of a byte that starts a token of bytes like itself: blanks and line breaks (Space),
// symbols, one-character operators, and characters outside the alphabet (Invalid, UTF-8
// continuation bytes included). Such a token never takes in a byte of another class, so in the bulk
// scan these bytes need no token boundaries. The other bytes start tokens that depend on what
// follows: words, numbers, the point, strings, comments and percent operators.
constexpr std::uint8_t Contextual = 0xFF;
constexpr std::array<std::uint8_t, 256> OwnKind = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        switch (Dispatch[c]) {
        case RuleSpace:
        case RuleLineFeed:
        case RuleReturn: table[c] = std::uint8_t(RTokenKind::Space); break;
        case RuleSymbol: table[c] = std::uint8_t(RTokenKind::Symbol); break;
        case RuleOperator: table[c] = std::uint8_t(RTokenKind::Operator); break;
        case RuleInvalid: table[c] = std::uint8_t(RTokenKind::Invalid); break;
        default: table[c] = Contextual;
        }
    }
    return table;
}();

constexpr std::string_view Sample =
    "#Comments\r\n"
    "pA = 2i #Complex number\r\n"
    "pB = 3.5E2 #Float number\r\n"
    "variable_a = 1:100 #Identifier\r\n"
    "#!Notes and observations\r\n"
    "012345689 #Numbers\r\n"
    "+ - * / ^ = <- -> <> ~ $ ? ! & : #Operators\r\n"
    "NA, NULL, TRUE, FALSE, if #Reserved_1\r\n"
    "mean(A); mean(B); sd(A) #Reserved_2\r\n"
    "plot(B ~ A, ylab = 'B', xlab = 'A',\r\n"
    "     col = 'blue', cex = 0.5) #Reserved_3\r\n"
    "cat('\\nI - Basics measures:'); cat('\\n\\n')\r\n"
    "string = \"This is\" 'a string'\r\n"
    "() {} [] ; , #Symbol\r\n";

} // namespace

std::string_view TSynRSyn::sampleText() { return Sample; }

void TSynRSyn::setLine(const char* text, std::size_t length, int lineNumber)
{
    m_line = text;
    m_length = length;
    m_lineNumber = lineNumber;
    m_pos = 0;
    next();
}

void TSynRSyn::next()
{
    m_tokenStart = m_pos;
    m_range = 0;
    if (m_pos >= m_length) {
        m_kind = RTokenKind::EndOfLine;
        return;
    }
    const auto* line = reinterpret_cast<const uchar*>(m_line);
    m_pos = static_cast<std::size_t>(scanToken(line + m_pos, line + m_length, m_kind, m_range) - line);
}

RTokenKind TSynRSyn::keywordKind(std::string_view word)
{
    for (uchar c : word) {
        if (RWordValue[c] == NotRWordChar)
            return RTokenKind::Identifier;
    }
    const auto* p = reinterpret_cast<const uchar*>(word.data());
    return lookupKeyword(p, word.size(), p + word.size());
}

void TSynRSyn::setFunctionWordsShown(bool shown)
{
    functionWordsOn.store(shown, std::memory_order_relaxed);
}

bool TSynRSyn::functionWordsShown()
{
    return functionWordsOn.load(std::memory_order_relaxed);
}

void TSynRSyn::kindsOfText(const char* text, std::size_t length, std::uint8_t* kinds)
{
    const auto* begin = reinterpret_cast<const uchar*>(text);
    const uchar* end = begin + length;
    const uchar* p = begin;
    RTokenKind kind = RTokenKind::Space;
    std::uint8_t range = 0;
    while (p < end) {
        // Blanks, symbols, one-character operators and bytes outside the alphabet: see OwnKind.
        if (const std::uint8_t own = OwnKind[*p]; own != Contextual) {
            kinds[p - begin] = own;
            ++p;
            continue;
        }
        const uchar* tokenEnd = scanToken(p, end, kind, range);
        std::uint8_t* out = kinds + (p - begin);
        const auto length = static_cast<std::size_t>(tokenEnd - p);
        // Most tokens are short: one fixed 16-byte store is cheaper than a call, and the bytes it
        // writes past the token belong to the tokens that follow, which overwrite them.
        if (length <= 16 && end - p >= 16)
            std::memset(out, static_cast<int>(kind), 16);
        else
            std::memset(out, static_cast<int>(kind), length);
        p = tokenEnd;
    }
}

bool TSynRSyn::startsTokenAlone(unsigned char c, RTokenKind kind)
{
    switch (Dispatch[c]) {
    case RuleSpace: return kind == RTokenKind::Space;
    case RuleSymbol: return kind == RTokenKind::Symbol;
    default: return false;
    }
}

std::size_t TSynRSyn::lineLength(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\n')
            return i + 1;
        if (text[i] == '\r')
            return i + 1 < length && text[i + 1] == '\n' ? i + 2 : i + 1;
    }
    return length;
}

} // namespace kest
