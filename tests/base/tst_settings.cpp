// Kest.ini sections: defaults, the two full writes, lists and the key-binding file form.
#include "base/KestSettings.h"
#include "base/KeyBindings.h"

#include <QTest>

using namespace kest;

// Checks the path between ini text and the settings structure, in both directions. Most tests fill
// an IniFile or a KestSettings, pass it through readSettings and then writeSettings or
// startupRewrite, and compare single keys or whole groups of fields. The start-up rewrite yields a
// fresh file, while writeSettings updates the one it is given, so stale sections matter there.
// Range limits are checked both through the file and directly on the structure. The last test
// covers the separate binary form of key bindings.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstStartWritesDefaults();
    void startupRewriteDropsUnknownKeys();
    void startupRewriteSwapsTipKeys();
    void readsBackWhatWasWritten();
    void historyFollowsRememberSearchList();
    void recentListsCutToMaxFiles();
    void listsSkipBlankEntries();
    void toolBarSectionNeedsRev2000();
    void numbersAreClampedToTheirRange_data();
    void numbersAreClampedToTheirRange();
    void dialogValuesAreClamped();
    void keyBindingFile_data();
    void keyBindingFile();
};

void TestSettings::firstStartWritesDefaults()
{
    // Reading an empty file gives the defaults, so the rewrite of that result is what a first
    // start leaves on disk.
    const IniFile ini = startupRewrite(readSettings(IniFile()));
    QCOMPARE(ini.readString("Form Position", "WindowState"), QString("0"));
    QCOMPARE(ini.readString("Form Position", "Width"), QString("750"));
    QCOMPARE(ini.readString("Form Position", "Height"), QString("420"));
    QCOMPARE(ini.readString("Editor Settings", "Options"), QString("61211698"));
    QCOMPARE(ini.readString("App Settings", "MaxFiles"), QString("6"));
    QCOMPARE(ini.readString("App Settings", "TabPos"), QString("2"));
    QCOMPARE(ini.readString("App Settings", "HighlightActiveLineColor"), QString("65535"));
    QCOMPARE(ini.readString("Font Settings", "Name"), QString("Courier New"));
    QCOMPARE(ini.readString("Editor Settings", "RightEdgeColor"), QString("12632256"));
    QCOMPARE(ini.readString("Editor Settings", "OverwriteCaret"), QString("3"));
    // The fallback "(none)" tells a missing key from an empty one: the key has to be written even
    // though it has no binding.
    QCOMPARE(ini.readString("Kest-R hotkeys", "HK10", "(none)"), QString());
    QCOMPARE(ini.readString("RToolbarTBRMain", "Rev"), QString("2000"));
    // The tool-bar sections come first.
    QCOMPARE(ini.sections().mid(0, 2), QStringList({"RToolbarTBRMain", "RToolbarTBProject"}));
}

void TestSettings::startupRewriteDropsUnknownKeys()
{
    IniFile old;
    old.setText("[App Settings]\nMaxFiles=3\nObsoleteKey=1\n[Old Section]\nx=1\n");
    const IniFile fresh = startupRewrite(readSettings(old));
    QVERIFY(!fresh.hasSection("Old Section"));
    QVERIFY(!fresh.hasKey("App Settings", "ObsoleteKey"));
    QCOMPARE(fresh.readInteger("App Settings", "MaxFiles", 0), 3);
}

void TestSettings::startupRewriteSwapsTipKeys()
{
    // The two writers put the same keys in a different order: the start-up rewrite has RAsServer
    // before RPCPAlways, the write into an existing file has them the other way round.
    const KestSettings s;
    const QStringList startup = startupRewrite(s).keys("App Settings");
    QVERIFY(startup.indexOf("RAsServer") < startup.indexOf("RPCPAlways"));
    IniFile close;
    writeSettings(close, s);
    const QStringList closing = close.keys("App Settings");
    QVERIFY(closing.indexOf("RPCPAlways") < closing.indexOf("RAsServer"));
    QCOMPARE(closing.first(), QString("LastPath"));
    QCOMPARE(closing.last(), QString("EndComment"));
}

