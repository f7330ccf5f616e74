// The locale-aware caption order of project trees.
#include "project/CaptionOrder.h"

namespace kest {

CaptionOrder::CaptionOrder(const QLocale& locale)
    : m_locale(locale)
    , m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

} // namespace kest
