// The R tool bar's pictures, drawn at the size asked for so they stay sharp at any scale.
#include "rbridge/RIcons.h"

#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace kest {
namespace {

// Draws the pictures as vector shapes in a fixed 16 x 16 coordinate space. rIcon picks the drawing
// function of an icon and hands it to an icon engine; when Qt paints the icon or asks for a
// pixmap, the engine maps the grid onto the target rectangle and runs that function. The drawing
// helpers share one painter and leave their pen or brush behind, so each sets what it needs before
// it draws.
const QColor kBlue(0x1f, 0x5f, 0xb0);
const QColor kRed(0xc0, 0x1c, 0x28);
const QColor kInk(0x44, 0x44, 0x44);
const QColor kMark(0xf6, 0xd3, 0x2d);
const QColor kPaper(0xfd, 0xfd, 0xfd);
const QColor kScreen(0x2e, 0x34, 0x36);

// Drawing happens on a 16 x 16 grid; the painter is scaled to the pixmap.
using Drawing = std::function<void(QPainter&)>;

// Rows count from 0 to 4 downwards and both highlight bounds are included; the defaults of -1
// match no row. Row 2 lies at y = 3 + 2 * 2.4 = 7.8, so its band covers 6.8 to 9.0. The band is
// filled before the row's line, which would otherwise be hidden.
void page(QPainter& p, int highlightFrom = -1, int highlightTo = -1)
{
    p.setPen(QPen(QColor(0x88, 0x8a, 0x85), 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 0.5, 10, 14));
    for (int row = 0; row < 5; ++row) {
        const qreal y = 3 + row * 2.4;
        if (row >= highlightFrom && row <= highlightTo)
            p.fillRect(QRectF(2.5, y - 1, 9, 2.2), kMark);
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(3.5, y), QPointF(row % 2 ? 8.5 : 10, y));
    }
}

// Here u is the unit vector along the arrow and n the one across it. From (7, 11) to (13.5, 11), u
// is (1, 0), so the head has its tip at (15, 11), 1.5 past the end point, and its base corners at
// (10.5, 14) and (10.5, 8). The two points must differ, because the vector is divided by its
// length.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color = kBlue)
{
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    const QPointF u = d / length, n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to + u * 1.5);
    head.lineTo(to - u * 3 + n * 3);
    head.lineTo(to - u * 3 - n * 3);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
}

// Font pixel sizes are whole numbers, so a size of 4.5 is drawn as 5 and 8.5 as 9; the lower bound
// of 1 keeps a tiny size from rounding to zero, which Qt does not accept.
void text(QPainter& p, const QRectF& box, const QString& s, const QColor& color, qreal size, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(1, qRound(size))); // in grid units: the painter's scale makes the real size
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, s);
}

void screen(QPainter& p)
{
    p.setPen(QPen(QColor(0x55, 0x57, 0x53), 1));
    p.setBrush(kScreen);
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 12), 1.5, 1.5);
}

void cross(QPainter& p, QPointF centre, qreal r)
{
    p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-r, -r), centre + QPointF(r, r));
    p.drawLine(centre + QPointF(-r, r), centre + QPointF(r, -r));
}

void caretLine(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(1, 13.5), QPointF(15, 13.5));
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(QPointF(8, 9), QPointF(8, 15));
}

void helpMark(QPainter& p, QRectF circle)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(circle);
    text(p, circle, QStringLiteral("?"), Qt::white, circle.height() * 0.62);
}

