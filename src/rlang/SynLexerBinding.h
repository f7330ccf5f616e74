// SynLexerBinding: keeps the styles of one stock lexer in step with shared highlighter elements.
#pragma once

#include "rlang/SynHighlighterBase.h"

#include <QMap>
#include <QObject>
#include <array>

class QsciLexer;

namespace kest {

class TSynElementSet;

// A child of its lexer. Each lexer style either follows one element (bind) or keeps the
// lexer's own default look, with the base font of the view and, where the lexer's default is
// the plain text colour or paper, the view's own colours.
class SynLexerBinding : public QObject {
    Q_OBJECT
public:
    SynLexerBinding(QsciLexer* lexer, const SynLook& look);

    // The style follows the element; a later bind of the same style replaces an earlier one.
    void bind(int style, TSynElementSet* set, int element);
    // Styles the lexer from the look and the bound elements and follows their changes.
    void start();
    void setLook(const SynLook& look);

    // The style's look from attributes over a base look (used for lexers without a binding too).
    static QFont fontFor(const QFont& base, int styleBits);
    static int styleBitsOf(const QFont& font);

private:
    struct Source {
        TSynElementSet* set;
        int element;
    };
    struct Default {
        bool described = false;
        bool plainText = false;   // the lexer's default colour is its plain text colour
        bool plainPaper = false;
        QColor color;
        QColor paper;
        int bits = 0;
    };

    void applyStyle(int style);
    void elementChanged(TSynElementSet* set, int element);

    QsciLexer* m_lexer;
    SynLook m_look;
    QMap<int, Source> m_sources;
    std::array<Default, 256> m_defaults;
};

} // namespace kest
