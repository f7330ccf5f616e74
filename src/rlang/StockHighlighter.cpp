// Stock highlighters: elements from a QScintilla lexer's styles.
#include "rlang/StockHighlighter.h"

#include "rlang/SynLexerBinding.h"

#include <Qsci/qscilexer.h>
#include <memory>

namespace kest {

// Turns a QScintilla lexer's default styles into a table of named, editable elements, and builds
// lexers bound to that table. The constructor reads the defaults from a throwaway lexer and tags
// each element with its style number; setStart and setFollowers then look elements up or record
// them by that number. createLexer makes a fresh lexer and has bindInto connect its styles to the
// shared element set.
TStockHighlighter::TStockHighlighter(int setIndex, LexerFactory factory, const QList<int>& elementStyles,
                                     QObject* parent)
    : TSynHighlighter(setIndex, parent), m_factory(std::move(factory)), m_elements(new TSynElementSet(this))
{
    // Created without a parent, so the unique_ptr is its sole owner and frees it when the
    // constructor ends.
    const std::unique_ptr<QsciLexer> prototype(m_factory(nullptr));
    m_styleDefaults = SynLexerBinding::defaultsOf(*prototype);
    const QColor plainText = prototype->defaultColor();
    const QColor plainPaper = prototype->defaultPaper();
    for (int style : elementStyles) {
        SynAttributes a;
        const QColor color = prototype->defaultColor(style);
        const QColor paper = prototype->defaultPaper(style);
        // A colour equal to the lexer's plain default is stored as NoColor, so only colours that
        // differ from plain text count as the element's own.
        a.foreground = color == plainText ? NoColor : storedFromColor(color);
        a.background = paper == plainPaper ? NoColor : storedFromColor(paper);
        a.style = SynLexerBinding::styleBitsOf(prototype->defaultFont(style));
        m_elements->add(prototype->description(style), a, style);
    }
    // Sorting can change indices, so later code finds an element by its tag, not by its place in
    // elementStyles.
    m_elements->sortByName();
}

// Keep leaves a field as it was; styles without an element are skipped.
void TStockHighlighter::setStart(std::initializer_list<int> styles, int foreground, int background, int style)
{
    for (int s : styles) {
        const int index = m_elements->indexOfTag(s);
        if (index < 0)
            continue;
        SynAttributes a = m_elements->attributes(index);
        if (foreground != Keep)
            a.foreground = foreground;
        if (background != Keep)
            a.background = background;
        if (style != Keep)
            a.style = style;
        m_elements->setAttributes(index, a);
    }
}

// Calls add up: a second one for the same elementStyle appends another entry and replaces nothing.
void TStockHighlighter::setFollowers(int elementStyle, const QList<int>& styles)
{
    m_followers.append({elementStyle, styles});
}

int TStockHighlighter::elementCount() const
{
    return m_elements->count();
}

QString TStockHighlighter::elementName(int index) const
{
    return m_elements->name(index);
}

SynAttributes TStockHighlighter::elementAttributes(int index) const
{
    return m_elements->attributes(index);
}

void TStockHighlighter::setElementAttributes(int index, const SynAttributes& attributes)
{
    m_elements->setAttributes(index, attributes);
}

QsciLexer* TStockHighlighter::createLexer(const SynLook& look, QObject* parent)
{
    QsciLexer* lexer = m_factory(parent);
    SynLexerBinding* binding = newBinding(lexer, look);
    // Every style is bound before start() runs.
    bindInto(*binding);
    binding->start();
    markLexer(lexer);
    return lexer;
}

SynLexerBinding* TStockHighlighter::newBinding(QsciLexer* lexer, const SynLook& look) const
{
    return new SynLexerBinding(lexer, m_styleDefaults, look);
}

// A non-empty styleMap translates style numbers: with {5: 70}, the element tagged 5 is bound to
// style 70, and elements missing from the map stay unbound.
void TStockHighlighter::bindInto(SynLexerBinding& binding, const QMap<int, int>& styleMap) const
{
    const bool mapped = !styleMap.isEmpty();
    // Followers are styles of this highlighter's own lexer class.
    for (const auto& [elementStyle, styles] : mapped ? decltype(m_followers)() : m_followers) {
        const int element = m_elements->indexOfTag(elementStyle);
        if (element >= 0)
            for (int s : styles)
                binding.bind(s, m_elements, element);
    }
    for (int i = 0; i < m_elements->count(); ++i) {
        const int style = m_elements->tag(i);
        if (!mapped)
            binding.bind(style, m_elements, i);
        else if (styleMap.contains(style))
            binding.bind(styleMap.value(style), m_elements, i);
    }
}

} // namespace kest
