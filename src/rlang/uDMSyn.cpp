// The highlighter module: the set, choice by file type and assignment to editor views.
#include "rlang/uDMSyn.h"

#include "rlang/RLexer.h"


#include "rlang/SynColorFiles.h"
#include "rlang/SynRHighlighter.h"
#include "rlang/SynStockSet.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QVariant>

namespace kest {
namespace {
constexpr int kRIndex = 16;

// The look last given for a view, kept on the view: its own font and colours are ignored
// while a lexer is attached, so they may be out of date.
constexpr char kLookFont[] = "kestSynFont";
constexpr char kLookText[] = "kestSynText";
constexpr char kLookPaper[] = "kestSynPaper";

void rememberLook(QsciScintilla* view, const SynLook& look)
{
    view->setProperty(kLookFont, look.font);
    view->setProperty(kLookText, look.text);
    view->setProperty(kLookPaper, look.paper);
}

SynLook lookOf(const QsciScintilla* view)
{
    if (!view->property(kLookFont).isValid())
        return SynLook::of(view);
    return SynLook{view->property(kLookFont).value<QFont>(), view->property(kLookText).value<QColor>(),
                   view->property(kLookPaper).value<QColor>()};
}

QString lineWithoutBreak(const QsciScintilla* view, int line)
{
    QString text = view->text(line);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}
} // namespace

TdmSyn::TdmSyn(QObject* parent)
    : QObject(parent), m_set(createStockHighlighters(this))
{
    setObjectName(QStringLiteral("dmSyn"));
    m_set[kRIndex] = new TRHighlighter(kRIndex, this);
    loadColorFiles();
}

TSynHighlighter* TdmSyn::highlighter(int index) const
{
    return index >= 0 && index < SynSetCount ? m_set[index] : nullptr;
}

int TdmSyn::indexOf(const QString& listName) const
{
    return synSetIndexOf(listName);
}

QString TdmSyn::chooseByFileType(const QString& extension, const QsciScintilla* view) const
{
    QString firstLines;
    if (view)
        for (int line = 0; line < 3 && line < view->lines(); ++line)
            firstLines += lineWithoutBreak(view, line);
    return kest::chooseByFileType(extension, firstLines);
}

void TdmSyn::applyTo(QsciScintilla* view, int index)
{
    if (view)
        applyTo(view, index, lookOf(view));
}

void TdmSyn::applyTo(QsciScintilla* view, int index, const SynLook& look)
{
    TSynHighlighter* h = highlighter(index);
    if (!view || !h)
        return;
    const SynLook before = lookOf(view);
    rememberLook(view, look);
    QsciLexer* old = view->lexer();
    TSynHighlighter* oldOwner = TSynHighlighter::ownerOf(old);
    if (oldOwner == h) {
        if (!(before == look))
            h->setLexerLook(old, look);
        return;
    }
    setLexerLazily(view, h->createLexer(look, view));
    if (oldOwner && old->parent() == view)
        old->deleteLater();
}

void TdmSyn::setLexerLazily(QsciScintilla* view, QsciLexer* lexer)
{
    // Setting a lexer makes QScintilla colour the whole text at once, and its handling of the
    // style-change notifications that go with it costs far more than the colouring itself.
    // Nothing here needs those notifications: mute them while the lexer is set.
    const long eventMask = view->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
    if (auto* r = qobject_cast<RLexer*>(lexer))
        r->styleNextRequestToViewOnly();
    view->setLexer(lexer);
    view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, eventMask);
}

int TdmSyn::applyByName(QsciScintilla* view, QsciScintilla* secondView, const QString& name)
{
    const int index = indexOf(name.trimmed());
    if (index < 0)
        return -1;
    applyTo(view, index);
    applyTo(secondView, index);
    return index;
}

int TdmSyn::chooseAndApply(QsciScintilla* view, QsciScintilla* secondView, const QString& extension)
{
    return applyByName(view, secondView, chooseByFileType(extension, view));
}

int TdmSyn::assignedIndex(const QsciScintilla* view) const
{
    const TSynHighlighter* h = view ? TSynHighlighter::ownerOf(view->lexer()) : nullptr;
    return h ? h->setIndex() : -1;
}

void TdmSyn::setViewLook(QsciScintilla* view, const SynLook& look)
{
    if (!view)
        return;
    rememberLook(view, look);
    if (TSynHighlighter* h = TSynHighlighter::ownerOf(view->lexer()))
        h->setLexerLook(view->lexer(), look);
}

void TdmSyn::loadColorFiles()
{
    kest::loadColorFiles(m_set);
}

bool TdmSyn::saveColorFile(int index, QString* error) const
{
    const TSynHighlighter* h = highlighter(index);
    return h && kest::saveColorFile(*h, error);
}

} // namespace kest
