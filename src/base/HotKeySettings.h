// The texts of the global hot keys, as the [Kest-R hotkeys] section of Kest.ini stores them.
#pragma once

#include <QString>
#include <array>

namespace kest {

inline constexpr int HotKeyCount = 11;
using HotKeyTexts = std::array<QString, HotKeyCount>;

} // namespace kest
