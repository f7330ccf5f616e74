// Styling a stock lexer from shared elements.
#include "rlang/SynLexerBinding.h"

#include "rlang/SynElements.h"

#include <Qsci/qscilexer.h>
#include <QSet>

namespace kest {

// Styles one lexer from two sources: a bound style takes the attributes of its shared element, and
// another described style takes its row in a table of the lexer's own defaults. defaultsOf fills
// that table and has to run before setLook, which overwrites the default colours it compares
// against. Calls to bind come before start, which connects just the element sets known by then.
// After that setLook restyles the whole lexer, elementChanged restyles the affected styles, and
// both write through applyStyle.
std::shared_ptr<const SynLexerBinding::StyleDefaults> SynLexerBinding::defaultsOf(const QsciLexer& lexer)
{
    auto defaults = std::make_shared<StyleDefaults>();
    const QColor plainText = lexer.defaultColor();
    const QColor plainPaper = lexer.defaultPaper();
    for (int s = 0; s < 256; ++s) {
        StyleDefault& d = (*defaults)[s];
        d.described = !lexer.description(s).isEmpty();
        if (!d.described)
            continue;
        d.color = lexer.defaultColor(s);
        d.paper = lexer.defaultPaper(s);
        d.plainText = d.color == plainText;
        d.plainPaper = d.paper == plainPaper;
        d.bits = styleBitsOf(lexer.defaultFont(s));
    }
    return defaults;
}

SynLexerBinding::SynLexerBinding(QsciLexer* lexer, std::shared_ptr<const StyleDefaults> defaults, const SynLook& look)
    : QObject(lexer), m_lexer(lexer), m_look(look), m_defaults(std::move(defaults))
{
}

void SynLexerBinding::bind(int style, TSynElementSet* set, int element)
{
    // setLook walks ids 0 to 255, so an id outside that range, such as 256, is dropped here
    // without notice.
    if (style >= 0 && style < 256)
        m_sources.insert(style, Source{set, element});
}

void SynLexerBinding::start()
{
    QSet<TSynElementSet*> sets;
    for (const Source& source : std::as_const(m_sources))
        sets.insert(source.set);
    // One connection for each distinct set, however many styles share it. A second call of start
    // would connect them again.
    for (TSynElementSet* set : sets)
        connect(set, &TSynElementSet::elementChanged, this, [this, set](int element) { elementChanged(set, element); });
    setLook(m_look);
}

void SynLexerBinding::setLook(const SynLook& look)
{
    m_look = look;
    m_lexer->setDefaultFont(look.font);
    m_lexer->setDefaultColor(look.text);
    m_lexer->setDefaultPaper(look.paper);
    // A bound style is applied even when the lexer gives it no description.
    for (int s = 0; s < 256; ++s)
        if ((*m_defaults)[s].described || m_sources.contains(s))
            applyStyle(s);
}

void SynLexerBinding::elementChanged(TSynElementSet* set, int element)
{
    // The search runs to the end because several styles may follow the same element.
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
        if (it->set == set && it->element == element)
            applyStyle(it.key());
}

void SynLexerBinding::applyStyle(int style)
{
    QColor color;
    QColor paper;
    int bits;
    const auto source = m_sources.constFind(style);
    if (source != m_sources.cend()) {
        const SynAttributes a = source->set->attributes(source->element);
        color = colorFromStored(a.foreground);
        paper = colorFromStored(a.background);
        // An invalid colour means the element sets none, so the view's own shows through.
        if (!color.isValid())
            color = m_look.text;
        if (!paper.isValid())
            paper = m_look.paper;
        bits = a.style;
    } else {
        const StyleDefault& d = (*m_defaults)[style];
        color = d.plainText ? m_look.text : d.color;
        paper = d.plainPaper ? m_look.paper : d.paper;
        bits = d.bits;
    }
    m_lexer->setColor(color, style);
    m_lexer->setPaper(paper, style);
    m_lexer->setFont(fontFor(m_look.font, bits), style);
}

QFont SynLexerBinding::fontFor(const QFont& base, int styleBits)
{
    QFont font = base;
    // The bits replace the base font's flags: a bold base with bits 0 gives a font that is not
    // bold.
    font.setBold(styleBits & SynStyle::Bold);
    font.setItalic(styleBits & SynStyle::Italic);
    font.setUnderline(styleBits & SynStyle::Underline);
    font.setStrikeOut(styleBits & SynStyle::StrikeOut);
    return font;
}

int SynLexerBinding::styleBitsOf(const QFont& font)
{
    return (font.bold() ? SynStyle::Bold : 0) | (font.italic() ? SynStyle::Italic : 0)
        | (font.underline() ? SynStyle::Underline : 0) | (font.strikeOut() ? SynStyle::StrikeOut : 0);
}

} // namespace kest
