// The common part of the highlighters of the set.
#include "rlang/SynHighlighterBase.h"

#include "rlang/SynFileTypes.h"
#include "rlang/SynLexerBinding.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace kest {
// Gives the highlighters their shared behaviour: names and filter come from the set's table
// through the index fixed at construction. Lexers are tied to their highlighter by child objects:
// markLexer hangs a mark under the lexer and ownerOf finds it there. setLexerLook reaches a
// lexer's binding child the same way.
SynLook SynLook::of(const QsciScintilla* view)
{
    SynLook look;
    look.font = view->font();
    // An invalid colour is not copied, so the black text or white paper default stays.
    if (view->color().isValid())
        look.text = view->color();
    if (view->paper().isValid())
        look.paper = view->paper();
    return look;
}

TSynHighlighter::TSynHighlighter(int setIndex, QObject* parent)
    : QObject(parent), m_setIndex(setIndex)
{
    setObjectName(QString::fromLatin1(synSetEntry(setIndex).listName));
}

QString TSynHighlighter::listName() const
{
    return QString::fromLatin1(synSetEntry(m_setIndex).listName);
}

QString TSynHighlighter::languageName() const
{
    return QString::fromLatin1(synSetEntry(m_setIndex).languageName);
}

QString TSynHighlighter::defaultFilter() const
{
    return QString::fromLatin1(synSetEntry(m_setIndex).filter);
}

// Ignores the index; a highlighter that shares elements must override this.
const TSynHighlighter* TSynHighlighter::elementOwner(int) const
{
    return this;
}

void TSynHighlighter::setLexerLook(QsciLexer* lexer, const SynLook& look)
{
    // Searches direct children only; a null lexer or one without a binding is left unchanged.
    if (auto* binding = lexer ? lexer->findChild<SynLexerBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        binding->setLook(look);
}

TSynHighlighter* TSynHighlighter::ownerOf(const QsciLexer* lexer)
{
    const auto* mark = lexer ? lexer->findChild<SynLexerMark*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // Also null for a marked lexer whose highlighter has died, because the mark holds a QPointer.
    return mark ? mark->owner() : nullptr;
}

void TSynHighlighter::markLexer(QsciLexer* lexer)
{
    // The lexer becomes the mark's parent and deletes it, so no pointer is kept.
    new SynLexerMark(this, lexer);
}

} // namespace kest