void TestSettings::readsBackWhatWasWritten()
{
    KestSettings s;
    s.form = {10, 20, 800, 600, 2};
    s.app.LastPath = "/home/u/r/";
    s.app.TabPos = 1;
    s.app.bars[int(BandBar::Macro)] = {false, 33, 44};
    s.app.RguiPreferred = "/usr/bin/R";
    s.app.StartComment = "# ";
    s.editor.Options = 123;
    // The top bit is set, so as a signed int this is -2147483393. It has to come back negative and
    // unclamped.
    s.editor.GutterColor = int(0x800000FF);
    s.search.RememberSearchList = true;
    s.SearchTextHistory = {"mean", "lm("};
    // The doubled ampersand is part of the stored path and must come back as it is, neither halved
    // nor doubled again.
    s.MRU = {"/a/b.r", "/x&&y.r"};
    s.hotKeys[3] = "Ctrl+Alt+Num 1";
    s.RToolbarVisible = false;
    s.rMainBar = {true, false, "TBRDockTop", "TBRDockTop", 1, 5, 0, 0, 0};
    const IniFile ini = startupRewrite(s);
    KestSettings back = readSettings(ini);
    QCOMPARE(back.form, s.form);
    QCOMPARE(back.app, s.app);
    QCOMPARE(back.editor, s.editor);
    QCOMPARE(back.SearchTextHistory, s.SearchTextHistory);
    QCOMPARE(back.MRU, s.MRU);
    QCOMPARE(back.hotKeys, s.hotKeys);
    QCOMPARE(back.RToolbarVisible, false);
    QCOMPARE(back.rMainBar, s.rMainBar);
    // "OverWriteCaret" and "OverwriteCaret" are one key.
    IniFile other;
    other.setText("[Editor Settings]\nOverWriteCaret=1\n");
    QCOMPARE(readSettings(other).editor.OverwriteCaret, 1);
}

void TestSettings::historyFollowsRememberSearchList()
{
    IniFile ini;
    // The file starts with an old history, so the first write has to remove the section and not
    // merely skip writing it.
    ini.setText("[SearchTextHistory]\n0=old\n");
    KestSettings s;
    s.SearchTextHistory = {"x"};
    s.search.RememberSearchList = false;
    writeSettings(ini, s);
    QVERIFY(!ini.hasSection("SearchTextHistory"));
    QVERIFY(readSettings(ini).SearchTextHistory.isEmpty());

    s.search.RememberSearchList = true;
    // The list is cut from the end: with a limit of 2, "a", "b", "c" keeps "a" and "b".
    s.search.SearchListMax = 2;
    s.SearchTextHistory = {"a", "b", "c"};
    writeSettings(ini, s);
    QCOMPARE(readSettings(ini).SearchTextHistory, QStringList({"a", "b"}));
}

void TestSettings::recentListsCutToMaxFiles()
{
    KestSettings s;
    s.MRU = {"/1", "/2", "/3"};
    s.ProjectMRU = {"/p"};
    s.app.MaxFiles = 2;
    IniFile ini;
    writeSettings(ini, s);
    QCOMPARE(readSettings(ini).MRU, QStringList({"/1", "/2"}));
    // The same file is written again, so a limit of 0 must also delete the sections that the write
    // with limit 2 left behind.
    s.app.MaxFiles = 0;
    writeSettings(ini, s);
    QVERIFY(!ini.hasSection("MRU"));
    QVERIFY(!ini.hasSection("ProjectMRU"));
}

void TestSettings::listsSkipBlankEntries()
{
    IniFile ini;
    // Entries are taken in file order, not by their key numbers: 5 comes before 2, and the blank
    // value of 0 is dropped.
    ini.setText("[SearchDirHistory]\n5=/b\n0= \n2=/a\n");
    QCOMPARE(readList(ini, "SearchDirHistory"), QStringList({"/b", "/a"}));
    // Keys are numbered over the entries actually written, so "y" gets 1 and the skipped blank
    // leaves no gap.
    writeList(ini, "Out", {"x", "", "y"});
    QCOMPARE(ini.keys("Out"), QStringList({"0", "1"}));
}

void TestSettings::toolBarSectionNeedsRev2000()
{
    IniFile ini;
    // Any Rev below 2000 makes the whole section count as absent. Visible=0 is therefore not
    // applied, and the dock keeps its initial visible state.
    ini.setText("[RToolbarTBRMain]\nRev=1999\nVisible=0\nDockedTo=+\n");
    ToolBarDock dock;
    readToolBarDock(ini, "TBRMain", dock);
    QVERIFY(!dock.present);
    QVERIFY(dock.visible);
}

