// Console detection over the window list and the enabling rules of the detection tick.
#include "platform/null/NullDesktop.h"
#include "rbridge/DisplayChoice.h"
#include "rbridge/RCommandRules.h"
#include "rbridge/RSourceFile.h"
#include "rbridge/RConsoleDetector.h"
#include "rbridge/RConsoleTitles.h"
#include "rbridge/ShellStart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kest::RCommandStates;
using kest::RConsoleFacts;

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once per row
// of it. The class has no data members, so each row builds its own desktop, folder or environment
// and the order of the slots doesn't matter. A new rule is usually covered by a new row, not by a
// new slot.
class TestRConsoleRules : public QObject {
    Q_OBJECT
private slots:
    void platformForTheSession_data();
    void platformForTheSession();
    void sourceFileLimits_data();
    void sourceFileLimits();
    void titlesInOrder();
    void detection_data();
    void detection();
    void detectionKeepsTheLastTitle();
    void consoleKinds_data();
    void consoleKinds();
    void enablingRules_data();
    void enablingRules();
    void shellResults_data();
    void shellResults();
};

// Pins the positions in the list, because detection() relies on them: an earlier title wins over a
// later one.
void TestRConsoleRules::titlesInOrder()
{
    const QStringList& titles = kest::RConsoleTitles();
    // Six fixed titles, 11 active graphics devices and 10 inactive ones: 6 + 11 + 10 = 27.
    QCOMPARE(titles.size(), 27);
    QCOMPARE(titles.mid(0, 6), (QStringList{"RGui", "RGui - [R Console]", "R Console", "Corvanta R Console",
                                            "S-PLUS - Commands", "S-PLUS - [Commands]"}));
    QCOMPARE(titles[6], QStringLiteral("RGui - [R Graphics: Device 1 (ACTIVE)]"));
    // Active devices start at index 6, so device n sits at 5 + n: device 11 is at 16, and the
    // inactive ones begin at 17.
    QCOMPARE(titles[16], QStringLiteral("RGui - [R Graphics: Device 11 (ACTIVE)]"));
    QCOMPARE(titles[17], QStringLiteral("RGui - [R Graphics: Device 1 (inactive)]"));
    QCOMPARE(titles[26], QStringLiteral("RGui - [R Graphics: Device 10 (inactive)]"));
    // The two device ranges differ in length on purpose of this check: active goes up to 11,
    // inactive stops at 10.
    QVERIFY(!titles.contains(QStringLiteral("RGui - [R Graphics: Device 11 (inactive)]")));
}

void TestRConsoleRules::detection_data()
{
    QTest::addColumn<QStringList>("windows"); // added in this order: the last one is in front
    QTest::addColumn<QString>("found");       // empty: none
    // Titles must match exactly. Lower case "r console" and the trailing blank of "R Console "
    // both count as other windows.
    QTest::newRow("none") << QStringList{"Editor", "r console", "R Console "} << "";
    QTest::newRow("R Console") << QStringList{"Editor", "R Console"} << "R Console";
    // "R Console" is added last and so lies in front, yet "RGui" is found because it is first in
    // the title list.
    QTest::newRow("the list's order, not the windows' order")
        << QStringList{"RGui", "Corvanta R Console", "R Console"} << "RGui";
    QTest::newRow("a graphics device alone counts")
        << QStringList{"RGui - [R Graphics: Device 2 (ACTIVE)]"} << "RGui - [R Graphics: Device 2 (ACTIVE)]";
    // The S-PLUS title has index 5 and the first device title index 6, so the device loses
    // although its window was added first.
    QTest::newRow("graphics devices come last")
        << QStringList{"RGui - [R Graphics: Device 1 (ACTIVE)]", "S-PLUS - [Commands]"} << "S-PLUS - [Commands]";
}

void TestRConsoleRules::detection()
{
    QFETCH(QStringList, windows);
    QFETCH(QString, found);
    platform::NullDesktop desktop;
    // Stays 0 in the "none" row, which is also the handle the detector must hold after a search
    // without a match.
    platform::WindowHandle expected = 0;
    for (const QString& title : windows) {
        const platform::WindowHandle handle = desktop.addWindow(title);
        if (title == found && !expected)
            expected = handle;
    }
    kest::RConsoleDetector detector(desktop);
    // Drops what was recorded during the setup, so that the comparison of calls below covers the
    // search alone.
    desktop.clearCalls();
    QCOMPARE(detector.FindRConsole(), !found.isEmpty());
    QCOMPARE(detector.RWindowHandle, expected);
    QCOMPARE(detector.RWindowTitle, found);
    // One listing per search, whatever the number of titles.
    QCOMPARE(desktop.calls(), QStringList{"windows"});
}

