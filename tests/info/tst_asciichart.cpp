// The ASCII chart window: hover names and hints, the tool strip and popup commands, the size
// box, and what a pick puts into the active document.
#include "editor/EditorTestKit.h"
#include "info/ufrmAsciiChart.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

using namespace kest;
using namespace kest::testkit;

// Drives the chart window with simulated mouse and key events and reads the outcome back from its
// state, widgets and popup actions. The hover, command and size-box tests build the chart directly
// through ShownChart. The pick and menu-look tests open it from the main window's command instead;
// there it runs modally, so a ModalAnswerer callback acts on it and closes it while trigger() is
// still waiting. Widgets and actions are looked up by object name, so a renamed one comes back as
// a null pointer.
class TestAsciiChart : public QObject {
    Q_OBJECT
private slots:
    void hoverShowsNamesAndLargeCharacters();
    void commandsToggleAndPopupReflects();
    void fontSizeBoxTakesOnlySizesInRange();
    void picksGoIntoTheDocument_data();
    void picksGoIntoTheDocument();
    void popupTakesTheMenuLook();

private:
    TdmSyn m_syn;
};

namespace {

// The order of the members matters: pending must exist before chart's constructor takes it, and
// since members are destroyed in reverse order it also outlives the chart.
struct ShownChart {
    QString pending;
    TfrmAsciiChart chart{QStringLiteral("DejaVu Sans Mono"), pending};
    ShownChart()
    {
        chart.show();
        chart.activateWindow();
        // The result is dropped on purpose, so where the window never becomes active the tests
        // still go on once the wait times out.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&chart);
    }
    QLabel* hint() const { return chart.findChild<QLabel*>("lblHint"); }
    QString status() const { return chart.findChild<QStatusBar*>("stbChart")->currentMessage(); }
    QToolButton* button(const char* name) const { return chart.findChild<QToolButton*>(name); }
    // cellRect() takes the full code, not a place on the page: for a cell of the high page pass
    // 128 or more, with that page showing.
    void hover(int code) { QTest::mouseMove(chart.chartArea(), chart.cellRect(code).center()); }
};

} // namespace

void TestAsciiChart::hoverShowsNamesAndLargeCharacters()
{
    ShownChart s;
    QCOMPARE(s.chart.windowTitle(), QStringLiteral("ASCII chart"));
    QCOMPARE(s.chart.chartFontName(), QStringLiteral("DejaVu Sans Mono"));
    s.hover(9);
    // The move reaches the chart as an event, so this polls until the cell is noticed. The plain
    // comparisons after it rely on the status bar and hint being updated together with
    // hoveredCode().
    QTRY_COMPARE(s.chart.hoveredCode(), 9);
    QCOMPARE(s.status(), QStringLiteral("Horizontal Tab"));
    QVERIFY(s.hint()->isVisible());
    QCOMPARE(s.hint()->text(), QStringLiteral("Horizontal Tab"));

    s.hover(65);
    QTRY_COMPARE(s.chart.hoveredCode(), 65);
    QCOMPARE(s.hint()->text(), QStringLiteral("A"));
    // A printable character is enlarged to 32 points in the hint.
    QCOMPARE(s.hint()->font().pointSize(), 32);
    QCOMPARE(s.status(), QStringLiteral("A"));

    // Without "Show Hint" the status bar still names the cell.
    QAction* showHint = s.chart.popupMenu()->findChild<QAction*>("mnuShowHint");
    QVERIFY(showHint->isChecked());
    // The hint has to vanish at once, with no further mouse movement: the next line doesn't poll.
    showHint->trigger();
    QVERIFY(!s.hint()->isVisible());
    s.hover(13);
    QTRY_COMPARE(s.chart.hoveredCode(), 13);
    QCOMPARE(s.status(), QStringLiteral("Carriage Return"));
    QVERIFY(!s.hint()->isVisible());

    // On the high page the cells hold 128-255: the same place is no control character.
    showHint->trigger();
    s.chart.togglePage();
    s.hover(128 + 9);
    QTRY_COMPARE(s.chart.hoveredCode(), 137);
    QCOMPARE(s.hint()->text(), QString(QChar(137)));
}

