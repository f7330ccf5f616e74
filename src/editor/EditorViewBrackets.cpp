// EditorView: the bracket pair at the caret, its highlight and the partner search.
#include "editor/EditorView.h"

#include "editor/BracketMatch.h"
#include "rlang/RLexer.h"

#include <Qsci/qscilexer.h>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kest {
namespace {
constexpr long ScanChunk = 1 << 16;
constexpr int RedBgr = 0x0000FF;
constexpr int NavyBgr = 0x800000;
} // namespace

void EditorView::setLexer(QsciLexer* lexer)
{
    QsciScintilla::setLexer(lexer);
    // The word operations (word at the caret, double click, word moves) follow the highlighter's
    // word characters; none means Scintilla's own set.
    const char* words = lexer ? lexer->wordCharacters() : nullptr;
    SendScintilla(SCI_SETWORDCHARS, 0UL, words);
    // QScintilla gives the bracket style the brace style's font whenever that changes.
    disconnect(m_lexerFontWatch);
    if (lexer)
        m_lexerFontWatch = connect(lexer, &QsciLexer::fontChanged, this, [this] { prepareBracketLook(); });
    m_symbolStyles = symbolStylesOf(lexer);
    forgetBrackets();
    prepareBracketLook();
    updateBracketHighlight();
}

void EditorView::forgetBrackets()
{
    m_partnerCacheFor = -1;
    m_bracket = m_bracketPartner = -1;
    SendScintilla(SCI_BRACEHIGHLIGHT, -1L, -1L);
}

namespace {
// Makes the styles of [from, to) right to read: partner searches run beyond what was painted,
// and the R lexer leaves text a jump passed over to be coloured when it is wanted.
void ensureStyled(QsciScintilla& view, long from, long to)
{
    if (auto* r = qobject_cast<RLexer*>(view.lexer())) {
        r->prepareStyles(from, to);
        return;
    }
    const long styled = view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    if (styled < to)
        view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(styled), to);
}

int styleAt(const QsciScintilla& view, long pos)
{
    return static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos))) & 0xFF;
}

char charAt(const QsciScintilla& view, long pos)
{
    return static_cast<char>(view.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(pos)));
}
// The first index in [from, to) of data holding a or b, else to; 16 bytes at a time where it can.
long findEither(const char* data, long from, long to, char a, char b)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a), wantB = _mm_set1_epi8(b);
    for (; to - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)));
        if (hits)
            return from + std::countr_zero(unsigned(hits));
    }
#endif
    for (; from < to; ++from)
        if (data[from] == a || data[from] == b)
            return from;
    return to;
}

// The last index in [from, to) of data holding a or b, else from - 1.
long findEitherBackward(const char* data, long from, long to, char a, char b)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a), wantB = _mm_set1_epi8(b);
    for (; to - from >= 16; to -= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + to - 16));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)));
        if (hits)
            return to - 16 + 31 - std::countl_zero(unsigned(hits));
    }
#endif
    for (--to; to >= from; --to)
        if (data[to] == a || data[to] == b)
            return to;
    return from - 1;
}
} // namespace

void EditorView::prepareBracketLook()
{
    // The bracket style is bold from the start: a bold font may be taller, and the line height
    // must not jump the first time a pair lights up.
    int style = 0;
    if (m_bracket >= 0)
        style = styleAt(*this, m_bracket);
    else if (!m_symbolStyles.all())
        while (style < 255 && !m_symbolStyles.test(static_cast<std::size_t>(style)))
            ++style;
    applyBracketLook(style);
}

