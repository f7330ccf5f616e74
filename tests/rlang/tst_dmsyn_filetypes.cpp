// Choice by file type, the dialog file-type filter, the save extension and recognised file types.
#include "rlang/SynFileTypes.h"

#include <QTest>

using namespace kest;

// Checks the file-type rules as plain functions on strings, without a view or a TdmSyn. A
// highlighter is chosen by extension first, then by a marker in the first three lines, and is
// otherwise General. The dialog filter is one string of description and pattern pairs separated by
// '|', and the order of the pairs matters because the save extension is looked up by their
// position, counted from 1. Most slots are driven by a table whose function has the same name with
// _data added.
class TestSynFileTypes : public QObject {
    Q_OBJECT
private slots:
    void chooseByFileType_data();
    void chooseByFileType();
    void firstThreeLines_data();
    void firstThreeLines();
    void sortedListNames();
    void fileTypeFilter();
    void nameFilters();
    void defaultSaveExtension_data();
    void defaultSaveExtension();
    void recognisedFileType_data();
    void recognisedFileType();
};

void TestSynFileTypes::chooseByFileType_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("firstLines");
    QTest::addColumn<QString>("name");
    QTest::newRow(".r") << ".r" << "" << "R";
    QTest::newRow(".R upper case") << ".R" << "" << "R";
    QTest::newRow(".q") << ".q" << "" << "R";
    QTest::newRow(".h through ;*.h;") << ".h" << "" << "C/C++";
    // "*.cpp" begins with "*.c", but only a whole pattern counts here, so .c falls through to the
    // text and then to General.
    QTest::newRow(".c is in no filter") << ".c" << "x = 1;" << "General";
    QTest::newRow(".c sniffed as PHP") << ".c" << "<?php echo 1;" << "PHP";
    // Both Pascal and PHP list *.inc. The first match wins, and the marker in the text is not
    // consulted once an extension has matched.
    QTest::newRow(".inc: Pascal before PHP") << ".inc" << "<?php" << "Object Pascal";
    QTest::newRow(".htm") << ".htm" << "" << "HTML";
    QTest::newRow(".html") << ".html" << "" << "HTML";
    QTest::newRow(".php: simple before complex") << ".php" << "" << "PHP";
    QTest::newRow(".cs") << ".cs" << "" << "C#";
    QTest::newRow(".css") << ".css" << "" << "Cascading Style Sheet";
    QTest::newRow(".xsl") << ".xsl" << "" << "XML";
    QTest::newRow(".asm") << ".asm" << "" << "x86 Assembly";
    QTest::newRow("no extension, empty") << "" << "" << "General";
    // The marker may stand anywhere in the text, not just at its start.
    QTest::newRow("no extension, <?php") << "" << "a<?php" << "PHP";
    QTest::newRow("<HTML") << ".txt" << "<HTML><BODY>" << "HTMLComplex";
    // The HTML marker is looked for first, so it wins even though <?php comes earlier in the text.
    QTest::newRow("<html before <?php") << "" << "<?php ?><html>" << "HTMLComplex";
    // The marker counts in all lower or all upper case; mixed case does not match.
    QTest::newRow("<Html> not recognised") << "" << "<Html>" << "General";
    QTest::newRow(".txt plain") << ".txt" << "notes" << "General";
}

void TestSynFileTypes::chooseByFileType()
{
    QFETCH(QString, extension);
    QFETCH(QString, firstLines);
    QFETCH(QString, name);
    // The namespace is needed because the slot of the same name hides the free function inside the
    // class.
    QCOMPARE(kest::chooseByFileType(extension, firstLines), name);
}

// The lines are joined with nothing between them, and LF, CR LF and CR each count as a single line
// end.
void TestSynFileTypes::firstThreeLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one line") << "abc" << "abc";
    QTest::newRow("LF") << "a\nb\nc\nd" << "abc";
    QTest::newRow("CR LF") << "a\r\nb\r\nc\r\nd" << "abc";
    QTest::newRow("CR") << "a\rb\rc\rd" << "abc";
    // Joining closes the gap, so a marker broken over two lines is still found by the choice.
    QTest::newRow("marker split over lines") << "<ht\nml>" << "<html>";
    // Empty lines count too: three of them use up the limit before the marker is reached.
    QTest::newRow("marker on line 4") << "\n\n\n<html>" << "";
}

void TestSynFileTypes::firstThreeLines()
{
    QFETCH(QString, text);
    QFETCH(QString, joined);
    QCOMPARE(kest::firstThreeLines(text), joined);
}

void TestSynFileTypes::sortedListNames()
{
    // The order ignores case: "Perl" comes before "PHP", which a comparison by character code
    // would reverse.
    const QStringList expected = {"C#", "C/C++", "Cascading Style Sheet", "General", "HTML", "HTMLComplex",
                                  "INI", "Java", "JavaScript", "MS VBScript", "Object Pascal", "Perl", "PHP",
                                  "PHPcomplex", "R", "SQL", "x86 Assembly", "XML"};
    QCOMPARE(synSortedListNames(), expected);
    QCOMPARE(synListNames().size(), SynSetCount);
    // The unsorted list keeps the order of the set. R is at 16 there but at 14 in the sorted list,
    // so an index into one must not be used in the other.
    QCOMPARE(synListNames().at(16), QStringLiteral("R"));
}

