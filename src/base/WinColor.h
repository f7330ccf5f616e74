// Colours as stored in Kest's files: 32-bit values 0x00BBGGRR, system colours with the top bit set.
#pragma once

#include <QColor>
#include <cstdint>

namespace kest {

// The stored value that means "no colour" (0x1FFFFFFF).
inline constexpr int NoColor = 536870911;

// A value with the top bit set names a system colour by its low byte (0 scroll bar ... 24 info
// background, the classic desktop order): 0xFF0000nn and 0x800000nn both work.
bool isSystemColor(int value);

// Resolves a stored value to a colour; NoColor (and unknown system indexes) give an invalid QColor.
QColor colorFromStored(int value);

// The stored form of a plain colour; an invalid QColor gives NoColor.
int storedFromColor(const QColor& color);

// Index of the system colours used by the built-in defaults.
namespace SystemColor {
inline constexpr int Background = 1;
inline constexpr int ActiveCaption = 2;
inline constexpr int Window = 5;
inline constexpr int WindowText = 8;
inline constexpr int Highlight = 13;
inline constexpr int HighlightText = 14;
inline constexpr int ButtonFace = 15;
inline constexpr int InactiveCaptionText = 19;
} // namespace SystemColor

// The stored value 0xFF0000nn for system colour index n.
int systemColorValue(int index);

} // namespace kest
