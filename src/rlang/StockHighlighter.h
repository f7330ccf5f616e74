// TStockHighlighter: a highlighter over one QScintilla lexer class, one element per chosen style.
#pragma once

#include "rlang/SynHighlighterBase.h"
#include "rlang/SynLexerBinding.h"

#include <QList>
#include <QMap>
#include <climits>
#include <functional>
#include <initializer_list>

namespace kest {

class TStockHighlighter : public TSynHighlighter {
    Q_OBJECT
public:
    using LexerFactory = std::function<QsciLexer*(QObject* parent)>;

    // The elements are the given styles of the factory's lexer, named by the lexer's style
    // descriptions and starting from its default looks (a colour equal to the lexer's plain
    // text colour or paper starts as no colour), in the order of their names.
    TStockHighlighter(int setIndex, LexerFactory factory, const QList<int>& elementStyles, QObject* parent);

    // The shared attributes; a multi-highlighter shows and edits the same set.
    TSynElementSet* elements() const { return m_elements; }

    static constexpr int Keep = INT_MIN;
    // Start values over the lexer defaults: each value not Keep is set on the elements of the
    // given styles.
    void setStart(std::initializer_list<int> styles, int foreground, int background = Keep, int style = Keep);
    // Lexer styles this highlighter does not colour on its own show like the element of
    // elementStyle.
    void setFollowers(int elementStyle, const QList<int>& styles);
    void setSampleText(const QString& text) { m_sample = text; }

    QString sampleText() const override { return m_sample; }
    int elementCount() const override;
    QString elementName(int index) const override;
    SynAttributes elementAttributes(int index) const override;
    void setElementAttributes(int index, const SynAttributes& attributes) override;
    QsciLexer* createLexer(const SynLook& look, QObject* parent) override;

    // A bare lexer of this highlighter's class.
    QsciLexer* newLexer(QObject* parent) const { return m_factory(parent); }
    // An empty binding of a lexer of this highlighter's class, with the class's defaults.
    SynLexerBinding* newBinding(QsciLexer* lexer, const SynLook& look) const;
    // Binds the elements (and their followers) into a binding of a lexer; with a style map
    // (element style -> lexer style) only the mapped elements are bound, to the mapped styles.
    void bindInto(SynLexerBinding& binding, const QMap<int, int>& styleMap = {}) const;

private:
    LexerFactory m_factory;
    std::shared_ptr<const SynLexerBinding::StyleDefaults> m_styleDefaults; // of the factory's class
    TSynElementSet* m_elements;
    QList<QPair<int, QList<int>>> m_followers;
    QString m_sample;
};

} // namespace kest
