// Building the stock highlighters: lexer class, element styles and start values of each.
#include "rlang/SynStockSet.h"

#include "rlang/MultiHighlighter.h"
#include "rlang/StockHighlighter.h"
#include "rlang/StockLexers.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <memory>

namespace kest {
namespace {

using namespace SynColor;
// Builds the set of stock highlighters, each from a lexer factory, a list of the styles that
// become its elements, and start values for some of them. The list is written out for the C-family
// languages and mostly read from the lexer's own descriptions elsewhere. stock() joins these parts
// with the sample text, the make functions add the start colours, and createStockHighlighters puts
// the results at fixed positions and layers two mixed-language highlighters over them. Keep fills
// the places in a setStart call that are not being set.
constexpr int Keep = TStockHighlighter::Keep;

// Returns a function and not a lexer, so a highlighter can make a fresh lexer whenever one is
// needed, each owned by the parent passed in then.
template <class Lexer>
TStockHighlighter::LexerFactory factory()
{
    return [](QObject* parent) -> QsciLexer* { return new Lexer(parent); };
}

// Every style the lexer names in [first, last], less the excluded ones.
template <class Lexer>
QList<int> describedStyles(int first, int last, const QList<int>& excluded = {})
{
    // A throwaway lexer, made just to be asked for its descriptions; Lexer therefore needs a
    // constructor without arguments. The result is in ascending order, and both ends of the range
    // count.
    const Lexer lexer;
    QList<int> styles;
    for (int s = first; s <= last; ++s)
        if (!lexer.description(s).isEmpty() && !excluded.contains(s))
            styles << s;
    return styles;
}

// The C-family lexer serves four languages; each gets the styles its language produces.
using Cpp = QsciLexerCPP;
const QList<int> kCppStyles = {Cpp::Default, Cpp::Comment, Cpp::CommentLine, Cpp::CommentDoc, Cpp::Number,
    Cpp::Keyword, Cpp::DoubleQuotedString, Cpp::SingleQuotedString, Cpp::PreProcessor, Cpp::Operator,
    Cpp::Identifier, Cpp::UnclosedString, Cpp::CommentLineDoc, Cpp::KeywordSet2, Cpp::CommentDocKeyword,
    Cpp::CommentDocKeywordError, Cpp::GlobalClass, Cpp::RawString, Cpp::PreProcessorComment,
    Cpp::PreProcessorCommentLineDoc, Cpp::UserLiteral, Cpp::TaskMarker, Cpp::EscapeSequence};
// The C++ list without the preprocessor styles, raw strings and user literals.
const QList<int> kJavaStyles = {Cpp::Default, Cpp::Comment, Cpp::CommentLine, Cpp::CommentDoc, Cpp::Number,
    Cpp::Keyword, Cpp::DoubleQuotedString, Cpp::SingleQuotedString, Cpp::Operator, Cpp::Identifier,
    Cpp::UnclosedString, Cpp::CommentLineDoc, Cpp::KeywordSet2, Cpp::CommentDocKeyword,
    Cpp::CommentDocKeywordError, Cpp::GlobalClass, Cpp::TaskMarker, Cpp::EscapeSequence};
// The Java list plus Regex.
const QList<int> kJavaScriptStyles = {Cpp::Default, Cpp::Comment, Cpp::CommentLine, Cpp::CommentDoc,
    Cpp::Number, Cpp::Keyword, Cpp::DoubleQuotedString, Cpp::SingleQuotedString, Cpp::Operator,
    Cpp::Identifier, Cpp::UnclosedString, Cpp::Regex, Cpp::CommentLineDoc, Cpp::KeywordSet2,
    Cpp::CommentDocKeyword, Cpp::CommentDocKeywordError, Cpp::GlobalClass, Cpp::TaskMarker,
    Cpp::EscapeSequence};
// The Java list plus PreProcessor and VerbatimString.
const QList<int> kCSharpStyles = {Cpp::Default, Cpp::Comment, Cpp::CommentLine, Cpp::CommentDoc, Cpp::Number,
    Cpp::Keyword, Cpp::DoubleQuotedString, Cpp::SingleQuotedString, Cpp::PreProcessor, Cpp::Operator,
    Cpp::Identifier, Cpp::UnclosedString, Cpp::VerbatimString, Cpp::CommentLineDoc, Cpp::KeywordSet2,
    Cpp::CommentDocKeyword, Cpp::CommentDocKeywordError, Cpp::GlobalClass, Cpp::TaskMarker,
    Cpp::EscapeSequence};
// The four plain comment styles, which JavaScript, C++ and Java each set to one colour;
// documentation keywords are not among them.
const std::initializer_list<int> kCComments = {Cpp::Comment, Cpp::CommentLine, Cpp::CommentDoc, Cpp::CommentLineDoc};

// Where the JavaScript elements land among the HTML lexer's client-script styles.
using Html = QsciLexerHTML;
// Keys are C-family styles, values the HTML lexer's numbers for the same kind of token. Seven
// styles of kJavaScriptStyles, among them GlobalClass and TaskMarker, have no entry here.
const QMap<int, int> kJavaScriptInHtml = {
    {Cpp::Default, Html::JavaScriptDefault}, {Cpp::Comment, Html::JavaScriptComment},
    {Cpp::CommentLine, Html::JavaScriptCommentLine}, {Cpp::CommentDoc, Html::JavaScriptCommentDoc},
    {Cpp::Number, Html::JavaScriptNumber}, {Cpp::Identifier, Html::JavaScriptWord},
    {Cpp::Keyword, Html::JavaScriptKeyword}, {Cpp::DoubleQuotedString, Html::JavaScriptDoubleQuotedString},
    {Cpp::SingleQuotedString, Html::JavaScriptSingleQuotedString}, {Cpp::Operator, Html::JavaScriptSymbol},
    {Cpp::UnclosedString, Html::JavaScriptUnclosedString}, {Cpp::Regex, Html::JavaScriptRegex},
};

QList<int> phpStyles()
{
    // The complex variable style is named on its own; the loop then adds PHPDefault to PHPOperator
    // inclusive, which relies on those enumerators being consecutive.
    QList<int> styles{PhpComplexVariableStyle};
    for (int s = Html::PHPDefault; s <= Html::PHPOperator; ++s)
        styles << s;
    return styles;
}

TStockHighlighter* stock(int index, TStockHighlighter::LexerFactory f, const QList<int>& styles, QObject* parent)
{
    // The one index serves as position in the set and as key to the sample text, so the two cannot
    // drift apart. The parent owns the result.
    auto* h = new TStockHighlighter(index, std::move(f), styles, parent);
    h->setSampleText(stockSampleText(index));
    return h;
}

TStockHighlighter* makePascal(QObject* parent)
{
    using L = QsciLexerPascal;
    // The style numbers passed to setStart below belong to this lexer class; the same name in
    // another class may have a different number.
    auto* h = stock(0, factory<L>(), describedStyles<L>(0, 31), parent);
    h->setStart({L::Comment, L::CommentParenthesis, L::CommentLine}, Red);
    h->setStart({L::Keyword}, Navy);
    h->setStart({L::SingleQuotedString, L::Character}, Blue);
    return h;
}

TStockHighlighter* makeHtml(QObject* parent)
{
    // The plain HTML highlighter knows no embedded languages: script and PHP regions, which
    // the lexer still marks, show as HTML text.
    auto* h = stock(1, factory<HtmlLexer>(), describedStyles<HtmlLexer>(0, 31, {Html::PHPStart}), parent);
    // PHPStart is numbered below 32, so the range above would have made it an element. It is
    // excluded there and appended here, which puts it among the styles that follow Html::Default.
    h->setFollowers(Html::Default, describedStyles<HtmlLexer>(32, 255) << Html::PHPStart);
    h->setStart({Html::HTMLComment}, Silver);
    h->setStart({Html::Attribute}, Maroon);
    return h;
}

TStockHighlighter* makeJavaScript(QObject* parent)
{
    auto* h = stock(2, factory<QsciLexerJavaScript>(), kJavaScriptStyles, parent);
    h->setStart(kCComments, Green);
    h->setStart({Cpp::Identifier}, Black);
    h->setStart({Cpp::Keyword}, Navy);
    h->setStart({Cpp::DoubleQuotedString, Cpp::SingleQuotedString}, Blue);
    return h;
}

TStockHighlighter* makeSql(QObject* parent)
{
    using L = QsciLexerSQL;
    auto* h = stock(3, factory<L>(), describedStyles<L>(0, 31), parent);
    // All five comment forms get one colour, including the hash and plus variants that the sample
    // text does not show.
    h->setStart({L::Comment, L::CommentLine, L::CommentDoc, L::PlusComment, L::CommentLineHash}, Desktop);
    h->setStart({L::Keyword}, Navy);
    h->setStart({L::Number}, Maroon);
    h->setStart({L::DoubleQuotedString, L::SingleQuotedString}, Red);
    return h;
}

TStockHighlighter* makePerl(QObject* parent)
{
    using L = QsciLexerPerl;
    // The range goes to 127 because this lexer numbers some styles above 31, such as variables
    // inside quoted strings; stopping at 31 would leave them without elements.
    auto* h = stock(4, factory<L>(), describedStyles<L>(0, 127), parent);
    h->setStart({L::Comment}, InactiveCaptionText);
    h->setStart({L::Identifier}, Teal);
    // The final 0 asks for no bold or italic at all, which differs from Keep. The call for
    // scalars, arrays and hashes does the same.
    h->setStart({L::Keyword}, ActiveCaption, Keep, 0);
    h->setStart({L::Number, L::Operator}, Maroon);
    h->setStart({L::DoubleQuotedString, L::SingleQuotedString, L::QuotedStringQ, L::QuotedStringQQ}, Maroon);
    h->setStart({L::SymbolTable}, Purple);
    h->setStart({L::Scalar, L::Array, L::Hash}, Fuchsia, Keep, 0);
    return h;
}

TStockHighlighter* makeCpp(QObject* parent)
{
    // The written list is used because the C++ lexer also describes styles that belong to the
    // other languages it serves.
    auto* h = stock(5, factory<QsciLexerCPP>(), kCppStyles, parent);
    h->setStart(kCComments, Teal);
    h->setStart({Cpp::PreProcessor}, Red);
    h->setStart({Cpp::Keyword}, Navy);
    h->setStart({Cpp::Number, Cpp::DoubleQuotedString, Cpp::SingleQuotedString}, Blue);
    h->setStart({Cpp::Operator}, Purple);
    return h;
}

TStockHighlighter* makeJava(QObject* parent)
{
    auto* h = stock(6, factory<QsciLexerJava>(), kJavaStyles, parent);
    h->setStart(kCComments, Teal);
    h->setStart({Cpp::Keyword}, Navy);
    h->setStart({Cpp::Number, Cpp::DoubleQuotedString, Cpp::SingleQuotedString}, Blue);
    return h;
}

TStockHighlighter* makeIni(QObject* parent)
{
    using L = QsciLexerProperties;
    auto* h = stock(7, factory<L>(), describedStyles<L>(0, 31), parent);
    h->setStart({L::Section}, Highlight);
    // Both colour places hold Keep, so this call sets nothing but bold. The next one keeps the
    // text colour and sets the background.
    h->setStart({L::Key}, Keep, Keep, SynStyle::Bold);
    // A value is the lexer's default text.
    h->setStart({L::Default}, Keep, Teal);
    return h;
}

TStockHighlighter* makePhp(QObject* parent)
{
    // The elements are the PHP styles alone, under the HTML lexer's own numbers, which is why the
    // PHP scheme of position 11 can pass an empty map.
    auto* h = stock(9, factory<PhpLexer>(), phpStyles(), parent);
    h->setStart({Html::PHPComment, Html::PHPCommentLine}, Maroon);
    h->setStart({Html::PHPDefault}, Highlight);
    h->setStart({Html::PHPKeyword}, Teal);
    h->setStart({Html::PHPNumber}, Green);
    h->setStart({Html::PHPDoubleQuotedString, Html::PHPSingleQuotedString}, Purple);
    // A variable looks the same outside a string, inside one and in its braced form.
    h->setStart({Html::PHPVariable, Html::PHPDoubleQuotedVariable, PhpComplexVariableStyle}, Blue);
    return h;
}

TStockHighlighter* makeVBScript(QObject* parent)
{
    using L = VBScriptLexer;
    auto* h = stock(10, factory<L>(), describedStyles<L>(0, 31), parent);
    h->setStart({L::Comment}, Green);
    h->setStart({L::Identifier}, Navy);
    h->setStart({L::String}, Blue);
    return h;
}

TStockHighlighter* makeCSharp(QObject* parent)
{
    // Verbatim strings are coloured with the ordinary ones below, so @"C:\Temp" and "Total" look
    // alike.
    auto* h = stock(17, factory<QsciLexerCSharp>(), kCSharpStyles, parent);
    h->setStart({Cpp::Keyword}, Navy);
    h->setStart({Cpp::DoubleQuotedString, Cpp::SingleQuotedString, Cpp::VerbatimString}, Red);
    return h;
}

} // namespace

std::array<TSynHighlighter*, SynSetCount> createStockHighlighters(QObject* parent)
{
    // The braces set all entries to null, so position 16, which nothing below fills, is a null
    // pointer on return. Code that walks the array has to allow for that until the R highlighter
    // is put there.
    std::array<TSynHighlighter*, SynSetCount> set{};
    // These three are made first and kept in typed variables because the mixed highlighters
    // further down take them as parts.
    auto* html = makeHtml(parent);
    auto* javaScript = makeJavaScript(parent);
    auto* php = makePhp(parent);
    set[0] = makePascal(parent);
    set[1] = html;
    set[2] = javaScript;
    set[3] = makeSql(parent);
    set[4] = makePerl(parent);
    set[5] = makeCpp(parent);
    set[6] = makeJava(parent);
    set[7] = makeIni(parent);
    // Plain text has a single element, style 0, and an empty sample.
    set[8] = stock(8, factory<PlainLexer>(), {0}, parent);
    set[9] = php;
    set[10] = makeVBScript(parent);

    // Built over the same html, javaScript and php objects that stand at positions 1, 2 and 9, not
    // over copies, so those have to live as long as this one; the common parent sees to that.
    auto* phpComplex = new TMultiHighlighter(11, html, parent);
    // JavaScript needs the map because its elements carry C-family numbers: Cpp::Keyword, for
    // example, has to land on Html::JavaScriptKeyword.
    phpComplex->addScheme(QStringLiteral("JavaScript marker"), Html::JavaScriptStart, javaScript, kJavaScriptInHtml);
    phpComplex->addScheme(QStringLiteral("PHP marker"), Html::PHPStart, php, {});
    set[11] = phpComplex;
    // The same base and JavaScript scheme as position 11, without PHP.
    auto* htmlComplex = new TMultiHighlighter(12, html, parent);
    htmlComplex->addScheme(QStringLiteral("JavaScript marker"), Html::JavaScriptStart, javaScript, kJavaScriptInHtml);
    set[12] = htmlComplex;

    // CSS, XML and assembler get no setStart calls, so no start colour is chosen for them here.
    set[13] = stock(13, factory<QsciLexerCSS>(), describedStyles<QsciLexerCSS>(0, 31), parent);
    // XML: the markup styles of the hypertext lexer, without those of embedded scripts and servers.
    set[14] = stock(14, factory<QsciLexerXML>(),
                    describedStyles<QsciLexerXML>(0, 31, {Html::Script, Html::ASPAtStart, Html::ASPStart,
                                                          Html::PHPStart, Html::ASPXCComment}), parent);
    set[15] = stock(15, factory<AsmLexer>(), describedStyles<AsmLexer>(0, 31), parent);
    set[17] = makeCSharp(parent);
    return set;
}

} // namespace kest
