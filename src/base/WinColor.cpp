// Stored colour values and the system colour table.
#include "base/WinColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace kest {
namespace {

// The classic desktop scheme, used where the running desktop has no matching palette role.
constexpr QRgb kClassic[25] = {
    0xC8C8C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1,
};

// Live palette colours come first, so the result follows the desktop. Indexes with no case here,
// such as 1 and 19, use kClassic even while an application runs, and without one every index does.
QColor systemColor(int index)
{
    // colorFromStored can pass any byte from 0 to 255, and this bound keeps the read inside the 25
    // entries of kClassic.
    if (index < 0 || index > 24)
        return QColor();
    if (qGuiApp) {
        const QPalette pal = QGuiApplication::palette();
        switch (index) {
        case 4: return pal.color(QPalette::Window);           // menu
        case 5: return pal.color(QPalette::Base);             // window
        case 7: return pal.color(QPalette::WindowText);       // menu text
        case 8: return pal.color(QPalette::Text);             // window text
        case 13: case 20: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);          // button face
        case 16: return pal.color(QPalette::Mid);             // button shadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text);
        case 18: return pal.color(QPalette::ButtonText);
        case 21: return pal.color(QPalette::Shadow);
        case 22: return pal.color(QPalette::Light);
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        default: break;
        }
    }
    // The table holds 0xRRGGBB, the reverse byte order of stored values: 0x3A6EA5 has red 0x3A.
    return QColor(kClassic[index]);
}

} // namespace

bool isSystemColor(int value)
{
    return value < 0;
}

QColor colorFromStored(int value)
{
    if (value == NoColor)
        return QColor();
    // Only the low byte counts: 0xFF00000D and 0x8000000D both give index 13.
    if (isSystemColor(value))
        return systemColor(value & 0xFF);
    const auto v = static_cast<std::uint32_t>(value);
    // Red sits in the lowest byte, so 0x00FF8000 reads as red 0, green 128, blue 255.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int storedFromColor(const QColor& color)
{
    if (!color.isValid())
        return NoColor;
    // Alpha is dropped and the top byte stays 0, so a plain colour never turns negative and cannot
    // be taken for a system colour.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

int systemColorValue(int index)
{
    return static_cast<int>(0xFF000000u | static_cast<std::uint32_t>(index & 0xFF));
}

} // namespace kest