Drawing drawingFor(RIcon icon)
{
    switch (icon) {
    case RIcon::SendFile: return [](QPainter& p) { page(p); arrow(p, {7, 11}, {13.5, 11}); };
    case RIcon::SendSelection: return [](QPainter& p) { page(p, 1, 2); arrow(p, {7, 11}, {13.5, 11}); };
    case RIcon::SendAll: return [](QPainter& p) { page(p, 0, 4); arrow(p, {7, 11}, {13.5, 11}); };
    case RIcon::SendLine: return [](QPainter& p) { page(p, 2, 2); arrow(p, {7, 11}, {13.5, 11}); };
    case RIcon::SendStatement:
        return [](QPainter& p) {
            text(p, QRectF(0, 0, 10, 10), QStringLiteral("{}"), kBlue, 8.5);
            arrow(p, {7, 11}, {13.5, 11});
        };
    case RIcon::SetWorkingDirectory:
        return [](QPainter& p) {
            p.setPen(QPen(QColor(0x8f, 0x59, 0x02), 1));
            p.setBrush(QColor(0xe9, 0xb9, 0x6e));
            p.drawRect(QRectF(1.5, 4.5, 13, 9));
            p.drawRect(QRectF(1.5, 2.5, 5, 2));
            text(p, QRectF(1, 5, 14, 9), QStringLiteral("wd"), kInk, 6.5);
        };
    case RIcon::SendLinesToEndPage: return [](QPainter& p) { page(p, 2, 4); arrow(p, {13, 2}, {13, 12}); };
    case RIcon::CurrentLineToTop: return [](QPainter& p) { page(p, 0, 0); arrow(p, {13, 13}, {13, 3}); };
    case RIcon::SendCursorToEndLine:
        return [](QPainter& p) { caretLine(p); arrow(p, {8, 5}, {14, 5}); };
    case RIcon::SendCursorToBeginningLine:
        return [](QPainter& p) { caretLine(p); arrow(p, {8, 5}, {2, 5}); };
    case RIcon::PrintVariableContent:
        return [](QPainter& p) {
            p.fillRect(QRectF(1, 9, 14, 6), kMark);
            text(p, QRectF(0, -1, 16, 11), QStringLiteral("x"), kBlue, 10.5);
            text(p, QRectF(0, 8, 16, 8), QStringLiteral("1 2 3"), kInk, 4.5, false);
        };
    case RIcon::ListVariableNames:
        return [](QPainter& p) {
            // Bullet and line share a centre: row 1 has its bullet from y = 6.5 to 9.0 and its
            // line at 7.75. The pen is switched off again in each round, or the later bullets
            // would get an outline.
            for (int row = 0; row < 3; ++row) {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                p.drawEllipse(QRectF(1.5, 2 + row * 4.5, 2.5, 2.5));
                p.setPen(QPen(kInk, 1.4));
                p.drawLine(QPointF(6, 3.25 + row * 4.5), QPointF(row == 1 ? 11 : 14, 3.25 + row * 4.5));
            }
        };
    case RIcon::ListAllObjects: return [](QPainter& p) { text(p, QRectF(0, 0, 16, 16), QStringLiteral("ls"), kBlue, 9.5); };
    case RIcon::RemoveAllObjects:
        return [](QPainter& p) { text(p, QRectF(0, 0, 16, 16), QStringLiteral("rm"), kRed, 9); };
    case RIcon::ClearConsole:
        return [](QPainter& p) {
            screen(p);
            p.setPen(QPen(QColor(0x8a, 0xe2, 0x34), 1.4));
            p.drawLine(QPointF(3, 5), QPointF(5, 7));
            p.drawLine(QPointF(5, 7), QPointF(3, 9));
        };
    case RIcon::CloseAllGraphics:
        return [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRect(QRectF(1, 9, 3, 6));
            p.drawRect(QRectF(5, 5, 3, 10));
            p.drawRect(QRectF(9, 11, 3, 4));
            cross(p, {11.5, 4.5}, 3);
        };
    case RIcon::ClearAll: return [](QPainter& p) { screen(p); cross(p, {8, 7.5}, 3.2); };
    case RIcon::Escape:
        return [](QPainter& p) {
            p.setPen(QPen(QColor(0x88, 0x8a, 0x85), 1));
            p.setBrush(QColor(0xee, 0xee, 0xec));
            p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 2, 2);
            text(p, QRectF(0, 3, 16, 11), QStringLiteral("Esc"), kRed, 6);
        };
    case RIcon::HelpSelectedWord:
        return [](QPainter& p) {
            p.fillRect(QRectF(0.5, 11, 15, 4), kMark);
            p.setPen(QPen(kInk, 1.4));
            p.drawLine(QPointF(2, 13), QPointF(14, 13));
            helpMark(p, QRectF(3.5, 0, 9.5, 9.5));
        };
    case RIcon::Help: return [](QPainter& p) { helpMark(p, QRectF(1, 1, 14, 14)); };
    }
    // Every enumerator returns above, so only a value outside the enum gets here; calling the
    // empty function it yields would throw std::bad_function_call.
    return {};
}

class DrawnIconEngine final : public QIconEngine {
public:
    explicit DrawnIconEngine(Drawing drawing) : m_drawing(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The translation comes before the scaling so that the rectangle's offset is not scaled
        // too. In a 32 x 32 rectangle both factors are 2, and a pen of width 1 becomes 2 units
        // wide. The save and restore around this keep the transform and the opacity from reaching
        // the caller's later painting.
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        m_drawing(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        // A new pixmap's contents are undefined, so it is cleared first; the parts no drawing
        // covers stay transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(m_drawing); }

private:
    Drawing m_drawing;
};

} // namespace

// The QIcon takes ownership of the engine, which holds its own copy of the drawing function.
QIcon rIcon(RIcon icon)
{
    return QIcon(new DrawnIconEngine(drawingFor(icon)));
}

} // namespace kest
