// TSynRSyn: the R tokenizer, its token kinds and its thirteen display attributes (standard C++ only).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kest {

// Token kinds; the numbers are the values reported to the editor and by kest-lex.
enum class RTokenKind : std::uint8_t {
    Comment = 0,    // '#' not followed by '!'
    Note = 1,       // "#!"
    Identifier = 2, // a word that is no keyword
    Reserved1 = 3,  // word of the first keyword list (language words)
    Reserved2 = 4,  // word of the second keyword list (function names)
    Reserved3 = 5,  // word of the third keyword list (graphical parameters)
    EndOfLine = 6,  // the empty token at the end of a line
    Number = 7,
    Float = 8,
    Complex = 9,
    Space = 10,     // blanks, control characters and line breaks
    String = 11,
    Operator = 12,
    Symbol = 13,    // brackets, braces, parentheses, ',', ';', a lone '.'
    Invalid = 14,   // malformed numbers, characters outside R's alphabet
};
inline constexpr int RTokenKindCount = 15;

// The kind's enumerator name ("Identifier"), as kest-lex --styled prints it.
constexpr std::string_view tokenKindName(RTokenKind kind)
{
    constexpr std::array<std::string_view, RTokenKindCount> names = {
        "Comment", "Note", "Identifier", "Reserved1", "Reserved2", "Reserved3", "EndOfLine", "Number",
        "Float", "Complex", "Space", "String", "Operator", "Symbol", "Invalid"};
    return names[static_cast<std::size_t>(kind)];
}

// The display attributes, numbered in the order of the attribute list (sorted by name without
// regard to case), which is the order the colour dialog shows them in.
enum class RAttribute : std::int8_t {
    None = -1, // EndOfLine has no attribute
    Comment = 0,
    ComplexNumber,
    Float,
    Identifier,
    Note,
    Number,
    Operator,
    Reserved_1,
    Reserved_2,
    Reserved_3,
    Space,
    String,
    Symbol,
};
inline constexpr int RAttributeCount = 13;

// Colours are stored colour values (0x00BBGGRR); this one means "no colour of its own", so the
// editor's own colour shows through.
inline constexpr int RNoColor = 0x1FFFFFFF;

// Font style bits of an attribute.
enum RFontStyle : int { RBold = 1, RItalic = 2, RUnderline = 4, RStrikeOut = 8 };

// The changeable part of an attribute: colours and font style.
struct RAttributeStyle {
    int foreground = RNoColor;
    int background = RNoColor;
    int style = 0; // RFontStyle bits
    bool operator==(const RAttributeStyle&) const = default;
};

struct RAttributeInfo {
    std::string_view name;     // the key of its colours in colour files; shown in the colour dialog
    std::string_view property; // the published property name
    RAttributeStyle defaults;
};

// Name, property and defaults of each attribute, indexed by RAttribute.
inline constexpr std::array<RAttributeInfo, RAttributeCount> RAttributes = {{
    {"Comment", "CommentAttri", {0x008000, RNoColor, RItalic}},
    {"Complex Number", "ComplexAttri", {RNoColor, RNoColor, 0}},
    {"Float", "FloatAttri", {RNoColor, RNoColor, 0}},
    {"Identifier", "IdentifierAttri", {RNoColor, RNoColor, 0}},
    {"Note", "NoteAttri", {0x808000, RNoColor, RItalic}},
    {"Number", "NumberAttri", {RNoColor, RNoColor, 0}},
    {"Operator", "OperatorAttri", {RNoColor, RNoColor, 0}},
    {"Reserved_1", "Reserved_1Attri", {0x0000FF, 0xFFFFFF, 0}},
    {"Reserved_2", "Reserved_2Attri", {0xFF0000, 0xFFFFFF, 0}},
    {"Reserved_3", "Reserved_3Attri", {0xFF00FF, 0xFFFFFF, 0}},
    {"Space", "SpaceAttri", {RNoColor, RNoColor, 0}},
    {"String", "StringAttri", {0x000080, RNoColor, 0}},
    {"Symbol", "SymbolAttri", {RNoColor, RNoColor, 0}},
}};

// The attribute a token of this kind is shown with (Invalid shows as Identifier).
constexpr RAttribute attributeOfKind(RTokenKind kind)
{
    switch (kind) {
    case RTokenKind::Comment: return RAttribute::Comment;
    case RTokenKind::Note: return RAttribute::Note;
    case RTokenKind::Identifier:
    case RTokenKind::Invalid: return RAttribute::Identifier;
    case RTokenKind::Reserved1: return RAttribute::Reserved_1;
    case RTokenKind::Reserved2: return RAttribute::Reserved_2;
    case RTokenKind::Reserved3: return RAttribute::Reserved_3;
    case RTokenKind::EndOfLine: return RAttribute::None;
    case RTokenKind::Number: return RAttribute::Number;
    case RTokenKind::Float: return RAttribute::Float;
    case RTokenKind::Complex: return RAttribute::ComplexNumber;
    case RTokenKind::Space: return RAttribute::Space;
    case RTokenKind::String: return RAttribute::String;
    case RTokenKind::Operator: return RAttribute::Operator;
    case RTokenKind::Symbol: return RAttribute::Symbol;
    }
    return RAttribute::None;
}

