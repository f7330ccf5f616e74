// Saved window geometries brought back onto the screens there are now.
#include "base/ScreenPlace.h"

#include <QTest>

using namespace kest;

// Checks how a saved window rectangle is fitted to a list of screen rectangles. Each data row
// pairs a saved rectangle with the expected one, and the test function runs once per row against
// the same two screens. A window that can still be reached keeps its place. Others are moved, and
// shrunk where needed.
class TestScreenPlace : public QObject {
    Q_OBJECT
private slots:
    void reachableGeometry_data();
    void reachableGeometry();
};

void TestScreenPlace::reachableGeometry_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("placed");

    // Two screens side by side; the right one is shorter.
    QTest::newRow("on the left screen") << QRect(100, 50, 750, 420) << QRect(100, 50, 750, 420);
    QTest::newRow("spanning both screens") << QRect(1500, 100, 800, 400) << QRect(1500, 100, 800, 400);
    QTest::newRow("top edge just above the screen") << QRect(100, -10, 750, 420) << QRect(100, 0, 750, 420);
    // The window spans x 1870 to 2619, so what leaves the left screen shows on the right one and
    // nothing moves.
    QTest::newRow("only a sliver on the right") << QRect(1870, 100, 750, 420) << QRect(1870, 100, 750, 420);
    // Only 50 of the 750 pixels are on a screen, too few to count as reachable.
    QTest::newRow("only a sliver on the left") << QRect(-700, 100, 750, 420) << QRect(0, 100, 750, 420);
    QTest::newRow("far right of everything") << QRect(50000, 300, 750, 420) << QRect(2450, 300, 750, 420);
    QTest::newRow("below the short screen") << QRect(2500, 1000, 600, 420) << QRect(2500, 348, 600, 420);
    QTest::newRow("far up and left") << QRect(-32000, -32000, 750, 420) << QRect(0, 0, 750, 420);
    QTest::newRow("larger than every screen") << QRect(0, 0, 32000, 32000) << QRect(0, 0, 3200, 1080);
    QTest::newRow("large and off screen, fitted to the nearest") << QRect(5000, 0, 3000, 900)
                                                                << QRect(1920, 0, 1280, 768);
    // Moving to the tall screen gives x = 1920 - 400 and y = 1080 - 300.
    QTest::newRow("below the short screen, beside the tall one") << QRect(1950, 900, 400, 300)
                                                                 << QRect(1520, 780, 400, 300);
}

void TestScreenPlace::reachableGeometry()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, placed);
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 768)};
    QCOMPARE(kest::reachableGeometry(saved, screens), placed);
    QCOMPARE(kest::reachableGeometry(saved, {}), saved);
}

QTEST_GUILESS_MAIN(TestScreenPlace)
#include "tst_screenplace.moc"
