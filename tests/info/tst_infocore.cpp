// The widget-free rules of the ASCII chart, the Web addresses, the memory summary and the
// command line's information options.
#include "app/CommandLineHelp.h"
#include "base/KestSettings.h"
#include "info/AsciiChartModel.h"
#include "info/MemoryStatus.h"
#include "info/WebLinks.h"

#include <QTest>

using namespace kest;
using namespace kest::asciichart;

// Calls the rule functions directly and compares their results, mostly from tables in which a
// _data function lists inputs with expected results and its partner checks one row per run. It
// covers the chart's codes, labels and picks, the building of Web addresses from host settings,
// the reading of memory figures and the search for information options. The class has no fields,
// so no test depends on another. The guiless main creates no graphical application, so nothing
// called here may need a widget or a display.
class TestInfoCore : public QObject {
    Q_OBJECT
private slots:
    void cellsRunDownTheColumns();
    void cellAndHoverTexts_data();
    void cellAndHoverTexts();
    void picks_data();
    void picks();
    void fontSizeBox_data();
    void fontSizeBox();
    void searchAddressesEncodeTheWord_data();
    void searchAddressesEncodeTheWord();
    void hostsComeFromTheSettings();
    void hostSettingsReadAndWritten();
    void memorySummary();
    void informationOptions_data();
    void informationOptions();
};

// The arguments are page, column and row. A column holds 16 codes, so the code is page + column *
// 16 + row: column 4, row 1 gives 65, and the last cell of the high page gives 128 + 7 * 16 + 15 =
// 255.
void TestInfoCore::cellsRunDownTheColumns()
{
    QCOMPARE(codeAt(LowPage, 0, 0), 0);
    QCOMPARE(codeAt(LowPage, 0, 15), 15);
    QCOMPARE(codeAt(LowPage, 1, 0), 16);
    QCOMPARE(codeAt(LowPage, 4, 1), 65);
    QCOMPARE(codeAt(LowPage, 7, 15), 127);
    QCOMPARE(codeAt(HighPage, 0, 0), 128);
    QCOMPARE(codeAt(HighPage, 7, 15), 255);
}

void TestInfoCore::cellAndHoverTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("hex");
    // The hex label is padded to two digits, unlike the value a pick returns.
    QTest::newRow("NUL") << 0 << "NUL" << "Null" << "0" << "00";
    QTest::newRow("TAB") << 9 << "TAB" << "Horizontal Tab" << "9" << "09";
    QTest::newRow("ETX keeps its lower-case e") << 3 << "ETX" << "end of Text" << "3" << "03";
    QTest::newRow("SI") << 15 << "SI" << "Shift in" << "15" << "0F";
    QTest::newRow("US, the last named") << 31 << "US" << "Unit Separator" << "31" << "1F";
    // From 32 on the cell and the hover text are both the character itself, even where nothing can
    // be seen.
    QTest::newRow("blank") << 32 << " " << " " << "32" << "20";
    QTest::newRow("A") << 65 << "A" << "A" << "65" << "41";
    QTest::newRow("DEL is drawn, not named") << 127 << QString(QChar(127)) << QString(QChar(127)) << "127" << "7F";
    // Codes from 128 up are taken as Unicode code points, not through a Windows code page: 128 is
    // U+0080, not the euro sign.
    QTest::newRow("first of the high page") << 128 << QString(QChar(0x80)) << QString(QChar(0x80)) << "128" << "80";
    QTest::newRow("section sign") << 167 << QStringLiteral("§") << QStringLiteral("§") << "167" << "A7";
    QTest::newRow("y with diaeresis") << 255 << QStringLiteral("ÿ") << QStringLiteral("ÿ") << "255" << "FF";
}

void TestInfoCore::cellAndHoverTexts()
{
    QFETCH(int, code);
    QFETCH(QString, cell);
    QFETCH(QString, hover);
    // The cell shows an abbreviation or a character depending on isNamedControl(), a choice this
    // test makes itself, while hoverText() decides on its own.
    QCOMPARE(isNamedControl(code) ? controlAbbreviation(code) : characterOf(code), cell);
    QCOMPARE(hoverText(code), hover);
    // QTEST compares with the column of that name in the current row, so these two need no QFETCH.
    QTEST(valueLabel(code, false), "decimal");
    QTEST(valueLabel(code, true), "hex");
}

