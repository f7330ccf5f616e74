// Which characters are brackets and which lexer styles show a highlighter's symbols.
#pragma once

#include <bitset>

class QsciLexer;

namespace kest {

// The pairs in their order: "()", "{}", "[]", "<>".
bool isBracket(char c);
bool isOpeningBracket(char c);
// The other character of the pair ('(' for ')' and so on); 0 for a non-bracket.
char partnerBracket(char c);

// The lexer styles in which a bracket counts as a symbol of its highlighter:
// - R: the Symbol token kind;
// - every stock lexer: its operator style (C, C++, Java, JavaScript, C#: Operator and its
//   inactive form; Pascal, SQL, Perl, CSS, VBScript, assembler and PHP: Operator);
// - INI: the assignment style, the only punctuation that lexer marks;
// - HTML and XML: the tag styles (so "<" and ">" of a tag pair up) and the operator styles of
//   embedded JavaScript, Python and PHP;
// - plain text, no lexer, or a lexer of unknown kind without a brace style: every style.
std::bitset<256> symbolStylesOf(const QsciLexer* lexer);

} // namespace kest
