// The R highlighter of the set.
#include "rlang/SynRHighlighter.h"

#include "rlang/RAttributeSet.h"
#include "rlang/RLexer.h"

namespace kest {

// Presents the R attribute set as numbered elements: an index is cast straight to RAttribute, and
// reads and writes go to the one set that the lexers made here also hold.
TRHighlighter::TRHighlighter(int setIndex, QObject* parent)
    : TSynHighlighter(setIndex, parent), m_attributes(std::make_shared<RAttributeSet>())
{
}

QString TRHighlighter::sampleText() const
{
    const std::string_view text = TSynRSyn::sampleText();
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int TRHighlighter::elementCount() const
{
    return RAttributeCount;
}

QString TRHighlighter::elementName(int index) const
{
    // The cast checks nothing, so index has to lie between 0 and elementCount() - 1.
    return RAttributeSet::name(static_cast<RAttribute>(index));
}

SynAttributes TRHighlighter::elementAttributes(int index) const
{
    const RAttributeStyle value = m_attributes->value(static_cast<RAttribute>(index));
    return SynAttributes{value.foreground, value.background, value.style};
}

void TRHighlighter::setElementAttributes(int index, const SynAttributes& a)
{
    m_attributes->setValue(static_cast<RAttribute>(index), RAttributeStyle{a.foreground, a.background, a.style});
}

QsciLexer* TRHighlighter::createLexer(const SynLook& look, QObject* parent)
{
    auto* lexer = new RLexer(m_attributes, parent);
    setLexerLook(lexer, look);
    markLexer(lexer);
    return lexer;
}

void TRHighlighter::setLexerLook(QsciLexer* lexer, const SynLook& look)
{
    if (!lexer)
        return;
    lexer->setDefaultFont(look.font);
    lexer->setDefaultColor(look.text);
    lexer->setDefaultPaper(look.paper);
    // Without a style number these calls reach all the lexer's styles, while the three above
    // change just its defaults.
    lexer->setFont(look.font);
    lexer->setColor(look.text);
    lexer->setPaper(look.paper);
}

} // namespace kest
