// PageLayout: styled lines laid out on pages — margins, header and footer with their lines, line
// numbers, wrapping, tab stops — and painted from the text and its styles onto any paged device.
#pragma once

#include "print/StyledText.h"

#include <QFont>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace kest {

// Distances in millimetres. Header and footer sit between the paper's edge and the text: the
// header's line lies header from the top, the footer's box ends footer above the bottom; the
// text keeps at least top and bottom from the edges and clear of both.
struct PrintMargins {
    double left = 25;
    double right = 15;
    double top = 25;
    double bottom = 25;
    double header = 30;
    double footer = 15;
    double textIndent = 2;     // of the header and footer texts, on both sides
    double internalMargin = 0.5; // between a header or footer text and its line
};

struct PrintOptions {
    QString title;
    // Header and footer texts with the macros $TITLE$, $PAGENUM$ and $PAGECOUNT$, right-aligned,
    // each separated from the text by a line; empty: none.
    QString headerText;
    QString footerText;
    bool lineNumbers = false;
    bool wordWrap = false;
    bool syntaxColor = false; // the styles' colours and font bits; off: all text in the plain look
    bool colors = false;      // off: black on white
    QFont textFont = QFont(QStringLiteral("Courier New"), 10);
    QFont headerFont = defaultHeaderFont();
    int tabWidth = 8;
    PrintMargins margins;

    // Arial at the 13-pixel height of the screen.
    static QFont defaultHeaderFont();
};

// The header or footer text with its macros replaced.
QString expandPrintMacros(const QString& text, const QString& title, int page, int pageCount);

class PageLayout {
public:
    PageLayout(const StyledSource& source, PrintOptions options);
    ~PageLayout();

    // Lays the text out for paper of paperPixels at the device's resolution, measuring with its fonts.
    void layOut(QPaintDevice& device, QSizeF paperPixels);
    int pageCount() const { return int(m_pageStarts.size()); }
    // Paints a page (0-based) with the painter's origin at the paper's top left corner.
    void paintPage(QPainter& painter, int page) const;

    const PrintOptions& options() const { return m_options; }

private:
    struct Metrics;
    struct VisualLine;
    struct Position {
        int line = 0;
        qsizetype byte = 0; // where the visual line starts in its document line
    };

    // Lays out the visual lines of a document line from byte from (where a visual line starts)
    // and hands each to row until it returns false; the line is read a chunk at a time, so a
    // page of a very long line costs that page's part of it. Without runs, only where the rows
    // start is worked out.
    void forEachRow(int line, qsizetype from, bool withRuns, const std::function<bool(VisualLine&&)>& row) const;
    StyleLook printedLook(int style) const;
    // A header or footer: its text right-aligned on baseline, and its rule at lineY.
    void paintBand(QPainter& painter, const QString& text, double baseline, double lineY, int page) const;

    const StyledSource& m_source;
    PrintOptions m_options;
    std::unique_ptr<Metrics> m_metrics;
    std::vector<Position> m_pageStarts;
};

// Prints every page of the device's page ranges (all when it has none); false, with the reason
// in error, when painting on the device could not begin.
bool printPages(QPagedPaintDevice& device, const StyledSource& source, const PrintOptions& options,
                QString* error = nullptr);

} // namespace kest
