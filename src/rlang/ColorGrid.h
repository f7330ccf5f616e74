// ColorGrid: the sixteen standard colours in two columns of eight, marking a foreground and a background.
#pragma once

#include <QWidget>

namespace kest {

// Cell 0 is black, cell 15 white; cells run down the left column, then down the right one.
// A left click marks the foreground cell, a right click the background cell; the cells show
// "FG", "BG" or "FB". -1 marks no cell.
class ColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellCount = 16;

    explicit ColorGrid(QWidget* parent = nullptr);

    // The stored colour value (0x00BBGGRR) of a cell, and the cell of a stored value (-1 when
    // it is none of the sixteen).
    static int colorValue(int cell);
    static int cellOf(int colorValue);

    int foregroundIndex() const { return m_foreground; }
    int backgroundIndex() const { return m_background; }
    // Setting the marks emits nothing.
    void setForegroundIndex(int cell);
    void setBackgroundIndex(int cell);

    QRect cellRect(int cell) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user marked a cell (also when it was marked already).
    void foregroundPicked(int cell);
    void backgroundPicked(int cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cellAt(const QPoint& pos) const;

    int m_foreground = -1;
    int m_background = -1;
};

} // namespace kest
