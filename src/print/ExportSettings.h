// ExportSettings: what the three exporters share — font, title — and the expansion of tabs.
#pragma once

#include <QString>

namespace kest {

struct ExportSettings {
    QString fontName = QStringLiteral("Courier New");
    int fontPixelHeight = 13;
    QString title = QStringLiteral("Untitled");
    int tabWidth = 8;
};

// The points of a pixel height on a 96 dpi screen, the resolution the pixel heights are meant for.
inline double pointsOfPixels(int pixels)
{
    return pixels * 72.0 / 96.0;
}

// Spaces that take text from column to the next tab stop (columns from 0).
inline int spacesToTabStop(int column, int tabWidth)
{
    return tabWidth > 0 ? tabWidth - column % tabWidth : 1;
}

} // namespace kest
