// PageLayout: pages as runs of visual lines; only the first visual line of each page is kept,
// and a page is laid out again when it is painted, so a long document costs little memory.
#include "print/PageLayout.h"

#include "editor/Utf8Text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace kest {

// 13 pixels at 96 dpi are 9.75 points; a size in points keeps its physical height on a device of
// another resolution.
QFont PrintOptions::defaultHeaderFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(13 * 72.0 / 96.0);
    return font;
}

QString expandPrintMacros(const QString& text, const QString& title, int page, int pageCount)
{
    QString t = text;
    t.replace(QLatin1String("$PAGENUM$"), QString::number(page));
    t.replace(QLatin1String("$PAGECOUNT$"), QString::number(pageCount));
    // Last, so a title that holds a macro's name is printed as it is.
    t.replace(QLatin1String("$TITLE$"), title);
    return t;
}

namespace {

// Index into the four-element arrays of Metrics: bit 0 is bold and bit 1 italic, so bold italic is
// 3. layOut fills the arrays by the same bits.
int variantOf(const StyleLook& look)
{
    return (look.bold ? 1 : 0) | (look.italic ? 2 : 0);
}

} // namespace

// Fonts and measures on the device, and the places of the page's parts in device pixels.
struct PageLayout::Metrics {
    std::array<QFont, 4> fonts;           // regular, bold, italic, bold italic
    std::array<QFontMetricsF, 4> measures{QFontMetricsF(QFont()), QFontMetricsF(QFont()),
                                          QFontMetricsF(QFont()), QFontMetricsF(QFont())};
    // Filled on first use by width(), which is const. Zero means not measured yet.
    mutable std::array<std::array<double, 128>, 4> asciiWidths{};
    mutable std::array<QHash<char32_t, double>, 4> otherWidths;
    QFontMetricsF bandMeasure{QFont()};
    // Device pixels per millimetre.
    double mm = 1;
    double lineHeight = 1;
    double ascent = 0;
    double tabStop = 1;
    double textLeft = 0;   // the text, right of the line numbers
    double textTop = 0;
    double textWidth = 1;
    double gutterLeft = 0;
    double gutterWidth = 0;
    int rowsPerPage = 1;
    double paperWidth = 0;
    double paperHeight = 0;
    double headerLineY = 0;
    double footerLineY = 0;
    double footerBaseline = 0;

    double width(char32_t cp, int variant) const
    {
        if (cp < 128) {
            double& w = asciiWidths[variant][cp];
            // The tiny minimum keeps a character without an advance from looking unmeasured and
            // being measured again on each call.
            if (w == 0)
                w = std::max(measures[variant].horizontalAdvance(QChar(cp)), 1e-6);
            return w;
        }
        auto it = otherWidths[variant].find(cp);
        if (it == otherWidths[variant].end())
            it = otherWidths[variant].insert(cp, measures[variant].horizontalAdvance(QString::fromUcs4(&cp, 1)));
        return *it;
    }
};

// One printed row. byteStart counts from the start of the document line, so 0 marks its first row;
// the x of a run counts from the left edge of the text area.
struct PageLayout::VisualLine {
    struct Run {
        int style;
        QString text;
        double x;
        double width;
    };
    qsizetype byteStart = 0;
    std::vector<Run> runs;
};

PageLayout::PageLayout(const StyledSource& source, PrintOptions options)
    : m_source(source)
    , m_options(std::move(options))
{
}

// Defined after Metrics, which must be a complete type where it is destroyed.
PageLayout::~PageLayout() = default;

// Without syntaxColor all styles take the default colours and lose their bold, italic and
// underline. Without colors the text turns black on the default background, but the font
// attributes stay. Measuring and painting both go through here, so the widths fit the fonts that
// are drawn.
StyleLook PageLayout::printedLook(int style) const
{
    const StyleLook base = m_source.defaultLook();
    StyleLook look = m_options.syntaxColor ? m_source.look(style) : StyleLook{base.fore, base.back};
    if (!m_options.colors) {
        look.fore = Qt::black;
        look.back = base.back;
    }
    return look;
}

