// TRHighlighter: the R highlighter of the set, over the shared R attribute set and RLexer.
#pragma once

#include "rlang/SynHighlighterBase.h"

#include <memory>

namespace kest {

class RAttributeSet;

// The elements are the thirteen R attributes in their list order; every lexer made here is an
// RLexer showing the one attribute set.
class TRHighlighter : public TSynHighlighter {
    Q_OBJECT
public:
    TRHighlighter(int setIndex, QObject* parent);

    const std::shared_ptr<RAttributeSet>& attributes() const { return m_attributes; }

    QString sampleText() const override;
    int elementCount() const override;
    QString elementName(int index) const override;
    SynAttributes elementAttributes(int index) const override;
    void setElementAttributes(int index, const SynAttributes& attributes) override;
    QsciLexer* createLexer(const SynLook& look, QObject* parent) override;
    void setLexerLook(QsciLexer* lexer, const SynLook& look) override;

private:
    std::shared_ptr<RAttributeSet> m_attributes;
};

} // namespace kest
