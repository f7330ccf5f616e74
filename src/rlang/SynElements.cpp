// The shared element set of a highlighter.
#include "rlang/SynElements.h"

#include <algorithm>

namespace kest {

// Keeps the elements in a vector addressed by index. Sorting changes indices without a signal, so
// it belongs before anyone stores them; tags stay with their elements.
int TSynElementSet::add(const QString& name, const SynAttributes& attributes, int tag)
{
    m_elements.push_back({name, attributes, tag});
    return count() - 1;
}

void TSynElementSet::sortByName()
{
    std::stable_sort(m_elements.begin(), m_elements.end(), [](const Element& a, const Element& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

int TSynElementSet::indexOfTag(int tag) const
{
    for (int i = 0; i < count(); ++i)
        if (m_elements[i].tag == tag)
            return i;
    return -1;
}

void TSynElementSet::setAttributes(int index, const SynAttributes& attributes)
{
    // An index out of range throws.
    Element& element = m_elements.at(index);
    if (element.attributes == attributes)
        return;
    // Stored before the signal, so listeners already read the new values.
    element.attributes = attributes;
    emit elementChanged(index);
}

} // namespace kest