void TestInfoCore::picks_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("characters");
    QTest::addColumn<bool>("hexValues");
    QTest::addColumn<QString>("result");
    QTest::newRow("A as a character") << QList<int>{65} << true << false << "A";
    QTest::newRow("A as a decimal value") << QList<int>{65} << false << false << "#65";
    // The prefix is "#" for a decimal value and "#$" for a hex one.
    QTest::newRow("A as a hex value") << QList<int>{65} << false << true << "#$41";
    QTest::newRow("section sign, decimal") << QList<int>{167} << false << false << "#167";
    QTest::newRow("section sign, hex") << QList<int>{167} << false << true << "#$A7";
    // The cell label for 9 is "09", but the returned value is "#$9", so the two can't share one
    // formatting rule.
    QTest::newRow("a control code has no leading zero") << QList<int>{9} << false << true << "#$9";
    QTest::newRow("NUL as a value") << QList<int>{0} << false << false << "#0";
    // The hex setting is on but must not matter when characters are returned.
    QTest::newRow("high page as a character") << QList<int>{233} << true << true << QStringLiteral("é");
    // Each value brings its own "#", and nothing is put between them.
    QTest::newRow("several picks in order") << QList<int>{72, 105} << false << false << "#72#105";
    // Closing the chart without a pick has to give an empty string, not a lone "#".
    QTest::newRow("nothing picked") << QList<int>{} << true << false << "";
}

void TestInfoCore::picks()
{
    QFETCH(QList<int>, codes);
    QFETCH(bool, characters);
    QFETCH(bool, hexValues);
    QTEST(pickResult(codes, characters ? ReturnMode::Character : ReturnMode::Value, hexValues), "result");
}

void TestInfoCore::fontSizeBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("size");
    QTest::newRow("12 is taken") << "12" << 8 << 12;
    // Text outside the range keeps the current size, so the box can hold a number that isn't in
    // force.
    QTest::newRow("25 is out of range") << "25" << 10 << 10;
    QTest::newRow("5 is out of range") << "5" << 10 << 10;
    // 20 itself is still accepted: the upper limit is inclusive.
    QTest::newRow("the ends are in range") << "20" << 8 << 20;
    // The current size is 12 here, so that falling back to 8 can be told apart from keeping what
    // was there.
    QTest::newRow("not a number counts as 8") << "x" << 12 << 8;
    QTest::newRow("empty counts as 8") << "" << 12 << 8;
}

void TestInfoCore::fontSizeBox()
{
    QFETCH(QString, typed);
    QFETCH(int, current);
    QTEST(fontSizeFromText(typed, current), "size");
}

void TestInfoCore::searchAddressesEncodeTheWord_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("address");
    // The addresses are compared as whole strings, so the order of the keys counts, as does the
    // repeated idxname.
    const QString siteTail = "&max=20&result=normal&sort=score&idxname=functions&idxname=docs&idxname=Rhelp02a";
    const QString googleTail = "&domains=r-project.org&sitesearch=r-project.org&btnG=Google+Search";
    QTest::newRow("site search, lm") << "actWebRSearchWordSite" << "lm"
                                     << "https://search.r-project.org/cgi-bin/namazu.cgi?query=lm" + siteTail;
    QTest::newRow("archives, lm") << "actWebRSearchWordArchives" << "lm"
                                  << "https://www.google.com/u/newcastlemaths?q=lm&sa=Google+Search";
    QTest::newRow("google, lm") << "actWebRSearchWordGoogle" << "lm" << "https://www.google.com/search?q=lm" + googleTail;
    QTest::newRow("S archives, lm")
        << "actWebSSearchWordArchives" << "lm"
        << "http://www.biostat.wustl.edu/archives/cgi-bin/namazu.cgi?query=lm&submit=Search&idxname=s-news";
    // "&" and "#" would end the word and start another key or the fragment; "+" is a blank.
    QTest::newRow("google, & # + blank")
        << "actWebRSearchWordGoogle" << "a&b#c+d e" << "https://www.google.com/search?q=a%26b%23c%2Bd%20e" + googleTail;
    // The accented letter is U+00E9, two bytes in UTF-8, and each byte is escaped by itself:
    // %C3%A9.
    QTest::newRow("site search, non-ASCII as UTF-8")
        << "actWebRSearchWordSite" << QStringLiteral("régression")
        << "https://search.r-project.org/cgi-bin/namazu.cgi?query=r%C3%A9gression" + siteTail;
    // These characters have no special meaning in a query, so escaping them would only make the
    // address differ from the expected one.
    QTest::newRow("dots and underscores stay") << "actWebRSearchWordArchives" << "read.csv_x"
                                               << "https://www.google.com/u/newcastlemaths?q=read.csv_x&sa=Google+Search";
    // The word is passed in all the same and must leave no trace in the address.
    QTest::newRow("a page takes no word") << "actWebRNews" << "lm" << "https://cran.r-project.org/doc/Rnews/";
    QTest::newRow("a page at the root") << "actWebRHelp" << "" << "https://search.r-project.org/";
}

void TestInfoCore::searchAddressesEncodeTheWord()
{
    QFETCH(QString, command);
    QFETCH(QString, word);
    const weblinks::WebLink* link = weblinks::webLinkOf(command);
    // A command without a link gives a null pointer, which the next line would dereference.
    QVERIFY(link);
    // Default settings are used, so the expected addresses also pin the default hosts.
    QTEST(weblinks::webAddress(*link, WebHostSettings(), word), "address");
}