void TestSettings::numbersAreClampedToTheirRange_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written"); // by the start-up rewrite

    // Takes plain literals so that each row stays on one line; the stream operator turns them into
    // the QString columns.
    auto row = [](const char* name, const char* section, const char* key, const char* value, const char* written) {
        QTest::newRow(name) << section << key << value << written;
    };
    row("gutter far too wide", "Editor Settings", "GutterWidth", "99999", "300");
    row("lines far apart", "Editor Settings", "ExtraLineSpacing", "5000", "64");
    row("negative line spacing", "Editor Settings", "ExtraLineSpacing", "-3", "0");
    row("font of size 0", "Font Settings", "Size", "0", "6");
    row("huge gutter font", "Editor Settings", "GutterFontSize", "5000", "72");
    row("tab width 0", "Editor Settings", "TabWidth", "0", "1");
    row("no such caret shape", "Editor Settings", "OverwriteCaret", "9", "3");
    // The dollar sign marks a hexadecimal number, here 2147483647, the largest signed 32-bit
    // value.
    row("right edge far out", "Editor Settings", "RightEdge", "$7FFFFFFF", "1000");
    row("no such window state", "Form Position", "WindowState", "7", "2");
    row("window too narrow", "Form Position", "Width", "5", "200");
    row("negative list length", "App Settings", "MaxFiles", "-4", "0");
    row("endless tip wait", "App Settings", "RServerDelay", "600000", "5000");
    // The lowest value allowed here is -1, not 0, so a negative offset alone is not an error.
    row("bar offset below design", "App Settings", "FileBarPosition", "-50", "-1");
    row("no such tab position", "App Settings", "TabPos", "0", "1");
    row("tool panel narrower than its floor", "App Settings", "ToolsWidth", "40", "100");
    row("search history length", "Search Settings", "SearchListMax", "1000", "100");
    row("a value in range stays", "Editor Settings", "GutterWidth", "25", "25");
    // 329647154 - 268435456 (bit 28) = 61211698: the unknown bit is masked out and the other bits
    // stay, where a clamp to a maximum would change them.
    row("unknown option bits dropped", "Editor Settings", "Options", "329647154", "61211698"); // bit 28 set
    row("colours keep every value", "Editor Settings", "GutterColor", "-2147483633", "-2147483633");
    row("floating bar far off", "RToolbarTBRMain", "FloatLeft", "999999", "32000");
}

void TestSettings::numbersAreClampedToTheirRange()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, written);
    IniFile ini;
    // Rev=2000 goes into every section because a tool-bar section is ignored without it, and the
    // FloatLeft row would then get a default instead of a clamped value.
    ini.setText(QStringLiteral("[%1]\nRev=2000\n%2=%3\n").arg(section, key, value).toUtf8());
    QCOMPARE(startupRewrite(readSettings(ini)).readString(section, key), written);
}

void TestSettings::dialogValuesAreClamped()
{
    KestSettings s;
    s.editor.ExtraLineSpacing = 5000;
    s.editor.GutterWidth = -1;
    s.font.size = 0;
    s.app.MaxFiles = 12;
    // Values set in memory, with no file involved, obey the same limits as those read: 5000
    // becomes 64 and -1 becomes 0, while 12 is within range and stays.
    clampSettings(s);
    QCOMPARE(s.editor.ExtraLineSpacing, 64);
    QCOMPARE(s.editor.GutterWidth, 0);
    QCOMPARE(s.font.size, 6);
    QCOMPARE(s.app.MaxFiles, 12);
}

void TestSettings::keyBindingFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("complete");
    // Encoded, these two records take 20 bytes: a 4-byte count and 8 bytes for each record. The
    // cut and damaged rows below are derived from that layout.
    const KeyBindingList two = {{0x25, 0, 0, 0, 1}, {'K', 4, 'B', 4, 1001}};
    const QByteArray good = encodeKeyBindings(two);
    QTest::newRow("whole") << good << 2 << true;
    // No data at all is a valid empty list, unlike a count that breaks off after 3 bytes.
    QTest::newRow("empty file") << QByteArray() << 0 << true;
    QTest::newRow("short count") << good.left(3) << 0 << false;
    // 17 bytes remain: the count, the first record and 5 of the 8 bytes of the second. The whole
    // record is kept and the result is marked incomplete.
    QTest::newRow("last record cut") << good.left(good.size() - 3) << 1 << false;
    QByteArray huge = good;
    // The count is little-endian, so byte 3 is its highest: 2 becomes 0x7F000002. Decoding must
    // stop where the data ends, after two records, and not rely on the count.
    huge[3] = char(0x7F);
    QTest::newRow("count far too large") << huge << 2 << false;
    QByteArray negative = good;
    // 0xFF in the highest byte sets the sign bit, giving -16777214. No record is read, although
    // two follow.
    negative[3] = char(0xFF);
    QTest::newRow("negative count") << negative << 0 << false;
}

void TestSettings::keyBindingFile()
{
    QFETCH(QByteArray, data);
    QFETCH(int, records);
    QFETCH(bool, complete);
    const DecodedKeyBindings decoded = decodeKeyBindings(data);
    QCOMPARE(int(decoded.bindings.size()), records);
    QCOMPARE(decoded.complete, complete);
    // Only the rows with two records have an element 1 to look at; the others end with the checks
    // above.
    if (records == 2) {
        QCOMPARE(decoded.bindings[1], (KeyBinding{'K', 4, 'B', 4, 1001}));
        QCOMPARE(encodeKeyBindings(decoded.bindings).size(), 4 + 2 * 8);
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
