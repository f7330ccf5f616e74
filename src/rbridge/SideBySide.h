// The places of the editor and the R console side by side on one screen.
#pragma once

#include <QRect>

namespace kest {

struct SideBySide {
    QRect editor;  // the left half
    QRect console; // the right half (one pixel wider when the width is odd)
};

// Halves `available` (a screen's room for windows) into a left and a right part.
SideBySide sideBySide(const QRect& available);

} // namespace kest
