// Bracket characters and the symbol styles of each lexer of the highlighter set.
#include "editor/BracketMatch.h"

#include "rlang/RLexer.h"
#include "rlang/StockLexers.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerproperties.h>

#include <cstring>
#include <initializer_list>

namespace kest {
namespace {
// Tells brackets from other characters, finds their partners and picks the lexer styles in which
// they count as symbols. The order of this string carries the pairing: an opening bracket stands
// at an even index with its closing one right after it. A new pair must therefore be appended as
// two neighbouring characters.
constexpr char kPairs[] = "(){}[]<>";

std::bitset<256> stylesOf(std::initializer_list<int> styles)
{
    // Style numbers index the bits, so they must lie in 0..255; bitset::set throws beyond that.
    std::bitset<256> set;
    for (int s : styles)
        set.set(static_cast<std::size_t>(s));
    return set;
}
} // namespace

bool isBracket(char c)
{
    // strchr also matches the terminating zero of kPairs, so without the first test a zero
    // character would pass as a bracket.
    return c != 0 && std::strchr(kPairs, c) != nullptr;
}

bool isOpeningBracket(char c)
{
    const char* at = c ? std::strchr(kPairs, c) : nullptr;
    // '[' is at index 4, even, so it opens; ']' is at 5, odd, so it closes.
    return at && (at - kPairs) % 2 == 0;
}

char partnerBracket(char c)
{
    const char* at = c ? std::strchr(kPairs, c) : nullptr;
    if (!at)
        return 0;
    const auto index = at - kPairs;
    // For '}' the index is 3, which gives 2, '{'; for '<' it is 6, which gives 7, '>'.
    return kPairs[index % 2 == 0 ? index + 1 : index - 1];
}

std::bitset<256> symbolStylesOf(const QsciLexer* lexer)
{
    std::bitset<256> all;
    all.set();
    if (!lexer)
        return all;
    if (qobject_cast<const RLexer*>(lexer))
        return stylesOf({static_cast<int>(RTokenKind::Symbol)});
    const char* name = lexer->lexer();
    // The name may be null, which strcmp must not be given; such a lexer fails the name tests and
    // falls through to the brace style.
    const auto is = [name](const char* n) { return name && std::strcmp(name, n) == 0; };
    using Html = QsciLexerHTML;
    if (is("cpp"))
        return stylesOf({QsciLexerCPP::Operator, QsciLexerCPP::InactiveOperator});
    if (is("hypertext") || is("xml"))
        return stylesOf({Html::Tag, Html::UnknownTag, Html::XMLTagEnd, Html::XMLStart, Html::XMLEnd,
                         Html::JavaScriptSymbol, Html::ASPJavaScriptSymbol, Html::PythonOperator,
                         Html::ASPPythonOperator, Html::PHPOperator});
    if (is("phpscript"))
        return stylesOf({Html::PHPOperator});
    if (is("props"))
        return stylesOf({QsciLexerProperties::Assignment});
    if (is("css"))
        return stylesOf({QsciLexerCSS::Operator});
    if (is("vbscript"))
        return stylesOf({VBScriptLexer::Operator});
    if (is("asm"))
        return stylesOf({AsmLexer::Operator});
    if (qobject_cast<const PlainLexer*>(lexer))
        return all;
    // braceStyle is -1 for a lexer that defines none. The range test also keeps the number within
    // the bitset.
    const int brace = lexer->braceStyle(); // Pascal, SQL, Perl: their operator style
    return brace >= 0 && brace < 256 ? stylesOf({brace}) : all;
}

} // namespace kest