// After a failed search the handle and the title part ways: the handle goes back to 0 while the
// title keeps its last value. Code that asks whether a console is there must therefore look at the
// handle or the result, not at the title.
void TestRConsoleRules::detectionKeepsTheLastTitle()
{
    platform::NullDesktop desktop;
    kest::RConsoleDetector detector(desktop);
    const platform::WindowHandle console = desktop.addWindow(QStringLiteral("RGui"));
    QVERIFY(detector.FindRConsole());
    desktop.removeWindow(console);
    QVERIFY(!detector.FindRConsole());
    QCOMPARE(detector.RWindowHandle, platform::WindowHandle(0));
    QCOMPARE(detector.RWindowTitle, QStringLiteral("RGui"));
    // A console that changes its title is seen by its new title at the next search.
    const platform::WindowHandle again = desktop.addWindow(QStringLiteral("Untitled"));
    QVERIFY(!detector.FindRConsole());
    desktop.setTitle(again, QStringLiteral("S-PLUS - Commands"));
    QVERIFY(detector.FindRConsole());
    QCOMPARE(detector.RWindowHandle, again);
}

// The three kinds are separate answers, not one choice: the Corvanta title is both MDI and
// Corvanta, while plain "R Console" is none of the three. The session tests show the effect, since
// MDI titles get an extra <A-w>1 before the other keys.
void TestRConsoleRules::consoleKinds_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("mdi");
    QTest::addColumn<bool>("corvanta");
    QTest::addColumn<bool>("splus");
    QTest::newRow("RGui") << "RGui" << true << false << false;
    QTest::newRow("graphics device") << "RGui - [R Graphics: Device 3 (inactive)]" << true << false << false;
    QTest::newRow("R Console") << "R Console" << false << false << false;
    QTest::newRow("Corvanta") << "Corvanta R Console" << true << true << false;
    QTest::newRow("S-PLUS") << "S-PLUS - Commands" << false << false << true;
    QTest::newRow("S-PLUS bracketed") << "S-PLUS - [Commands]" << false << false << true;
}

void TestRConsoleRules::consoleKinds()
{
    QFETCH(QString, title);
    QFETCH(bool, mdi);
    QFETCH(bool, corvanta);
    QFETCH(bool, splus);
    QCOMPARE(kest::isMdiConsole(title), mdi);
    QCOMPARE(kest::isCorvantaConsole(title), corvanta);
    QCOMPARE(kest::isSplusConsole(title), splus);
}

// Each row pairs the facts of one tick with the full set of states expected from them. Several
// states are optionals, so an empty value is a third outcome that must match too and is not the
// same as false.
void TestRConsoleRules::enablingRules_data()
{
    QTest::addColumn<RConsoleFacts>("facts");
    QTest::addColumn<RCommandStates>("states");

    // The braces fill the struct by position, so these parameters must keep the order of its
    // fields. Five of them are bools, and a swap would still compile.
    auto facts = [](bool found, const char* title, bool document, bool named, bool visible, bool bar, bool active) {
        return RConsoleFacts{found, QString::fromLatin1(title), document, named, visible, bar, active};
    };
    auto states = [](std::optional<bool> doc, std::optional<bool> file, std::optional<bool> console, bool menus,
                     bool bar, std::optional<bool> clearHelp, bool initiate, bool close, const char* status) {
        return RCommandStates{doc, file, console, menus, bar, clearHelp, initiate, close, QString::fromLatin1(status)};
    };
    const auto none = std::nullopt;
    // The title is filled and the hotkeys are active, yet the status stays empty: without a found
    // console neither counts. Initiate is on and close is off, the reverse of the rows with a
    // console.
    QTest::newRow("no console") << facts(false, "R Console", true, true, true, true, true)
                                << states(false, false, false, true, true, none, true, false, "");
    // With the R resources hidden the first three states are empty instead of false, and menus and
    // bar are both off, although the bar fact is true.
    QTest::newRow("no console, R resources hidden") << facts(false, "", true, true, false, true, false)
                                                    << states(none, none, none, false, false, none, true, false, "");
    QTest::newRow("console, named document") << facts(true, "R Console", true, true, true, true, false)
                                             << states(true, true, true, true, true, true, false, true,
                                                       "Kest-R hotkeys inactive");
    // Differs from a named document in one command state only: file is false, while document and
    // console commands stay on. The status follows the last fact, active.
    QTest::newRow("console, untitled document") << facts(true, "RGui", true, false, true, true, true)
                                                << states(true, false, true, true, true, true, false, true,
                                                          "Kest-R hotkeys active");
    // The named fact is true here but has no effect without a document, so file is false as well.
    // The bar follows its own fact and is off while the menus stay on.
    QTest::newRow("console, no document") << facts(true, "R Console", false, true, true, false, false)
                                          << states(false, false, true, true, false, true, false, true,
                                                    "Kest-R hotkeys inactive");
    // Clear and help is the one state that the S-PLUS title turns off. The other values equal
    // those of the named document row.
    QTest::newRow("S-PLUS console") << facts(true, "S-PLUS - Commands", true, true, true, true, false)
                                    << states(true, true, true, true, true, false, false, true, "Kest-R hotkeys inactive");
    // Hiding empties only the console state when a console is found. Document and file are still
    // set to true, unlike in the hidden row without a console.
    QTest::newRow("console, R resources hidden") << facts(true, "R Console", true, true, false, true, true)
                                                 << states(true, true, none, false, false, true, false, true,
                                                           "Kest-R hotkeys active");
}

