// Multi-highlighters over the HTML lexer.
#include "rlang/MultiHighlighter.h"

#include "rlang/StockHighlighter.h"
#include "rlang/SynLexerBinding.h"

#include <Qsci/qscilexer.h>
#include <memory>

namespace kest {

// Presents the base highlighter, the highlighters of its embedded regions and a marker element per
// region as one indexed list, and builds lexers coloured from all of them. The element methods
// turn a combined index into a set and local index through locate(), so reads and writes go
// straight to the set found. The base and parts are held as plain pointers and not deleted here,
// so they must outlive their use.
TMultiHighlighter::TMultiHighlighter(int setIndex, TStockHighlighter* base, QObject* parent)
    : TSynHighlighter(setIndex, parent), m_base(base), m_markers(new TSynElementSet(this))
{
}

void TMultiHighlighter::addScheme(const QString& markerName, int markerStyle, TStockHighlighter* part,
                                  const QMap<int, int>& styleMap)
{
    // A temporary lexer, built just to read the marker style's default look; without a parent, the
    // unique_ptr is its sole owner.
    const std::unique_ptr<QsciLexer> prototype(m_base->newLexer(nullptr));
    SynAttributes a;
    a.foreground = storedFromColor(prototype->defaultColor(markerStyle));
    const QColor paper = prototype->defaultPaper(markerStyle);
    // A paper equal to the lexer's general one is stored as NoColor, so the marker carries no
    // background of its own.
    a.background = paper == prototype->defaultPaper() ? NoColor : storedFromColor(paper);
    a.style = SynLexerBinding::styleBitsOf(prototype->defaultFont(markerStyle));
    m_markers->add(markerName, a, markerStyle);
    m_schemes.append({markerStyle, part, styleMap});
}

// Each block that does not hold the index has its size taken off before the next is tried. With 2
// markers, 10 base elements and a first part of 5, index 14 becomes 12, then 2: that part's
// element 2. Past the last block the set is null, which callers test.
std::pair<TSynElementSet*, int> TMultiHighlighter::locate(int index) const
{
    if (index < m_markers->count())
        return {m_markers, index};
    index -= m_markers->count();
    if (index < m_base->elements()->count())
        return {m_base->elements(), index};
    index -= m_base->elements()->count();
    for (const Scheme& scheme : m_schemes) {
        TSynElementSet* set = scheme.part->elements();
        if (index < set->count())
            return {set, index};
        index -= set->count();
    }
    return {nullptr, -1};
}

// Sets are matched by address; one that is neither the base's nor a part's is taken as m_markers,
// which belongs to this object.
const TSynHighlighter* TMultiHighlighter::ownerOfSet(const TSynElementSet* set) const
{
    if (set == m_base->elements())
        return m_base;
    for (const Scheme& scheme : m_schemes)
        if (set == scheme.part->elements())
            return scheme.part;
    return this;
}

int TMultiHighlighter::elementCount() const
{
    int count = m_markers->count() + m_base->elements()->count();
    for (const Scheme& scheme : m_schemes)
        count += scheme.part->elements()->count();
    return count;
}

QString TMultiHighlighter::elementName(int index) const
{
    const auto [set, i] = locate(index);
    return set ? set->name(i) : QString();
}

SynAttributes TMultiHighlighter::elementAttributes(int index) const
{
    const auto [set, i] = locate(index);
    return set ? set->attributes(i) : SynAttributes{};
}

void TMultiHighlighter::setElementAttributes(int index, const SynAttributes& attributes)
{
    const auto [set, i] = locate(index);
    if (set)
        set->setAttributes(i, attributes);
}

const TSynHighlighter* TMultiHighlighter::elementOwner(int index) const
{
    const auto [set, i] = locate(index);
    return set ? ownerOfSet(set) : this;
}

QsciLexer* TMultiHighlighter::createLexer(const SynLook& look, QObject* parent)
{
    QsciLexer* lexer = m_base->newLexer(parent);
    SynLexerBinding* binding = m_base->newBinding(lexer, look);
    m_base->bindInto(*binding);
    // Binds the schemes present now; one added later does not reach a lexer already created.
    for (const Scheme& scheme : m_schemes)
        scheme.part->bindInto(*binding, scheme.styleMap);
    for (int i = 0; i < m_markers->count(); ++i)
        binding->bind(m_markers->tag(i), m_markers, i);
    binding->start();
    markLexer(lexer);
    return lexer;
}

} // namespace kest
