// The ASCII chart's keys and clicks as the user meets them: xdotool types and clicks through
// the X server (XTest, like a real keyboard and mouse) into the chart shown over the editor in
// a private X server, with a window manager when KEST_TEST_WINDOW_MANAGER names one.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/MessageBox.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "info/ufrmAsciiChart.h"
#include "platform/desktop.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kest;

namespace {

constexpr int kTimeoutMs = 60000;

} // namespace

class TestAsciiChartDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keysAndClicksPick_data();
    void keysAndClicksPick();

private:
    // Runs xdotool with `args` to its end, serving this program's events meanwhile.
    void xdotool(const QStringList& args);

    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
    TdmSyn m_syn;
};

void TestAsciiChartDesktop::initTestCase()
{
    if (const QString missing = test::missingProgram({"xdotool"}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    m_desktop = platform::createDesktop();
    QCOMPARE(m_desktop->backendName(), QStringLiteral("x11"));
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
}

void TestAsciiChartDesktop::cleanupTestCase()
{
    test::stopProcess(m_windowManager);
}

void TestAsciiChartDesktop::xdotool(const QStringList& args)
{
    const QString failure = test::runToEnd(QStringLiteral("xdotool"), args, kTimeoutMs);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_desktop->sync();
}

void TestAsciiChartDesktop::keysAndClicksPick_data()
{
    QTest::addColumn<QStringList>("keys"); // typed once the chart has the focus
    QTest::addColumn<int>("click");        // the code clicked afterwards; -1 none
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("click A") << QStringList{} << 65 << QByteArray("x <- A\n");
    QTest::newRow("Alt+V Alt+X, click A") << QStringList{"alt+v", "alt+x"} << 65 << QByteArray("x <- #$41\n");
    QTest::newRow("Alt+H, click the section sign") << QStringList{"alt+h"} << 167 << QByteArray("x <- \xC2\xA7\n");
    QTest::newRow("Enter before a click") << QStringList{"Return"} << -1 << QByteArray("x <- 1\n");
    QTest::newRow("Escape") << QStringList{"alt+v", "Escape"} << -1 << QByteArray("x <- 1\n");
}

void TestAsciiChartDesktop::keysAndClicksPick()
{
    QFETCH(QStringList, keys);
    QFETCH(int, click);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("config"));
    TfrmKestMain main(store, m_syn);
    m_syn.StartupDone = true;
    main.show();
    TfrmEditor* doc = test::writeAndOpen(main, dir.filePath("a.R"), "x <- 1\n");
    doc->synEditor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 5ul, 6l);
    // The editor is active before the chart opens: a window manager's late activation of the
    // editor would otherwise raise it over the chart and take the focus from it.
    const platform::WindowHandle mainWindow = main.winId();
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->activateWindow(mainWindow) && main.isActiveWindow(), kTimeoutMs);

    // The chart runs modally: the keys go in from inside its event loop once it has the focus.
    bool acted = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* chart = qobject_cast<TfrmAsciiChart*>(QApplication::activeModalWidget());
        if (!chart || !chart->isVisible() || acted)
            return;
        acted = true;
        watch.stop();
        const platform::WindowHandle handle = chart->winId();
        if (!QTest::qWaitFor([&] { return m_desktop->activateWindow(handle) && chart->isActiveWindow(); }, kTimeoutMs)) {
            chart->reject();
            QFAIL("the chart never got the focus");
        }
        const auto modeOf = [chart] {
            return QStringLiteral("%1 %2 %3").arg(chart->pageOffset()).arg(chart->hexValues()).arg(int(chart->returnMode()));
        };
        for (const QString& key : keys) {
            const QString before = modeOf();
            xdotool({"key", "--clearmodifiers", key});
            // Each key either changes the chart's state or closes it.
            if (!QTest::qWaitFor([&] { return !chart->isVisible() || modeOf() != before; }, kTimeoutMs)) {
                chart->reject();
                QFAIL(qPrintable("no effect of " + key));
            }
        }
        if (click >= 0 && chart->isVisible()) {
            const QPoint at = chart->chartArea()->mapToGlobal(chart->cellRect(click).center());
            // From below the grid first (inside the chart, so the desktop keeps it in front): a
            // pointer left on the cell by an earlier case moves nowhere, and the chart would
            // see no motion over it.
            const QPoint below = chart->chartArea()->mapToGlobal(QPoint(2, chart->chartArea()->height() + 4));
            xdotool({"mousemove", QString::number(below.x()), QString::number(below.y())});
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            // The click goes in once the chart has seen the pointer over the cell.
            if (!QTest::qWaitFor([&] { return chart->hoveredCode() == click; }, kTimeoutMs)) {
                chart->reject();
                QFAIL("the chart never saw the pointer over the cell");
            }
            xdotool({"click", "1"});
            if (!QTest::qWaitFor([&] { return !chart->isVisible(); }, kTimeoutMs))
                QFAIL("the click did not close the chart");
        }
        if (chart->isVisible()) {
            chart->reject();
            QFAIL("the chart stayed open");
        }
    });
    watch.start();
    main.action("actAsciiChart")->trigger();
    QVERIFY(acted);
    QTEST(doc->synEditor()->bytes(), "text");
    doc->grantClose();
}

QTEST_MAIN(TestAsciiChartDesktop)
#include "tst_asciichart_desktop.moc"