void TestRConsoleRules::enablingRules()
{
    QFETCH(RConsoleFacts, facts);
    QFETCH(RCommandStates, states);
    QCOMPARE(kest::rCommandStates(facts), states);
}

void TestRConsoleRules::shellResults_data()
{
    QTest::addColumn<QString>("file");     // relative to a fresh folder; "" for an empty path
    QTest::addColumn<QByteArray>("content"); // empty: not created
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("result");       // 42 stands for any start (> 32)
    QTest::newRow("empty path") << "" << QByteArray() << false << 2;
    QTest::newRow("missing file") << "missing" << QByteArray() << false << 2;
    // A missing folder on the way gives 3, a missing file in an existing folder gives 2, so the
    // two cases need separate rows.
    QTest::newRow("missing folder") << "nowhere/missing" << QByteArray() << false << 3;
    QTest::newRow("not executable") << "plain.R" << QByteArray("x <- 1\n") << false << 5;
    // The dot resolves to the temporary folder itself, which exists but can't be run, hence the
    // same 5 as for a file without the execute bit.
    QTest::newRow("a folder") << "." << QByteArray() << false << 5;
    // The execute bit is set but the content has neither a #! line nor a binary format, so the
    // start itself fails with 11.
    QTest::newRow("executable without a format") << "junk" << QByteArray("junk\n") << true << 11;
    QTest::newRow("script") << "ok.sh" << QByteArray("#!/bin/sh\nexit 0\n") << true << 42;
}

void TestRConsoleRules::shellResults()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(int, result);
    QTemporaryDir dir;
    // An empty name must stay an empty path. Joined to the folder it would name the folder, and
    // the row would test the case of "." instead.
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);
    if (!content.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        // Closing writes out the buffered bytes, so the start below sees the complete script.
        out.close();
        if (executable)
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
    }
    const int code = kest::startProgram(path);
    // A successful start may return any code above 32, so those are folded to 42 before comparing.
    // Codes up to 32 must match exactly.
    QCOMPARE(code > 32 ? 42 : code, result);
    if (code <= 32)
        QVERIFY(!kest::shellErrorText(code).isEmpty());
}

// A platform name is expected only when a Wayland session also offers an X display and the user
// has set no platform. An empty name means no override. The tmux flag is true in the rows that
// have no DISPLAY.
void TestRConsoleRules::platformForTheSession_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("onlyTmux");
    QTest::newRow("Wayland with XWayland") << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << "xcb" << false;
    QTest::newRow("Wayland by session type") << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << "xcb" << false;
    QTest::newRow("the user's own choice stands")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << "" << false;
    QTest::newRow("Wayland without X") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << "" << true;
    QTest::newRow("X alone") << QStringList{"DISPLAY=:0"} << "" << false;
    QTest::newRow("no display at all (SSH)") << QStringList{} << "" << true;
}

void TestRConsoleRules::platformForTheSession()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, platform);
    QFETCH(bool, onlyTmux);
    QProcessEnvironment environment;
    // The environment starts empty and gets only the row's variables, so the session the test runs
    // in has no influence. Splitting at the first '=' keeps later ones in the value.
    for (const QString& variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QCOMPARE(QString::fromLatin1(kest::qtPlatformForSession(environment)), platform);
    QCOMPARE(kest::onlyTmuxConsoles(environment), onlyTmux);
}

void TestRConsoleRules::sourceFileLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reason");
    // The enum values are held as int so that the table column and QCOMPARE need no registration
    // of the enum type.
    const int none = int(kest::SourceFileReason::None), line = int(kest::SourceFileReason::LongLine),
              large = int(kest::SourceFileReason::LargeBlock);
    QTest::newRow("4000 bytes") << QString(4000, 'a') << none;
    QTest::newRow("4001 bytes") << QString(4001, 'a') << line;
    // Each line is measured by itself, and the last one counts even without a line break after it.
    QTest::newRow("long last line after short ones") << ("a\nb\r\n" + QString(4001, 'x')) << line;
    // The text has 6001 characters in total, but the lone CR splits it into two lines of 3000,
    // both below the limit.
    QTest::newRow("CR separates lines too") << (QString(3000, 'a') + '\r' + QString(3000, 'b')) << none;
    // The limit is in UTF-8 bytes, not characters: 2001 times 2 is 4002, just over 4000.
    QTest::newRow("2001 two-byte characters") << QString(2001, QChar(0xE9)) << line;
    // Exactly 1,048,576 bytes still pass. One byte more, in the next row, makes the block too
    // large, so the limit is inclusive like that of the lines.
    QTest::newRow("1 MB of short lines") << QString(1024 * 1024, '\n') << none;
    QTest::newRow("past 1 MB") << QString(1024 * 1024 + 1, '\n') << large;
}

void TestRConsoleRules::sourceFileLimits()
{
    QFETCH(QString, text);
    QFETCH(int, reason);
    QCOMPARE(int(kest::sourceFileReason(text)), reason);
}

QTEST_GUILESS_MAIN(TestRConsoleRules)
#include "tst_rconsole_rules.moc"