// Breaks one document line into rows and hands each to row, which returns false to stop. from must
// be 0 or the byteStart of an earlier row: filling begins at x = 0, so a start elsewhere would
// give other breaks than layOut found. An empty line still yields one row. withRuns = false skips
// building the text when only the row starts matter.
void PageLayout::forEachRow(int line, qsizetype from, bool withRuns, const std::function<bool(VisualLine&&)>& row) const
{
    const Metrics& m = *m_metrics;
    struct Cell {
        char32_t cp;
        int style;
        qsizetype byte;
        double width;
        bool tab;
        bool space;
    };
    // Distance to the next tab stop: with stops 80 apart, x = 100 gives 60. A remainder under a
    // thousandth of a stop is rounding error in x, so the tab then takes a full stop instead of
    // almost nothing.
    const auto tabWidthAt = [&m](double x) {
        const double w = m.tabStop - std::fmod(x, m.tabStop);
        return w < m.tabStop * 1e-3 ? m.tabStop : w;
    };
    // The cells of the visual line being filled; a break leaves the cells after it.
    std::vector<Cell> cells;
    double x = 0;
    size_t afterBlank = 0; // the cell after the last blank of the visual line, 0 when none
    bool going = true;
    bool emitted = false;
    // Emits the first count cells as a row and keeps the others for the next one. The byteStart
    // argument is used only when count is 0 and no cell can tell the position.
    const auto finishRow = [&](size_t count, qsizetype byteStart) {
        VisualLine v;
        v.byteStart = count > 0 ? cells.front().byte : byteStart;
        if (withRuns) {
            double at = 0;
            // Styles come from a byte, so -1 matches none and the first cell sets the style and
            // position of its run.
            VisualLine::Run run{-1, QString(), 0, 0};
            const auto closeRun = [&] {
                run.width = at - run.x;
                if (!run.text.isEmpty())
                    v.runs.push_back(run);
                run.text.clear();
            };
            for (size_t i = 0; i < count; ++i) {
                const Cell& cell = cells[i];
                // A tab ends the run and the next one starts behind it, so tabs are neither drawn
                // as characters nor given a background.
                if (cell.tab || cell.style != run.style) {
                    closeRun();
                    run.style = cell.style;
                    run.x = at;
                }
                if (cell.tab) {
                    at += tabWidthAt(at);
                    run.x = at;
                    continue;
                }
                run.text += QChar::fromUcs4(cell.cp);
                at += cell.width;
            }
            closeRun();
        }
        cells.erase(cells.begin(), cells.begin() + qsizetype(count));
        x = 0;
        // The kept cells now start at the left edge. Tabs are measured afresh because their width
        // depends on x.
        for (const Cell& cell : cells)
            x += cell.tab ? tabWidthAt(x) : cell.width;
        afterBlank = 0;
        emitted = true;
        going = row(std::move(v));
    };
    const auto place = [&](char32_t cp, int style, qsizetype byte) {
        const bool tab = cp == '\t';
        const bool space = tab || cp == ' ';
        const int variant = variantOf(printedLook(style));
        const double w = tab ? tabWidthAt(x) : m.width(cp, variant);
        // x > 0 lets a row take at least one character, however wide, so breaking always moves on.
        // Blanks never cause a break; they may hang over the right edge. The small tolerance
        // absorbs rounding in the summed widths.
        if (x > 0 && x + w > m.textWidth + 1e-6 && !space) {
            if (!m_options.wordWrap) {
                // The rest of the line lies beyond the paper's edge.
                finishRow(cells.size(), byte);
                going = false;
                return;
            }
            // Breaks after the last blank, or in mid-word when the row has none. With room for 9
            // equal characters, "hello world" overflows at the "l": afterBlank is 6, so "hello "
            // is emitted and "wor" opens the next row.
            finishRow(afterBlank > 0 ? afterBlank : cells.size(), byte);
            if (!going)
                return;
        }
        cells.push_back({cp, style, byte, tab ? 0.0 : w, tab, space});
        x += tab ? tabWidthAt(x) : w;
        if (space)
            afterBlank = cells.size();
    };

    constexpr qsizetype Chunk = 64 * 1024;
    const qsizetype length = m_source.lineLength(line);
    qsizetype pos = std::clamp<qsizetype>(from, 0, length);
    while (going && pos < length) {
        // A long line is read in slices. The 4 extra bytes complete a character that starts just
        // before the 64 KiB mark; the next slice begins where the last character read ended.
        const StyledLine chunk = m_source.lineSlice(line, pos, Chunk + 4);
        const auto* begin = reinterpret_cast<const unsigned char*>(chunk.bytes.constData());
        const auto* end = begin + chunk.bytes.size();
        // A character may run past the chunk: the last one is read to the line's end.
        const auto* stop = pos + chunk.bytes.size() >= length ? end : begin + Chunk;
        const unsigned char* p = begin;
        while (going && p < stop) {
            const int style = uchar(chunk.styles.at(qsizetype(p - begin)));
            const Utf8Step step = utf8Step(p, end);
            // A single byte of 0x80 or above is not a character by itself and stays the
            // replacement character.
            char32_t cp = ReplacementCharacter;
            if (step.bytes == 1 && *p < 0x80)
                cp = *p;
            else if (step.bytes > 1)
                cp = QString::fromUtf8(reinterpret_cast<const char*>(p), step.bytes).toUcs4().value(0, ReplacementCharacter);
            place(cp, style, pos + (p - begin));
            p += step.bytes;
        }
        // Without progress, as with an empty slice, the outer loop would never end.
        if (p == begin)
            break;
        pos += p - begin;
    }
    // The last, partly filled row, or the single row of an empty line. Nothing is added once the
    // callback has asked to stop.
    if (going && (!cells.empty() || !emitted))
        finishRow(cells.size(), from);
}