void TestSynFileTypes::fileTypeFilter()
{
    const FileTypeFilterSet set = buildFileTypeFilter();
    const QStringList parts = set.FileTypeFilter.split('|');
    // Descriptions and patterns alternate, so an odd number of parts would mean that a pair is
    // incomplete.
    QCOMPARE(parts.size() % 2, 0);
    QStringList descriptions;
    for (int i = 0; i < parts.size(); i += 2)
        descriptions << parts[i];
    // Four fixed types come first, followed by the highlighters' own in order of description. R is
    // covered by the first fixed type, and General, HTMLComplex and PHPcomplex have no entry.
    const QStringList expected = {
        "R and S files (*.r, *.q)", "Kest-R project files (*.kps)", "Text files (*.txt)", "All files (*.*)",
        "C# Files (*.cs)", "C++ files (*.cpp,*.h,*.hpp)", "Cascading Stylesheets (*.css)",
        "HTML Document (*.html,*.htm)", "INI Files (*.ini)", "Java files (*.java)", "Javascript files (*.js)",
        "MS VBScript Files (*.vbs)", "Pascal Files (*.pas,*.pp,*.dpr,*.dpk,*.inc)", "Perl files (*.pl,*.pm,*.cgi)",
        "PHP Files (*.php,*.php3,*.phtml,*.inc)", "SQL files (*.sql)", "x86 Assembly Files (*.asm)",
        "XML Files (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)"};
    QCOMPARE(descriptions, expected);
    QVERIFY(set.FileTypeFilter.startsWith(
        "R and S files (*.r, *.q)|*.r; *.q|Kest-R project files (*.kps)|*.kps|Text files (*.txt)|*.txt|"
        "All files (*.*)|*.*|C# Files (*.cs)|*.cs|"));
    // Holds the highlighter pairs without the four fixed ones: 18 types less 4 leaves 14.
    QCOMPARE(set.HighlighterFilters.size(), 14);
    QCOMPARE(set.HighlighterFilters.first(), QStringLiteral("C# Files (*.cs)|*.cs"));
    QCOMPARE(set.HighlighterFilters.last(),
             QStringLiteral("XML Files (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd"));
}

void TestSynFileTypes::nameFilters()
{
    // Qt expects the patterns in the parentheses separated by blanks, so "(*.r, *.q)" has to
    // become "(*.r *.q)".
    const QStringList filters = buildFileTypeFilter().nameFilters();
    QCOMPARE(filters.size(), 18);
    QCOMPARE(filters[0], QStringLiteral("R and S files (*.r *.q)"));
    QCOMPARE(filters[1], QStringLiteral("Kest-R project files (*.kps)"));
    // "*.*" would hide files without an extension.
    QCOMPARE(filters[3], QStringLiteral("All files (*)"));
    QCOMPARE(filters[5], QStringLiteral("C++ files (*.cpp *.h *.hpp)"));
    QCOMPARE(filters[17], QStringLiteral("XML Files (*.xml *.xsd *.xsl *.xslt *.dtd)"));
}

// filterIndex counts from 1, so 5 is the first highlighter type after the four fixed ones. A type
// with several patterns gives its first: 6 yields .cpp, not .h or .hpp.
void TestSynFileTypes::defaultSaveExtension_data()
{
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");
    QTest::newRow("1 R") << 1 << "analysis" << ".r";
    QTest::newRow("2 project") << 2 << "analysis" << ".kps";
    QTest::newRow("3 text") << 3 << "analysis" << ".txt";
    QTest::newRow("4 all files") << 4 << "analysis" << ".temp";
    QTest::newRow("5 C#") << 5 << "analysis" << ".cs";
    QTest::newRow("6 C++") << 6 << "analysis" << ".cpp";
    QTest::newRow("8 HTML") << 8 << "page" << ".html";
    QTest::newRow("18 XML") << 18 << "data" << ".xml";
    // A name that already has a dot gets nothing added, whatever type is selected.
    QTest::newRow("name with a dot") << 6 << "main.c" << "";
    QTest::newRow("name with a dot, type 1") << 1 << "x.R" << "";
    // Only the part after the last slash is searched for a dot, so a dotted folder does not
    // suppress the extension.
    QTest::newRow("dot only in a folder") << 1 << "/home/u/my.project/analysis" << ".r";
    QTest::newRow("empty name") << 3 << "" << ".txt";
    // There are 18 types, so 19 is just past the end and gives an empty string, as 0 does.
    QTest::newRow("index past the types") << 19 << "a" << "";
    QTest::newRow("index 0") << 0 << "a" << "";
}

void TestSynFileTypes::defaultSaveExtension()
{
    QFETCH(int, filterIndex);
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    QCOMPARE(buildFileTypeFilter().DefaultSaveExtension(filterIndex, fileName), extension);
}

void TestSynFileTypes::recognisedFileType_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("recognised");
    // Here part of a pattern is enough: "*.c" is found inside "*.cpp". This is looser than the
    // choice of highlighter, where .c matches no filter.
    QTest::newRow("a.c inside *.cpp") << "/tmp/a.c" << true;
    QTest::newRow("model.R") << "model.R" << true;
    QTest::newRow("project") << "work.KPS" << true;
    // A file without an extension is accepted, also when a folder in its path has a dot.
    QTest::newRow("no extension") << "/tmp/README" << true;
    QTest::newRow("dotted folder, no extension") << "/tmp/a.b/README" << true;
    // The filter must contain the extension, not the other way round, so "*.r" does not let .rtf
    // through.
    QTest::newRow("notes.rtf") << "notes.rtf" << false;
    QTest::newRow("data.csv") << "data.csv" << false;
    QTest::newRow("image.png") << "/x/image.png" << false;
}

void TestSynFileTypes::recognisedFileType()
{
    QFETCH(QString, fileName);
    QFETCH(bool, recognised);
    QCOMPARE(buildFileTypeFilter().isRecognisedFileType(fileName), recognised);
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSynFileTypes)
#include "tst_dmsyn_filetypes.moc"