void TestInfoCore::hostsComeFromTheSettings()
{
    WebHostSettings hosts;
    // This host ends in a slash and ProductSite doesn't. Paths begin with one, so the joining has
    // to yield exactly one slash either way.
    hosts.WebSearch = "https://search.example.org/";
    // One setting fills two keys of the query, domains and sitesearch.
    hosts.RProjectDomain = "r.example.org";
    hosts.ProductSite = "http://kest.example.org";
    QCOMPARE(weblinks::webAddress(*weblinks::webLinkOf("actWebRSearchWordGoogle"), hosts, "lm"),
             "https://search.example.org/search?q=lm&domains=r.example.org&sitesearch=r.example.org&btnG=Google+Search");
    // The entries are taken by position: the FAQ comes first, the changes second.
    QCOMPARE(weblinks::siteAddress(weblinks::siteDocuments().at(0), hosts), "http://kest.example.org/Kest-R/Kest-R_FAQ.txt");
    QCOMPARE(weblinks::siteAddress(weblinks::siteDocuments().at(1), hosts),
             "http://kest.example.org/Kest-R/Kest-R_Changes.txt");
    // Every page has its own host setting and a path from the root.
    for (const weblinks::WebLink& link : weblinks::webLinks()) {
        QVERIFY2(QByteArray(link.path).startsWith('/'), link.command);
        // link.host is a pointer to a member of WebHostSettings; applied to a default object it
        // reads the host this link uses. A link whose host had no default would fail here.
        QVERIFY2(!(WebHostSettings().*link.host).isEmpty(), link.command);
    }
}

void TestInfoCore::hostSettingsReadAndWritten()
{
    IniFile ini;
    // One host is set, one is left blank and the rest are absent, so that all three cases go
    // through a single read.
    ini.setText("[Web Hosts]\nCran=https://mirror.example.org/\nWebSearch=\n");
    const KestSettings read = readSettings(ini);
    QCOMPARE(read.web.Cran, QStringLiteral("https://mirror.example.org/"));
    // A blank host would leave its items without a site: the default stays.
    QCOMPARE(read.web.WebSearch, WebHostSettings().WebSearch);
    // The host's trailing slash and the path's leading one must merge here too.
    QCOMPARE(weblinks::webAddress(*weblinks::webLinkOf("actWebRNews"), read.web), "https://mirror.example.org/doc/Rnews/");
    // The start-up rewrite keeps the section, so a chosen host survives.
    const IniFile rewritten = startupRewrite(read);
    QCOMPARE(rewritten.readString("Web Hosts", "Cran"), QStringLiteral("https://mirror.example.org/"));
    // Compares the whole group after writing and reading again, so hosts left at their defaults
    // must survive as well.
    QCOMPARE(readSettings(rewritten).web, read.web);
}

void TestInfoCore::memorySummary()
{
    const MemoryStatus status = parseMemInfo("MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
                                             "MemAvailable:    4000000 kB\nBuffers: 10 kB\n");
    // The file's kB are units of 1024 bytes. The product, 16,384,000,000, is too large for a
    // 32-bit int, hence the qint64 before multiplying.
    QCOMPARE(status.totalBytes, qint64(16000000) * 1024);
    QCOMPARE(status.availableBytes, qint64(4000000) * 1024);
    // Available memory counts, not free memory: (16 - 4) / 16 is 75 percent, while MemFree would
    // give about 94.
    QCOMPARE(status.load(), 75);
    // An old kernel without MemAvailable: the free memory counts.
    QCOMPARE(parseMemInfo("MemTotal: 1000 kB\nMemFree: 500 kB\n").load(), 50);
    // With no total to divide by, the load must come out as 0 and not as a division by zero.
    QCOMPARE(parseMemInfo("garbage\n").load(), 0);
    QCOMPARE(memoryText(qint64(16) * 1024 * 1024 * 1024), "16.0 GB");
    // The one check that reads the real machine; its size is unknown, so the total only has to be
    // positive.
    QVERIFY(currentMemoryStatus().totalBytes > 0);
}

void TestInfoCore::informationOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("option"); // -1 none, 0 version, 1 help
    // "lin=3" belongs to the file before it and must not be taken for an option.
    QTest::newRow("files only") << QStringList{"a.R", "lin=3"} << -1;
    QTest::newRow("--version") << QStringList{"--version"} << 0;
    // Options are found behind file names too; the search doesn't stop at the first argument.
    QTest::newRow("-v after a file") << QStringList{"a.R", "-v"} << 0;
    QTest::newRow("--help") << QStringList{"--help"} << 1;
    QTest::newRow("-h") << QStringList{"-h"} << 1;
    // Both are present and the earlier one wins, so help is answered.
    QTest::newRow("the first counts") << QStringList{"--help", "--version"} << 1;
}

void TestInfoCore::informationOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, option);
    const std::optional<InformationOption> found = informationOption(arguments);
    // The numbers in the table are the enum's own values, version 0 and help 1, so reordering
    // InformationOption breaks these rows. -1 stands for an empty optional, which must not be
    // dereferenced.
    QCOMPARE(found ? int(*found) : -1, option);
}

QTEST_GUILESS_MAIN(TestInfoCore)
#include "tst_infocore.moc"