// Must run before paintPage. The metrics are stored before the pages are counted because
// forEachRow reads them through m_metrics.
void PageLayout::layOut(QPaintDevice& device, QSizeF paperPixels)
{
    auto m = std::make_unique<Metrics>();
    const PrintMargins& mg = m_options.margins;
    m->mm = device.logicalDpiY() / 25.4;
    for (int v = 0; v < 4; ++v) {
        QFont font = m_options.textFont;
        font.setBold(v & 1);
        font.setItalic(v & 2);
        m->fonts[v] = font;
        // Measured against the device, so row breaks follow the widths of the printer and not
        // those of the screen.
        m->measures[v] = QFontMetricsF(font, &device);
    }
    m->bandMeasure = QFontMetricsF(m_options.headerFont, &device);
    const QFontMetricsF& regular = m->measures[0];
    m->lineHeight = regular.lineSpacing();
    m->ascent = regular.ascent();
    // At least one column, since a tab stop of 0 would make the fmod in forEachRow meaningless.
    m->tabStop = std::max(1, m_options.tabWidth) * regular.horizontalAdvance(QLatin1Char(' '));
    m->paperWidth = paperPixels.width();
    m->paperHeight = paperPixels.height();

    const double bandHeight = m->bandMeasure.height();
    const double internal = mg.internalMargin * m->mm;
    m->headerLineY = mg.header * m->mm;
    m->textTop = mg.top * m->mm;
    // The larger of the top margin and the room the header needs: its rule, the internal margin
    // and half a text line.
    if (!m_options.headerText.isEmpty())
        m->textTop = std::max(m->textTop, m->headerLineY + internal + m->lineHeight / 2);
    const double footerBottom = m->paperHeight - mg.footer * m->mm;
    // The footer is stacked upwards from its margin: internal margin, text, internal margin, rule.
    // With footerBottom 950, an internal margin of 10, a band height of 30 and a descent of 6, the
    // baseline is at 934 and the rule at 900.
    m->footerBaseline = footerBottom - internal - m->bandMeasure.descent();
    m->footerLineY = footerBottom - bandHeight - 2 * internal;
    double textBottom = m->paperHeight - mg.bottom * m->mm;
    if (!m_options.footerText.isEmpty())
        textBottom = std::min(textBottom, m->footerLineY - m->lineHeight / 2);

    m->gutterLeft = mg.left * m->mm;
    if (m_options.lineNumbers) {
        int widest = 1;
        if (m_source.lineCount() > 0)
            widest = std::max(m_source.documentLineNumber(0), m_source.documentLineNumber(m_source.lineCount() - 1));
        // The digits and a gap of one digit's width before the text.
        m->gutterWidth = (QString::number(widest).size() + 1) * regular.horizontalAdvance(QLatin1Char('0'));
    }
    m->textLeft = m->gutterLeft + m->gutterWidth;
    // Margins that leave too little room, or none, still give a column as wide as the font's
    // widest character.
    m->textWidth = std::max(m->paperWidth - mg.right * m->mm - m->textLeft, regular.maxWidth());
    // Never 0, because the code below steps by this number and divides by it.
    m->rowsPerPage = std::max(1, int((textBottom - m->textTop) / m->lineHeight));
    m_metrics = std::move(m);

    m_pageStarts.clear();
    const int rows = m_metrics->rowsPerPage;
    if (!m_options.wordWrap) {
        for (int line = 0; line < m_source.lineCount(); line += rows)
            m_pageStarts.push_back({line, 0});
    } else {
        // row counts through the whole document, not per line, so a page can start in the middle
        // of a wrapped line; byteStart records where.
        int row = 0;
        for (int line = 0; line < m_source.lineCount(); ++line)
            forEachRow(line, 0, false, [&](VisualLine&& v) {
                if (row % rows == 0)
                    m_pageStarts.push_back({line, v.byteStart});
                ++row;
                return true;
            });
    }
    // An empty source still has one page, which carries the header and footer.
    if (m_pageStarts.empty())
        m_pageStarts.push_back({0, 0});
}

