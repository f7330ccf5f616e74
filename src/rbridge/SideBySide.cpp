/*
 * Splits a rectangle into two touching parts of full height: a width of 1001 gives 500 and 501.
 */
#include "rbridge/SideBySide.h"

namespace kest {

SideBySide sideBySide(const QRect& available)
{
    const int left = available.width() / 2;
    return {QRect(available.x(), available.y(), left, available.height()),
            QRect(available.x() + left, available.y(), available.width() - left, available.height())};
}

} // namespace kest
