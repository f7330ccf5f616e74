// The texts of the global hot keys, as the [Kest-R hotkeys] section of Kest.ini stores them.
#pragma once

#include <QString>
#include <array>

namespace kest {

inline constexpr int HotKeyCount = 12; // row 11: Send statement, after the eleven of the grid's first design
using HotKeyTexts = std::array<QString, HotKeyCount>;

} // namespace kest
