// The stock highlighters of the set with the module's start values.
#pragma once

#include "rlang/SynFileTypes.h"

#include <QString>
#include <array>

class QObject;

namespace kest {

class TSynHighlighter;

// Every highlighter of the set except "R" (position 16, left empty), in component order,
// owned by parent.
std::array<TSynHighlighter*, SynSetCount> createStockHighlighters(QObject* parent);

// The sample text of a stock highlighter of the set, empty for those without one.
QString stockSampleText(int setIndex);

// Colours of the module's start values, as stored colour values (0x00BBGGRR). The four system
// colours they name are fixed to the classic desktop scheme.
namespace SynColor {
inline constexpr int Black = 0x000000;
inline constexpr int Maroon = 0x000080;
inline constexpr int Green = 0x008000;
inline constexpr int Navy = 0x800000;
inline constexpr int Purple = 0x800080;
inline constexpr int Teal = 0x808000;
inline constexpr int Silver = 0xC0C0C0;
inline constexpr int Red = 0x0000FF;
inline constexpr int Blue = 0xFF0000;
inline constexpr int Fuchsia = 0xFF00FF;
inline constexpr int Desktop = 0xA56E3A;             // RGB 58, 110, 165
inline constexpr int ActiveCaption = 0x6A240A;       // RGB 10, 36, 106
inline constexpr int InactiveCaptionText = 0xC8D0D4; // RGB 212, 208, 200
inline constexpr int Highlight = 0x6A240A;           // RGB 10, 36, 106
} // namespace SynColor

} // namespace kest