// The editor's generic roles for attribute queries.
enum class RGenericRole { Comment, Identifier, Keyword, String, Whitespace, Symbol };

constexpr RAttribute defaultAttribute(RGenericRole role)
{
    switch (role) {
    case RGenericRole::Comment: return RAttribute::Comment;
    case RGenericRole::Identifier: return RAttribute::Identifier;
    case RGenericRole::Keyword: return RAttribute::None;
    case RGenericRole::String: return RAttribute::String;
    case RGenericRole::Whitespace: return RAttribute::Space;
    case RGenericRole::Symbol: return RAttribute::Symbol;
    }
    return RAttribute::None;
}

// The R tokenizer. Lines are scanned one at a time and on their own: no construct continues onto
// the next line. A line is a run of bytes the caller keeps alive while it is scanned; it may end in
// its line break (LF, CR LF or CR), which then scans as a Space token. The line ends at its length:
// a NUL byte inside it is an Invalid token where a token starts and plain text inside a string,
// comment or percent operator. Scanning never allocates and never reads outside the line.
//
// A scan runs: setLine(); then, until atLineEnd(), read token(), tokenKind(), tokenAttribute()
// and call next(). The last token is the empty EndOfLine token at the line's length.
class TSynRSyn {
public:
    static constexpr std::string_view LanguageName = "R";
    static constexpr std::string_view DefaultFilter = "R files (*.r, *.q)|*.r;*.q";
    // Characters of the editor's word operations. The scanner takes '.' into R words as well, so
    // "my.var" is one Identifier token but two words for the editor.
    static constexpr std::string_view WordCharacters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    // The fourteen-line sample of the colour dialog, each line ending in CR LF.
    static std::string_view sampleText();

    static constexpr bool isWordCharacter(unsigned char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
    }

    // Starts scanning a line (its bytes and its number) and scans its first token.
    void setLine(const char* text, std::size_t length, int lineNumber = 0);
    // Scans the token after the current one; resets the range to 0 first.
    void next();

    bool atLineEnd() const { return m_kind == RTokenKind::EndOfLine; }
    std::string_view token() const { return {m_line + m_tokenStart, m_pos - m_tokenStart}; }
    std::size_t tokenPos() const { return m_tokenStart; }
    std::size_t tokenLength() const { return m_pos - m_tokenStart; }
    RTokenKind tokenKind() const { return m_kind; }
    RAttribute tokenAttribute() const { return attributeOfKind(m_kind); }
    int lineNumber() const { return m_lineNumber; }

    // The per-line range the editor stores: 3 while the current token is an unterminated string,
    // otherwise 0; always 0 after the EndOfLine token.
    std::uint8_t range() const { return m_range; }
    void setRange(std::uint8_t range) { m_range = range; }
    void resetRange() { m_range = 0; }

    // The kind of a whole word (Identifier unless it is listed in a keyword list); case-sensitive.
    static RTokenKind keywordKind(std::string_view word);

    // Whether the installed R's other exported functions (the word list the build generates, such
    // as paste0 and seq_len) scan as Reserved2 rather than Identifier. Off until switched on; it
    // holds for every scan in the process, so views styled before a change need restyling.
    static void setFunctionWordsShown(bool shown);
    static bool functionWordsShown();

    // Scans whole lines and writes the kind value of every byte into kinds[0 .. length - 1]: the
    // bulk form of the token protocol, for colouring a document. text may hold several lines,
    // each ending in its line break: no token but Space runs past a line break, so the kinds are
    // those of scanning each line on its own.
    static void kindsOfText(const char* text, std::size_t length, std::uint8_t* kinds);

    // Whether a byte c shown as kind is a token of its own that any scan of its line starts
    // afresh at: a blank shown as Space, or one of "(),;[]{}" shown as Symbol (inside a string,
    // a comment or a percent operator they show as those). The tokens before such a byte do not
    // depend on the bytes after it, so a scan may stop there and resume there later.
    static bool startsTokenAlone(unsigned char c, RTokenKind kind);

    // The length of the line at the start of text (at most length bytes), its line break included:
    // up to and including the first LF, CR LF or lone CR, else the whole text.
    static std::size_t lineLength(const char* text, std::size_t length);

private:
    const char* m_line = "";
    std::size_t m_length = 0;
    int m_lineNumber = 0;
    std::size_t m_pos = 0;
    std::size_t m_tokenStart = 0;
    RTokenKind m_kind = RTokenKind::EndOfLine;
    std::uint8_t m_range = 0;
};

} // namespace kest