void TestAsciiChart::commandsToggleAndPopupReflects()
{
    ShownChart s;
    // The starting state that the steps below build on: low page, decimal values, picks returned
    // as characters, palette shown.
    QVERIFY(s.button("btnLow")->isChecked());
    QVERIFY(s.button("btnDec")->isChecked());
    QVERIFY(s.button("btnChar")->isChecked());
    QVERIFY(s.chart.paletteShown());

    // Each page button switches to the other page, and the matching button goes down.
    QTest::mouseClick(s.button("btnHigh"), Qt::LeftButton);
    QCOMPARE(s.chart.pageOffset(), 128);
    QVERIFY(s.button("btnHigh")->isChecked());
    QVERIFY(!s.button("btnLow")->isChecked());
    // btnHigh is already down, and clicking it again goes back from 128 to 0.
    QTest::mouseClick(s.button("btnHigh"), Qt::LeftButton);
    QCOMPARE(s.chart.pageOffset(), 0);
    QVERIFY(s.button("btnLow")->isChecked());

    QTest::mouseClick(s.button("btnHex"), Qt::LeftButton);
    QVERIFY(s.chart.hexValues());
    QVERIFY(s.button("btnHex")->isChecked());
    QTest::mouseClick(s.button("btnValue"), Qt::LeftButton);
    QCOMPARE(s.chart.returnMode(), asciichart::ReturnMode::Value);
    // Unlike a page button, a return-mode button clicked twice keeps its mode; it must not swing
    // back to Character.
    QTest::mouseClick(s.button("btnValue"), Qt::LeftButton);
    QCOMPARE(s.chart.returnMode(), asciichart::ReturnMode::Value);

    QMenu* popup = s.chart.popupMenu();
    // The popup's actions can be triggered without opening it. The page is back at 0 here, so this
    // one moves it to 128.
    popup->findChild<QAction*>("mnuShowHigh")->trigger();
    popup->findChild<QAction*>("mnuFontSize12")->trigger();
    popup->findChild<QAction*>("mnuShowPalette")->trigger();
    QCOMPARE(s.chart.pageOffset(), 128);
    // The palette is hidden by now, but its buttons must still follow the state, so that they are
    // right when it is shown again.
    QVERIFY(s.button("btnHigh")->isChecked());
    QCOMPARE(s.chart.chartFontSize(), 12);
    QCOMPARE(s.chart.findChild<QLineEdit*>("FontSizeEdit")->text(), QStringLiteral("12"));
    QVERIFY(!s.chart.paletteShown());
    QVERIFY(!s.button("btnLow")->isVisible());
    QVERIFY(!s.chart.findChild<QComboBox*>("FontComboName")->isVisible());

    // A right click opens the popup with the state's check marks.
    QTest::mouseClick(s.chart.chartArea(), Qt::RightButton, {}, s.chart.cellRect(130).center());
    // Code 130 lies on the high page that mnuShowHigh brought up. The marks checked next sum up
    // the earlier steps: high page, hex from the button, size 12, palette off.
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(!popup->findChild<QAction*>("mnuShowLow")->isChecked());
    QVERIFY(popup->findChild<QAction*>("mnuValuesHex")->isChecked());
    QVERIFY(popup->findChild<QAction*>("mnuFontSize12")->isChecked());
    QVERIFY(!popup->findChild<QAction*>("mnuFontSize8")->isChecked());
    QVERIFY(!popup->findChild<QAction*>("mnuShowPalette")->isChecked());
    popup->close();

    QComboBox* fonts = s.chart.findChild<QComboBox*>("FontComboName");
    QCOMPARE(fonts->toolTip(), QStringLiteral("Character Font"));
    QCOMPARE(fonts->maxVisibleItems(), 15);
    // Which fonts exist depends on the machine, so the test only asks that the list isn't empty.
    QVERIFY(fonts->count() > 0);
}

void TestAsciiChart::fontSizeBoxTakesOnlySizesInRange()
{
    ShownChart s;
    auto* box = s.chart.findChild<QLineEdit*>("FontSizeEdit");
    QCOMPARE(box->maxLength(), 2);
    QCOMPARE(box->text(), QStringLiteral("8"));
    // Without the selection the 2 would land behind the 8, making 82, and the full two-character
    // box would refuse the 5.
    box->selectAll();
    QTest::keyClicks(box, "25");
    // No Enter is pressed in this test: the size follows the text itself, and an out-of-range 25
    // leaves the 8 in force.
    QCOMPARE(s.chart.chartFontSize(), 8);
    box->selectAll();
    QTest::keyClicks(box, "12");
    QCOMPARE(s.chart.chartFontSize(), 12);
    QTest::mouseClick(s.chart.findChild<QToolButton*>("udFontSizeUp"), Qt::LeftButton);
    QCOMPARE(s.chart.chartFontSize(), 13);
    // Jumps to the top of the range, where one more step up must change nothing.
    s.chart.setFontSize(20);
    QTest::mouseClick(s.chart.findChild<QToolButton*>("udFontSizeUp"), Qt::LeftButton);
    QCOMPARE(s.chart.chartFontSize(), 20);
}

