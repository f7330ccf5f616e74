// TSynHighlighter: one highlighter of the set as the module, the colour files and the dialog see it.
#pragma once

#include "rlang/SynElements.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>

class QsciLexer;
class QsciScintilla;

namespace kest {

// What an editor view looks like without a highlighter: its font and its own text colour and
// paper. Elements without a colour of their own show these.
struct SynLook {
    QFont font;
    QColor text = Qt::black;
    QColor paper = Qt::white;
    // The font, text colour and paper a view has before a lexer is attached.
    static SynLook of(const QsciScintilla* view);
    bool operator==(const SynLook&) const = default;
};

// A highlighter owns (or shares) the element attributes; the lexers it creates, one per editor
// view, follow those attributes for as long as they live. So the colour dialog edits the
// highlighter and every editor using it repaints at once.
class TSynHighlighter : public QObject {
    Q_OBJECT
public:
    TSynHighlighter(int setIndex, QObject* parent);

    int setIndex() const { return m_setIndex; }
    QString listName() const;
    QString languageName() const;
    QString defaultFilter() const;
    // The text the colour dialog shows; empty when the highlighter has none of its own.
    virtual QString sampleText() const { return QString(); }

    virtual int elementCount() const = 0;
    virtual QString elementName(int index) const = 0;
    virtual SynAttributes elementAttributes(int index) const = 0;
    virtual void setElementAttributes(int index, const SynAttributes& attributes) = 0;
    // The highlighter whose own colour file holds the element: this one, or for an element a
    // multi-highlighter shares, the highlighter it belongs to.
    virtual const TSynHighlighter* elementOwner(int index) const;

    // A new lexer for one editor view, owned by parent, styled from look and the elements.
    virtual QsciLexer* createLexer(const SynLook& look, QObject* parent) = 0;
    // Gives a lexer made by createLexer a new base look (font or default colours changed).
    virtual void setLexerLook(QsciLexer* lexer, const SynLook& look);

    // The highlighter a lexer was made by, or nullptr for a lexer from elsewhere.
    static TSynHighlighter* ownerOf(const QsciLexer* lexer);

protected:
    // Every createLexer marks its lexer with this.
    void markLexer(QsciLexer* lexer);

private:
    int m_setIndex;
};

// The mark createLexer leaves on its lexer: a child naming the highlighter (which may die first).
class SynLexerMark : public QObject {
    Q_OBJECT
public:
    SynLexerMark(TSynHighlighter* owner, QObject* lexer) : QObject(lexer), m_owner(owner) {}
    TSynHighlighter* owner() const { return m_owner; }

private:
    QPointer<TSynHighlighter> m_owner;
};

} // namespace kest