long EditorView::matchingBracket(long pos)
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (pos < 0 || pos >= length)
        return -1;
    const char bracket = charAt(*this, pos);
    if (!isBracket(bracket))
        return -1;
    ensureStyled(*this, pos, pos + 1);
    if (!m_symbolStyles.test(styleAt(*this, pos)))
        return -1;
    if (m_partnerCacheFor == pos && m_partnerCacheCount == m_changeCount)
        return m_partnerCache;

    // Scans only as far as the partner, in chunks read straight from the text; a style is asked
    // for only where a bracket of the pair stands.
    const char other = partnerBracket(bracket);
    const bool forward = isOpeningBracket(bracket);
    long partner = -1;
    int depth = 0;
    auto visit = [&](long at, char c) {
        if ((c != bracket && c != other) || !m_symbolStyles.test(styleAt(*this, at)))
            return false;
        depth += c == bracket ? 1 : -1;
        return depth == 0;
    };
    if (forward) {
        const long limit = std::min(length, pos + 1 + BracketSearchReach);
        for (long start = pos; start < limit && partner < 0; start += ScanChunk) {
            const long end = std::min(limit, start + ScanChunk);
            ensureStyled(*this, start, end);
            const auto* data = reinterpret_cast<const char*>(
                SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
            const long size = end - start;
            for (long i = findEither(data, 0, size, bracket, other); i < size; i = findEither(data, i + 1, size, bracket, other))
                if (visit(start + i, data[i])) {
                    partner = start + i;
                    break;
                }
        }
    } else {
        const long limit = std::max(0L, pos - BracketSearchReach);
        for (long end = pos + 1; end > limit && partner < 0; end -= ScanChunk) {
            const long start = std::max(limit, end - ScanChunk);
            ensureStyled(*this, start, end);
            const auto* data = reinterpret_cast<const char*>(
                SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
            for (long i = findEitherBackward(data, 0, end - start, bracket, other); i >= 0;
                 i = findEitherBackward(data, 0, i, bracket, other))
                if (visit(start + i, data[i])) {
                    partner = start + i;
                    break;
                }
        }
    }
    m_partnerCacheFor = pos;
    m_partnerCacheCount = m_changeCount;
    m_partnerCache = partner;
    return partner;
}

bool EditorView::goToMatchingBracket()
{
    if (hasSelectionRange())
        return false;
    const long partner = matchingBracket(caretPosition());
    if (partner < 0)
        return false;
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(partner));
    return true;
}

void EditorView::updateBracketHighlight()
{
    long bracket = -1, partner = -1;
    if (!hasSelectionRange()) {
        const long pos = caretPosition();
        const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
        const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        // The bracket right of the caret wins over the one left of it.
        long at = -1;
        if (pos < lineEnd && isBracket(charAt(*this, pos)))
            at = pos;
        else if (pos > lineStart && isBracket(charAt(*this, pos - 1)))
            at = pos - 1;
        if (at >= 0) {
            ensureStyled(*this, at, at + 1);
            if (m_symbolStyles.test(styleAt(*this, at))) {
                bracket = at;
                partner = matchingBracket(at);
            }
        }
    }
    if (bracket >= 0)
        applyBracketLook(styleAt(*this, bracket));
    if (bracket == m_bracket && partner == m_bracketPartner)
        return;
    m_bracket = bracket;
    m_bracketPartner = partner;
    SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(bracket), partner);
}

void EditorView::applyBracketLook(int style)
{
    // The pair shows in Scintilla's bracket style, made to look like the symbol: its font and
    // size, bold, red (navy where symbols are red), on the view's paper. On the caret line the
    // active-line colour shows through, as it does for all text there.
    const int fore = SendScintilla(SCI_STYLEGETFORE, static_cast<unsigned long>(style)) == RedBgr ? NavyBgr : RedBgr;
    const long back = SendScintilla(SCI_STYLEGETBACK, static_cast<unsigned long>(STYLE_DEFAULT));
    const long italic = SendScintilla(SCI_STYLEGETITALIC, static_cast<unsigned long>(style));
    const long size = SendScintilla(SCI_STYLEGETSIZEFRACTIONAL, static_cast<unsigned long>(style));
    char font[256] = {};
    SendScintilla(SCI_STYLEGETFONT, static_cast<unsigned long>(style), font);
    char braceFont[256] = {};
    SendScintilla(SCI_STYLEGETFONT, static_cast<unsigned long>(STYLE_BRACELIGHT), braceFont);
    // Every set restyles the whole view, so only what differs is sent.
    const auto brace = static_cast<unsigned long>(STYLE_BRACELIGHT);
    if (SendScintilla(SCI_STYLEGETFORE, brace) != fore)
        SendScintilla(SCI_STYLESETFORE, brace, static_cast<long>(fore));
    if (SendScintilla(SCI_STYLEGETBACK, brace) != back)
        SendScintilla(SCI_STYLESETBACK, brace, back);
    if (!SendScintilla(SCI_STYLEGETBOLD, brace))
        SendScintilla(SCI_STYLESETBOLD, brace, 1L);
    if (SendScintilla(SCI_STYLEGETITALIC, brace) != italic)
        SendScintilla(SCI_STYLESETITALIC, brace, italic);
    if (SendScintilla(SCI_STYLEGETSIZEFRACTIONAL, brace) != size)
        SendScintilla(SCI_STYLESETSIZEFRACTIONAL, brace, size);
    if (qstrcmp(font, braceFont) != 0)
        SendScintilla(SCI_STYLESETFONT, brace, font);
}

} // namespace kest