// Text is right-aligned, textIndent inside the right margin, while the rule spans from margin to
// margin. page counts from 0 and is shown from 1.
void PageLayout::paintBand(QPainter& painter, const QString& text, double baseline, double lineY, int page) const
{
    const Metrics& m = *m_metrics;
    const PrintMargins& mg = m_options.margins;
    const QString shown = expandPrintMacros(text, m_options.title, page + 1, pageCount());
    painter.setFont(m_options.headerFont);
    painter.setPen(Qt::black);
    const double right = m.paperWidth - (mg.right + mg.textIndent) * m.mm;
    painter.drawText(QPointF(right - m.bandMeasure.horizontalAdvance(shown), baseline), shown);
    // A quarter of a millimetre, but at least one device pixel so the rule stays visible at low
    // resolutions.
    painter.setPen(QPen(Qt::black, std::max(1.0, 0.25 * m.mm)));
    painter.drawLine(QPointF(mg.left * m.mm, lineY), QPointF(m.paperWidth - mg.right * m.mm, lineY));
}

// Lays the page out again from its stored start with the same forEachRow that found it, so the
// rows match. Does nothing before layOut or for a page out of range.
void PageLayout::paintPage(QPainter& painter, int page) const
{
    if (!m_metrics || page < 0 || page >= pageCount())
        return;
    const Metrics& m = *m_metrics;
    painter.save();
    painter.fillRect(QRectF(0, 0, m.paperWidth, m.paperHeight), Qt::white);
    const double internal = m_options.margins.internalMargin * m.mm;
    if (!m_options.headerText.isEmpty())
        paintBand(painter, m_options.headerText, m.headerLineY - internal - m.bandMeasure.descent(), m.headerLineY, page);
    if (!m_options.footerText.isEmpty())
        paintBand(painter, m_options.footerText, m.footerBaseline, m.footerLineY, page);

    const StyleLook base = m_source.defaultLook();
    const QRectF textArea(m.textLeft, m.textTop, m.textWidth, m.rowsPerPage * m.lineHeight);
    const Position start = m_pageStarts[size_t(page)];
    int row = 0;
    for (int line = start.line; line < m_source.lineCount() && row < m.rowsPerPage; ++line) {
        // The first line may resume in its middle; the lines after it begin at byte 0.
        forEachRow(line, line == start.line ? start.byte : 0, true, [&](VisualLine&& v) {
            const double top = m.textTop + row * m.lineHeight;
            // Continuation rows get no number, even at the top of a page. Clipping goes off first
            // because the previous row left it set to the text area, which excludes the numbers.
            if (m_options.lineNumbers && v.byteStart == 0) {
                const QString number = QString::number(m_source.documentLineNumber(line));
                painter.setClipping(false);
                painter.setFont(m.fonts[0]);
                painter.setPen(Qt::black);
                const double right = m.textLeft - m.measures[0].horizontalAdvance(QLatin1Char('0'));
                painter.drawText(QPointF(right - m.measures[0].horizontalAdvance(number), top + m.ascent), number);
            }
            // Cuts off whatever reaches past the text column, such as overhanging blanks.
            painter.setClipRect(textArea);
            for (const VisualLine::Run& run : v.runs) {
                const StyleLook look = printedLook(run.style);
                if (m_options.colors && look.back != base.back)
                    painter.fillRect(QRectF(m.textLeft + run.x, top, run.width, m.lineHeight), look.back);
                QFont font = m.fonts[variantOf(look)];
                font.setUnderline(look.underline);
                painter.setFont(font);
                painter.setPen(look.fore);
                painter.drawText(QPointF(m.textLeft + run.x, top + m.ascent), run.text);
            }
            // False after the last row that fits ends forEachRow, even in mid-line; the outer loop
            // then stops on the same count.
            return ++row < m.rowsPerPage;
        });
    }
    painter.restore();
}

bool printPages(QPagedPaintDevice& device, const StyledSource& source, const PrintOptions& options, QString* error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The printer could not be opened.");
        return false;
    }
    const int dpi = device.logicalDpiY();
    const QPageLayout pageLayout = device.pageLayout();
    // Our coordinates start at the paper's corner, wherever the device puts the painter's origin.
    painter.translate(-pageLayout.paintRectPixels(dpi).topLeft());
    PageLayout layout(source, options);
    layout.layOut(device, pageLayout.fullRectPixels(dpi).size());
    // Ranges count pages from 1, and an empty set means all of them. The layout covers the whole
    // document either way, so page numbers and the page count stay those of a full print.
    const QPageRanges ranges = device.pageRanges();
    bool first = true;
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page + 1))
            continue;
        // begin() has already opened the first sheet, so newPage comes before the later printed
        // pages only and skipped pages leave no blank ones.
        if (!first && !device.newPage()) {
            if (error)
                *error = QStringLiteral("The printer refused a new page.");
            return false;
        }
        first = false;
        layout.paintPage(painter, page);
    }
    // Ended explicitly, not by the destructor, because the result tells whether the output was
    // completed.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The pages could not all be written out.");
        return false;
    }
    return true;
}

} // namespace kest