void TestAsciiChart::picksGoIntoTheDocument_data()
{
    QTest::addColumn<QStringList>("buttons"); // pressed before the pick
    QTest::addColumn<int>("code");            // clicked; -1: Enter, -2: Escape
    QTest::addColumn<bool>("selectOne");      // the "1" of the text is selected
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("A replaces the selection") << QStringList{} << 65 << true << QByteArray("x <- A\n");
    QTest::newRow("A at the caret") << QStringList{} << 65 << false << QByteArray("Ax <- 1\n");
    QTest::newRow("value, decimal") << QStringList{"btnValue"} << 65 << true << QByteArray("x <- #65\n");
    // 65 is 4 * 16 + 1, hence $41. The buttons are clicked in the order of the list.
    QTest::newRow("value, hex") << QStringList{"btnValue", "btnHex"} << 65 << true << QByteArray("x <- #$41\n");
    // Code 167 is the character U+00A7, which takes the two bytes C2 A7 in the document.
    QTest::newRow("high page in UTF-8") << QStringList{"btnHigh"} << 167 << true << QByteArray("x <- \xC2\xA7\n");
    QTest::newRow("high page value") << QStringList{"btnHigh", "btnValue", "btnHex"} << 167 << true
                                     << QByteArray("x <- #$A7\n");
    QTest::newRow("control character") << QStringList{} << 9 << true << QByteArray("x <- \t\n");
    // With nothing picked the selected "1" must stay: an empty result must not replace the
    // selection and so delete it.
    QTest::newRow("Enter before a click") << QStringList{} << -1 << true << QByteArray("x <- 1\n");
    QTest::newRow("Escape") << QStringList{"btnValue"} << -2 << true << QByteArray("x <- 1\n");
}

void TestAsciiChart::picksGoIntoTheDocument()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, code);
    QFETCH(bool, selectOne);
    QFETCH(QByteArray, text);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("a.R", "x <- 1\n");
    // In "x <- 1" the digit is at position 5, so 5 to 6 selects just that digit.
    if (selectOne)
        select(doc->synEditor(), 5, 6);
    else
        setCaret(doc->synEditor(), 0);
    QAction* chartCommand = frame.main()->action("actAsciiChart");
    QVERIFY(chartCommand->isEnabled());
    // The last check of this test reads the modified flag, which means something only if it starts
    // out clear.
    QVERIFY(!doc->synEditor()->isModified());

    // Must be in place before trigger(), which doesn't return until the chart is closed.
    ModalAnswerer answer([&](QWidget* w) {
        auto* chart = qobject_cast<TfrmAsciiChart*>(w);
        // A failure here leaves only the callback, not the test function, which carries on after
        // trigger().
        QVERIFY(chart);
        // The modes must be set before the pick, because a click on a cell closes the chart.
        for (const QString& name : buttons)
            QTest::mouseClick(chart->findChild<QToolButton*>(name), Qt::LeftButton);
        if (code >= 0)
            QTest::mouseClick(chart->chartArea(), Qt::LeftButton, {}, chart->cellRect(code).center());
        else
            QTest::keyClick(chart, code == -1 ? Qt::Key_Return : Qt::Key_Escape);
        if (chart->isVisible())
            chart->reject(); // a failed pick must not leave the test waiting
    });
    chartCommand->trigger();
    // Without this, the Enter and Escape rows would pass even if no chart had opened, as their
    // text stays the same.
    QCOMPARE(answer.count(), 1);
    QCOMPARE(doc->synEditor()->bytes(), text);
    // For Enter and Escape the flag must stay clear, so even putting back the same text would be
    // caught.
    QCOMPARE(doc->synEditor()->isModified(), text != "x <- 1\n");
}

void TestAsciiChart::popupTakesTheMenuLook()
{
    Frame frame(m_syn);
    frame.open("a.R", "");
    // The setting alone isn't enough: applyMenuLook() puts it into effect, and that has to happen
    // before the chart is opened.
    frame.main()->settings().app.Appearance = true;
    frame.main()->applyMenuLook();
    QString sheet;
    ModalAnswerer answer([&](QWidget* w) {
        auto* chart = qobject_cast<TfrmAsciiChart*>(w);
        QVERIFY(chart);
        // Copied out while the chart is open; the comparison waits until trigger() has returned.
        sheet = chart->popupMenu()->styleSheet();
        chart->reject();
    });
    frame.main()->action("actAsciiChart")->trigger();
    QCOMPARE(answer.count(), 1);
    // The same flat look as the main window's own menus.
    QVERIFY(!sheet.isEmpty());
    // The check for an empty sheet is needed as well, since two menus without any look would
    // compare equal.
    QCOMPARE(sheet, frame.main()->menuBar()->actions().first()->menu()->styleSheet());
}

QTEST_MAIN(TestAsciiChart)
#include "tst_asciichart.moc"
