// The colour grid of the colour dialog.
#include "rlang/ColorGrid.h"

#include "base/WinColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace kest {
namespace {

// Cells per column. sizeHint() counts on two columns, so this must stay half of CellCount.
constexpr int kRows = 8;
constexpr int kCellWidth = 26;
constexpr int kCellHeight = 18;

// Stored values (0x00BBGGRR): black, maroon, green, olive, navy, purple, teal, grey, silver,
// red, lime, yellow, blue, fuchsia, aqua, white.
constexpr std::array<int, ColorGrid::CellCount> kColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

} // namespace

ColorGrid::ColorGrid(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Left click: foreground colour; right click: background colour"));
}

// A cell outside the grid gives NoColor instead of reading past the table.
int ColorGrid::colorValue(int cell)
{
    return cell >= 0 && cell < CellCount ? kColors[cell] : NoColor;
}

// Only an exact match counts; a near shade gives -1.
int ColorGrid::cellOf(int value)
{
    for (int i = 0; i < CellCount; ++i)
        if (kColors[i] == value)
            return i;
    return -1;
}

void ColorGrid::setForegroundIndex(int cell)
{
    // Any index outside the grid, not just -1, clears the mark.
    m_foreground = cell >= 0 && cell < CellCount ? cell : -1;
    update();
}

void ColorGrid::setBackgroundIndex(int cell)
{
    m_background = cell >= 0 && cell < CellCount ? cell : -1;
    update();
}

QRect ColorGrid::cellRect(int cell) const
{
    // Cell 10 lies in column 10 / 8 = 1 and row 10 % 8 = 2, so its corner is at 26, 36.
    return QRect((cell / kRows) * kCellWidth, (cell % kRows) * kCellHeight, kCellWidth, kCellHeight);
}

QSize ColorGrid::sizeHint() const
{
    // The extra pixel, giving 53 x 145, holds the last right and bottom outlines: drawRect() puts
    // them one pixel beyond the rectangle.
    return QSize(2 * kCellWidth + 1, kRows * kCellHeight + 1);
}

// A point on that extra edge pixel belongs to no cell and gives -1.
int ColorGrid::cellAt(const QPoint& pos) const
{
    for (int i = 0; i < CellCount; ++i)
        if (cellRect(i).contains(pos))
            return i;
    return -1;
}

void ColorGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(kCellHeight - 7);
    painter.setFont(font);
    for (int i = 0; i < CellCount; ++i) {
        const QRect r = cellRect(i);
        const QColor color = colorFromStored(kColors[i]);
        painter.fillRect(r, color);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r.adjusted(0, 0, 0, 0));
        QString mark;
        // Must come first, or a cell with both marks would show only "FG".
        if (i == m_foreground && i == m_background)
            mark = QStringLiteral("FB");
        else if (i == m_foreground)
            mark = QStringLiteral("FG");
        else if (i == m_background)
            mark = QStringLiteral("BG");
        if (mark.isEmpty())
            continue;
        // The mark in black or white, whichever stands out on the cell.
        painter.setPen(color.lightness() > 120 ? Qt::black : Qt::white);
        painter.drawText(r, Qt::AlignCenter, mark);
        // Uses the pen chosen for the mark, so this inner frame stands out too.
        painter.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

void ColorGrid::mousePressEvent(QMouseEvent* event)
{
    const int cell = cellAt(event->position().toPoint());
    if (cell < 0)
        return;
    if (event->button() == Qt::LeftButton) {
        // The mark is set before the signal, so a receiver that asks foregroundIndex() gets the
        // new cell. The right button follows the same order.
        setForegroundIndex(cell);
        emit foregroundPicked(cell);
    } else if (event->button() == Qt::RightButton) {
        setBackgroundIndex(cell);
        emit backgroundPicked(cell);
    }
}

} // namespace kest
