// The platform factory's choice of backends: an application whose windows are not on the X
// display gets the null desktop and hotkeys, even while DISPLAY names a live server.
#include "platform/TipServer.h"
#include "platform/desktop.h"
#include "platform/null/NullDesktop.h"
#include "platform/null/NullGlobalHotkeys.h"
#include "platform/posix/PosixTipServer.h"
#include "platform/x11/X11Desktop.h"

#include <QGuiApplication>
#include <QTest>

class TestPlatformFactory : public QObject {
    Q_OBJECT
private slots:
    void offscreenWindowsGetTheNullDesktop();
    void tipsTravelOverThePosixChannel();
};

void TestPlatformFactory::offscreenWindowsGetTheNullDesktop()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QVERIFY2(platform::X11Desktop::open(), "the X server of the test is not reachable");
    const std::unique_ptr<platform::Desktop> desktop = platform::createDesktop();
    QVERIFY(dynamic_cast<platform::NullDesktop*>(desktop.get()));
    const std::unique_ptr<platform::GlobalHotkeys> hotkeys = platform::createGlobalHotkeys();
    QVERIFY(dynamic_cast<platform::NullGlobalHotkeys*>(hotkeys.get()));
}

void TestPlatformFactory::tipsTravelOverThePosixChannel()
{
    const std::unique_ptr<platform::TipServer> tips = platform::createTipServer();
    QVERIFY(dynamic_cast<platform::PosixTipServer*>(tips.get()));
    QVERIFY(!tips->isConnected());
}

int main(int argc, char** argv)
{
    // The test's own windows stay off the private X server its runner starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestPlatformFactory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_factory.moc"
