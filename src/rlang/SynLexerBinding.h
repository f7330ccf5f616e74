// SynLexerBinding: keeps the styles of one stock lexer in step with shared highlighter elements.
#pragma once

#include "rlang/SynHighlighterBase.h"

#include <QMap>
#include <QObject>
#include <array>
#include <memory>

class QsciLexer;

namespace kest {

class TSynElementSet;

// A child of its lexer. Each lexer style either follows one element (bind) or keeps the
// lexer's own default look, with the base font of the view and, where the lexer's default is
// the plain text colour or paper, the view's own colours.
class SynLexerBinding : public QObject {
    Q_OBJECT
public:
    // What a style of a lexer class looks like by the class's own defaults.
    struct StyleDefault {
        bool described = false;
        bool plainText = false;   // the lexer's default colour is its plain text colour
        bool plainPaper = false;
        QColor color;
        QColor paper;
        int bits = 0;
    };
    using StyleDefaults = std::array<StyleDefault, 256>;
    // The defaults of a lexer not yet styled; the same for every lexer of its class, so one
    // table serves all the bindings of a highlighter (some 10 KB each).
    static std::shared_ptr<const StyleDefaults> defaultsOf(const QsciLexer& lexer);

    // defaults: those of the lexer's class.
    SynLexerBinding(QsciLexer* lexer, std::shared_ptr<const StyleDefaults> defaults, const SynLook& look);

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
    void applyStyle(int style);
    void elementChanged(TSynElementSet* set, int element);

    QsciLexer* m_lexer;
    SynLook m_look;
    QMap<int, Source> m_sources;
    std::shared_ptr<const StyleDefaults> m_defaults;
};

} // namespace kest
