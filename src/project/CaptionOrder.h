// The one order of sibling captions in a project tree.
#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <memory>
#include <vector>

namespace kest {

// Siblings of a project tree (the groups, and the files of each group) are kept in the user's
// locale-aware string order: a case-sensitive QCollator for the locale given, by default the
// user's own (QLocale::system()). Captions that compare equal keep the order they came in.
class CaptionOrder {
public:
    explicit CaptionOrder(const QLocale& locale = QLocale::system());

    const QLocale& locale() const { return m_locale; }
    bool less(const QString& a, const QString& b) const { return m_collator.compare(a, b) < 0; }

    // Stable sort of items by caption(item); many items are compared through sort keys.
    template <typename T, typename Caption>
    void sort(std::vector<T>& items, Caption caption) const;

private:
    QLocale m_locale;
    QCollator m_collator;
};

template <typename T, typename Caption>
void CaptionOrder::sort(std::vector<T>& items, Caption caption) const
{
    constexpr std::size_t keyThreshold = 64;
    if (items.size() < keyThreshold) {
        std::stable_sort(items.begin(), items.end(),
                         [&](const T& a, const T& b) { return less(caption(a), caption(b)); });
        return;
    }
    // A sort key per item costs one collation each instead of one per comparison.
    struct Keyed {
        QCollatorSortKey key;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.push_back({m_collator.sortKey(caption(items[i])), i});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key.compare(b.key) < 0; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : keyed)
        sorted.push_back(std::move(items[k.index]));
    items = std::move(sorted);
}

} // namespace kest
