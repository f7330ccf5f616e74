// TMultiHighlighter: a base highlighter with embedded regions coloured by other highlighters.
#pragma once

#include "rlang/SynHighlighterBase.h"

#include <QList>
#include <QMap>

namespace kest {

class TStockHighlighter;

// The lexer is the base highlighter's (it knows the embedded regions). The elements are each
// scheme's region-marker element, then the base highlighter's elements, then each scheme's
// highlighter's elements; the latter two are the very elements of those highlighters.
class TMultiHighlighter : public TSynHighlighter {
    Q_OBJECT
public:
    TMultiHighlighter(int setIndex, TStockHighlighter* base, QObject* parent);

    // A region coloured by part: the marker element (named markerName) colours the lexer's
    // markerStyle; styleMap takes part's element styles to the base lexer's styles.
    void addScheme(const QString& markerName, int markerStyle, TStockHighlighter* part,
                   const QMap<int, int>& styleMap);

    int elementCount() const override;
    QString elementName(int index) const override;
    SynAttributes elementAttributes(int index) const override;
    void setElementAttributes(int index, const SynAttributes& attributes) override;
    const TSynHighlighter* elementOwner(int index) const override;
    QsciLexer* createLexer(const SynLook& look, QObject* parent) override;

private:
    struct Scheme {
        int markerStyle;
        TStockHighlighter* part;
        QMap<int, int> styleMap;
    };
    // The set and index within it of the element at a position of the combined list.
    std::pair<TSynElementSet*, int> locate(int index) const;
    const TSynHighlighter* ownerOfSet(const TSynElementSet* set) const;

    TStockHighlighter* m_base;
    TSynElementSet* m_markers;
    QList<Scheme> m_schemes;
};

} // namespace kest
