// Bringing a saved window geometry back onto a screen.
#include "base/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace kest {
namespace {

constexpr int GripWidth = 100;
constexpr int GripHeight = 20;

// The grip must be visible in its full height but only partly in width. On a screen 1920 wide
// starting at 0, a window 750 wide passes at left 1820 (100 pixels showing) and fails at 1821.
bool hasGrip(const QRect& window, const QRect& screen)
{
    const QRect grip(window.left(), window.top(), window.width(), std::min(window.height(), GripHeight));
    const QRect onScreen = grip & screen;
    return onScreen.width() >= std::min(window.width(), GripWidth) && onScreen.height() == grip.height();
}

// Squared distance between the two rectangles (0 when they touch or overlap).
qint64 distance(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QRect reachableGeometry(const QRect& saved, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return saved;
    QRect all;
    for (const QRect& screen : screens)
        all |= screen;
    // The size is bounded by the union of the screens, not by one of them, so a window saved
    // across two monitors can keep its width.
    QRect window(saved.topLeft(), saved.size().boundedTo(all.size()));
    if (std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return hasGrip(window, s); }))
        return window;

    const QRect* nearest = &screens.first();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        const qint64 d = distance(window, screen);
        // The strict comparison keeps the earlier screen in the list when two are equally near.
        if (d < best) {
            best = d;
            nearest = &screen;
        }
    }
    // Shrinking comes before moving because std::clamp needs its lower bound not above its upper
    // one. QRect::right() is left + width - 1, hence the + 1: on a 1920 wide screen at 0, a 750
    // wide window gets a left edge between 0 and 1170.
    window.setSize(window.size().boundedTo(nearest->size()));
    window.moveLeft(std::clamp(window.left(), nearest->left(), nearest->right() + 1 - window.width()));
    window.moveTop(std::clamp(window.top(), nearest->top(), nearest->bottom() + 1 - window.height()));
    return window;
}

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace kest
