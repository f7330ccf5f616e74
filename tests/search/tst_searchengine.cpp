// The search engine over a small tree on disk: what it finds, the report's exact lines, the
// listing, unreadable and binary files, cancelling, and kest-grep printing the same report.
#include "search/LineFilter.h"
#include "search/SearchEngine.h"
#include "search/SearchFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kest;

namespace {

// Joins the pieces of a report as they arrive and can raise the search's cancel flag from inside
// appendReport(). This ties a cancel to a point in the report and not to a delay, so
// cancelMidway() doesn't depend on the speed of the machine.
class CollectingSink : public SearchSink {
public:
    void appendReport(const QString& lines) override
    {
        report += lines;
        // With afterPieces at 0 the first test fails and nothing is counted, so a plain sink never
        // cancels. With 5, calls one to four leave the flag alone, the fifth sets it, and later
        // calls set it again without effect.
        if (afterPieces > 0 && ++pieces >= afterPieces && cancel)
            *cancel = true;
    }
    QString report;
    int pieces = 0;
    int afterPieces = 0;
    // Not owned. It has to point to the same flag that is passed to runSearch(), and that flag
    // must live until the search returns.
    std::atomic<bool>* cancel = nullptr;
};

// Runs a search to its end, as the flag is a constant false, and returns the whole report. The
// outcome is copied out when the caller passes a place for it.
QString run(const SearchRequest& request, SearchOutcome* outcome = nullptr)
{
    CollectingSink sink;
    const std::atomic<bool> cancel{false};
    const SearchOutcome result = runSearch(request, sink, cancel);
    if (outcome)
        *outcome = result;
    return sink.report;
}

// The match lines of a report (those naming a place), with the tree's path taken off.
QStringList matchLines(const QString& report, const QString& root)
{
    QStringList lines;
    // The report ends in a line break, so split() yields an empty last piece, which the ":(" test
    // drops together with the header and the summary. The header repeats the search text, so a
    // text that itself holds ":(" would let a header line through.
    for (const QString& line : report.split('\n'))
        if (line.contains(":("))
            lines += QString(line).remove(root);
    return lines;
}

} // namespace

// One tree on disk serves most tests: initTestCase() writes it once and the tests then only read
// it. Tests that need a broken link, a pipe or hundreds of files make a folder of their own,
// because an extra file in the shared tree would change the counts in folderReportIsExact() and
// the lists in masks_data(). A slot whose name ends in _data supplies the rows for the test of the
// same name.
class TestSearchEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void folderSearch_data();
    void folderSearch();
    void folderReportIsExact();
    void openDocumentsReport();
    void summaryTexts_data();
    void summaryTexts();
    void unreadableFileIsReportedAndSearchGoesOn();
    void invalidPattern();
    void cancelMidway();
    void threadsKeepListingOrder();
    void masks_data();
    void masks();
    void reportLineTargets_data();
    void reportLineTargets();
    void lineFilter();
    void kestGrepPrintsTheReport();

private:
    void write(const QString& name, const QByteArray& bytes);
    SearchRequest folderRequest(const QString& text, bool subfolders = false, const QString& mask = "*.*") const;
    QTemporaryDir m_dir;
    // Ends in a slash, so a relative name can be appended to it, and taking it off an absolute
    // path leaves the relative name again.
    QString m_root;
};

void TestSearchEngine::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_root + name;
    // Names such as sub/deeper/d.R need their folders first, since QFile creates no folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check here returns from write() alone. The failure is recorded, but the calling
    // function goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestSearchEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_dir.path() + "/";
    write("a.R", "mean(x)\n  x <- mean(mean(y))\nfoo\n");
    write("b.r", "a*b\nC:\\dir\\x\nf(x) a|b\naab\n");
    write("crlf.R", "one\r\ntwo MEAN\r\n\r\nmean\r\n");
    write("cr.R", "one\rtwo mean\r");
    write("ends.R", "x <- mean\nmean2 <- 1\n\tmean_x\n");
    // The byte E9 followed by a blank is not valid UTF-8, so reports show U+FFFD in its place.
    write("bad.R", "caf\xe9 mean\n");
    write("fold.txt", "aaaa\nKELVIN \xe2\x84\xaa\n");
    // The length is given because the text holds a zero byte: x, the zero, the four letters of
    // mean and the line feed make 7. Without it QByteArray would stop at the zero and the file
    // would hold just "x".
    write("bin.R", QByteArray("x\0mean\n", 7));
    write("notes.txt", "mean in notes\n");
    write("sub/c.R", "mean\n");
    write("sub/deeper/d.R", "mean\n");
    // Matches both the text and the mask of the subfolder tests, so it would show up in their
    // lists if hidden folders were entered.
    write(".hidden/e.R", "mean\n");
}

SearchRequest TestSearchEngine::folderRequest(const QString& text, bool subfolders, const QString& mask) const
{
    SearchRequest request;
    request.options.text = text;
    request.folderSearch = true;
    // Passed without the closing slash of m_root, which is the form the exact report expects in
    // its header.
    request.folder = m_dir.path();
    request.mask = mask;
    request.subfolders = subfolders;
    return request;
}

void TestSearchEngine::folderSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two matches on one line give two lines")
        << "mean(" << false << false << false << "a.R"
        << QStringList{"a.R:(1): mean(x)", "a.R:(2): x <- mean(mean(y))", "a.R:(2): x <- mean(mean(y))"};
    QTest::newRow("plain a*b is literal") << "a*b" << false << false << false << "b.r" << QStringList{"b.r:(1): a*b"};
    QTest::newRow("regex a*b") << "a*b" << true << false << false << "b.r"
                               << QStringList{"b.r:(1): a*b", "b.r:(3): f(x) a|b", "b.r:(4): aab"};
    // As a regular expression \d would stand for a digit and the path would not be found.
    QTest::newRow("plain path with a backslash") << "C:\\dir" << false << false << false << "b.r"
                                                 << QStringList{"b.r:(2): C:\\dir\\x"};
    QTest::newRow("plain f(x) and a|b are literal") << "f(x) a|b" << false << false << false << "b.r"
                                                    << QStringList{"b.r:(3): f(x) a|b"};
    // Digits and the underscore count as word characters, so mean2 and mean_x are no whole words,
    // while the end of the line closes a word as a blank does.
    QTest::newRow("whole words: at line end, not in mean2 or mean_x")
        << "mean" << false << true << false << "ends.R" << QStringList{"ends.R:(1): x <- mean"};
    QTest::newRow("whole words need the word's start too") << "ean" << false << true << false << "ends.R" << QStringList{};
    QTest::newRow("case ignored") << "mean" << false << false << false << "crlf.R"
                                  << QStringList{"crlf.R:(2): two MEAN", "crlf.R:(4): mean"};
    QTest::newRow("case sensitive") << "MEAN" << false << false << true << "crlf.R" << QStringList{"crlf.R:(2): two MEAN"};
    // This works only if the CR is taken off before matching; left on the line, it would stand
    // between "mean" and the end that $ asks for.
    QTest::newRow("regex over CR LF lines") << "^mean$" << true << false << false << "crlf.R" << QStringList{"crlf.R:(4): mean"};
    QTest::newRow("CR alone ends a line") << "mean" << false << false << false << "cr.R" << QStringList{"cr.R:(2): two mean"};
    // The pattern needs the two leading blanks, yet the expected line has none: matching sees the
    // raw line and the trim is applied to the output.
    QTest::newRow("leading blanks: matched before the trim, reported after")
        << "^  x" << true << false << false << "a.R" << QStringList{"a.R:(2): x <- mean(mean(y))"};
    QTest::newRow("leading tab trimmed") << "mean_" << false << false << false << "ends.R" << QStringList{"ends.R:(3): mean_x"};
    QTest::newRow("empty text looks for a blank") << "" << false << false << false << "a.R"
                                                  << QStringList{"a.R:(2): x <- mean(mean(y))", "a.R:(2): x <- mean(mean(y))",
                                                                 "a.R:(2): x <- mean(mean(y))", "a.R:(2): x <- mean(mean(y))"};
    QTest::newRow("invalid UTF-8 is matched and shown replaced")
        << "mean" << false << false << false << "bad.R" << QStringList{QString::fromUtf8("bad.R:(1): caf\uFFFD mean")};
    QTest::newRow("regex finds what spans no line") << "o\\s+t" << true << false << false << "crlf.R" << QStringList{};
    // In "aaaa" the matches start at 0 and 2. Overlapping ones would add a third at 1.
    QTest::newRow("plain matches do not overlap") << "aa" << false << false << false << "fold.txt"
                                                  << QStringList{"fold.txt:(1): aaaa", "fold.txt:(1): aaaa"};
    QTest::newRow("case ignored beyond ASCII: the Kelvin sign is a k")
        << "k" << false << false << false << "fold.txt"
        << QStringList{QString::fromUtf8("fold.txt:(2): KELVIN \u212A"), QString::fromUtf8("fold.txt:(2): KELVIN \u212A")};
    QTest::newRow("binary file skipped") << "mean" << false << false << false << "bin.R" << QStringList{};
}

void TestSearchEngine::folderSearch()
{
    QFETCH(QString, text);
    QFETCH(bool, regex);
    QFETCH(bool, wholeWords);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    SearchRequest request = folderRequest(text, false, mask);
    request.options.regularExpression = regex;
    request.options.wholeWords = wholeWords;
    request.options.caseSensitive = caseSensitive;
    // matchLines() leaves out header and summary, so the rows list nothing but places. Order and
    // repeats still count in the comparison.
    QCOMPARE(matchLines(run(request), m_root), expected);
}

void TestSearchEngine::folderReportIsExact()
{
    SearchRequest request = folderRequest("mean", true, "*.R");
    const QString r = m_root;
    // The totals follow from the tree. Matches are 3 in a.R, 1 in bad.R, 1 in cr.R, 2 in crlf.R, 3
    // in ends.R and 1 in each of the two files below sub, which makes 12 in 7 files. The 9
    // searched files add b.r, which has no match, and bin.R, which counts as searched and as
    // skipped too. The empty last entry gives the closing line break.
    const QString expected = QStringList{
        QString(36, '-'),
        "Searching in directory " + m_dir.path(),
        "Searching in sub directories",
        "Search file mask: *.R",
        "Search for: mean",
        QString(36, '-'),
        r + "a.R:(1): mean(x)",
        r + "a.R:(2): x <- mean(mean(y))",
        r + "a.R:(2): x <- mean(mean(y))",
        QString::fromUtf8("%1bad.R:(1): caf\uFFFD mean").arg(r),
        r + "cr.R:(2): two mean",
        r + "crlf.R:(2): two MEAN",
        r + "crlf.R:(4): mean",
        r + "ends.R:(1): x <- mean",
        r + "ends.R:(2): mean2 <- 1",
        r + "ends.R:(3): mean_x",
        r + "sub/c.R:(1): mean",
        r + "sub/deeper/d.R:(1): mean",
        "",
        "*** End search ***",
        "",
        "Found 12 matches in 7 files",
        "Searched 9 files",
        "Skipped 1 binary file",
        ""}.join('\n');
    QCOMPARE(run(request), expected);
}

void TestSearchEngine::openDocumentsReport()
{
    SearchRequest request;
    request.options.text = "mean";
    request.openDocuments = true;
    request.documents = {{"Untitled1", "x\ny\n  z <- mean(mean(a))  \n"}, {"/tmp/b&&c.R", "nothing\n"}};
    // Two blank lines stand between the end lines: the first closes the phase of the open
    // documents, the second is the one summary() begins with. Blanks at both ends of the match
    // line are gone.
    const QString expected = QStringList{
        QString(36, '-'), "Searching all open files", "Search for: mean", QString(36, '-'),
        "Untitled1:(3): z <- mean(mean(a))", "Untitled1:(3): z <- mean(mean(a))",
        "", "*** End search in all open files ***", "",
        "", "*** End search ***", "", "Found 2 matches in 1 file", "Searched 2 files", ""}.join('\n');
    QCOMPARE(run(request), expected);

    // The open documents' lines are matched after the trim.
    request.options.text = "^ z";
    request.options.regularExpression = true;
    QVERIFY(matchLines(run(request), {}).isEmpty());
    request.options.text = "^z";
    // The line begins with two blanks, so ^z can match only after they are cut. A folder search
    // does it the other way round, as the "^  x" row of folderSearch_data() shows.
    QCOMPARE(matchLines(run(request), {}).size(), 1);
}

void TestSearchEngine::summaryTexts_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("withMatches");
    QTest::addColumn<int>("searched");
    QTest::addColumn<QString>("expected");
    // With nothing searched the "Searched" line is left out altogether. "Nothing found!" follows
    // the end line directly, without the blank line that comes before "Found".
    QTest::newRow("nothing in nothing") << 0 << 0 << 0 << "\n*** End search ***\nNothing found!\n";
    QTest::newRow("nothing in one") << 0 << 0 << 1 << "\n*** End search ***\nNothing found!\nSearched 1 file\n";
    QTest::newRow("one in one") << 1 << 1 << 1 << "\n*** End search ***\n\nFound 1 match in 1 file\nSearched 1 file\n";
    QTest::newRow("many") << 5 << 2 << 7 << "\n*** End search ***\n\nFound 5 matches in 2 files\nSearched 7 files\n";
}

void TestSearchEngine::summaryTexts()
{
    QFETCH(int, matches);
    QFETCH(int, withMatches);
    QFETCH(int, searched);
    QFETCH(QString, expected);
    // The counters are filled by position: matches, files with matches, files searched. The fourth
    // stays 0, and no expected text has a "Skipped" line.
    QCOMPARE(searchreport::summary({matches, withMatches, searched, 0}), expected);
}

void TestSearchEngine::unreadableFileIsReportedAndSearchGoesOn()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    // Each file is closed at the end of its round, so its bytes are on disk before the search
    // starts.
    for (const char* name : {"a.R", "c.R"}) {
        QFile file(root + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mean\n");
    }
    // A link to nowhere is listed like a file and cannot be opened, even by a privileged user.
    QVERIFY(QFile::link(root + "missing-target", root + "b.R"));
    // A named pipe without a writer would hold the search for ever if it were opened for reading.
    QCOMPARE(::mkfifo(QFile::encodeName(root + "d.R").constData(), 0600), 0);
    SearchRequest request = folderRequest("mean");
    request.folder = dir.path();
    const QStringList lines = run(request).split('\n');
    // The folder's path is escaped because it goes into a pattern. The reason after the name is
    // matched loosely, as its wording comes from the system.
    const qsizetype failure = lines.indexOf(QRegularExpression("^Cannot open file \"" + QRegularExpression::escape(root) + "b\\.R\"\\. .+"));
    // Checking for more than 0 covers a missing line (-1) and keeps the index failure - 1 below
    // within the list.
    QVERIFY2(failure > 0, qPrintable(lines.join('\n')));
    QCOMPARE(lines[failure - 1], root + "a.R:(1): mean");
    QCOMPARE(lines[failure + 1], root + "c.R:(1): mean");
    // The messages stand where the files' matches would have stood, so the order a, b, c, d of the
    // listing is kept.
    QCOMPARE(lines[failure + 2], "Cannot open file \"" + root + "d.R\". It is a named pipe, not a regular file.");
    QVERIFY(lines.contains("Found 2 matches in 2 files"));
    // The link and the pipe count as searched although neither was read.
    QVERIFY(lines.contains("Searched 4 files"));
}

void TestSearchEngine::invalidPattern()
{
    // The folder phase reports it as a line; the open-document phase ends with it as an error.
    SearchRequest request = folderRequest("(a");
    request.options.regularExpression = true;
    SearchOutcome outcome;
    const QStringList lines = run(request, &outcome).split('\n');
    QVERIFY(outcome.error.isEmpty());
    // Without subfolders the header takes five lines, 0 to 4: rule, folder, mask, text, rule.
    // Index 5 is the first line after it.
    QVERIFY(lines[5].startsWith("Invalid regular expression"));
    QVERIFY(lines.contains("*** End search ***"));
    QVERIFY(lines.contains("Nothing found!"));

    request.folderSearch = false;
    request.openDocuments = true;
    const QString report = run(request, &outcome);
    QVERIFY(outcome.error.startsWith("Invalid regular expression"));
    // No end line is written in this case, so the caller has to look at outcome.error to learn how
    // the search ended.
    QVERIFY(!report.contains("*** End search ***"));
}

void TestSearchEngine::cancelMidway()
{
    QTemporaryDir dir;
    for (int i = 0; i < 200; ++i) {
        // The zero-padded numbers, f000 to f199, make the order by name the same as the order by
        // number.
        QFile file(dir.path() + QStringLiteral("/f%1.R").arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mean\n");
    }
    for (int threads : {1, 4}) {
        SearchRequest request = folderRequest("mean");
        request.folder = dir.path();
        request.threads = threads;
        // A new flag for each round, since the sink sets it and nothing clears it.
        std::atomic<bool> cancel{false};
        CollectingSink sink;
        sink.cancel = &cancel;
        sink.afterPieces = 5; // the header, then four files
        const SearchOutcome outcome = runSearch(request, sink, cancel);
        QVERIFY(outcome.cancelled);
        // A bound and not an exact number: with four threads, more files may be under way when the
        // flag goes up.
        QVERIFY(outcome.counters.filesWithMatches < 200);
        QVERIFY(sink.report.contains("\n*** Search cancelled ***\n\n*** End search ***\n"));
        // The count is that of the listing, so it stays 200 although the search stopped early.
        QVERIFY(sink.report.endsWith("Searched 200 files\n"));
    }
}

void TestSearchEngine::threadsKeepListingOrder()
{
    // The letter e occurs in files at the top and in subfolders, so a report written in order of
    // completion would differ from the one made by a single thread.
    SearchRequest request = folderRequest("e", true);
    request.threads = 1;
    const QString alone = run(request);
    request.threads = 8;
    QCOMPARE(run(request), alone);
}

void TestSearchEngine::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QStringList>("files");
    // Includes bin.R: the listing goes by name, and a binary file is recognised later, by the
    // search.
    const QStringList top = {"a.R", "b.r", "bad.R", "bin.R", "cr.R", "crlf.R", "ends.R"};
    QTest::newRow("*.*, no dot needed") << "*.*" << false << (QStringList{"a.R", "b.r", "bad.R", "bin.R", "cr.R", "crlf.R", "ends.R", "fold.txt", "notes.txt"});
    QTest::newRow("*.r ignores case") << "*.r" << false << top;
    // The question mark stands for exactly one character, so cr.R is not in the list.
    QTest::newRow("?.R") << "?.R" << false << QStringList{"a.R", "b.r"};
    QTest::newRow("subfolders after the files, depth first, hidden skipped")
        << "*.R" << true << (top + QStringList{"sub/c.R", "sub/deeper/d.R"});
    QTest::newRow("no match") << "*.xyz" << true << QStringList{};
}

void TestSearchEngine::masks()
{
    QFETCH(QString, mask);
    QFETCH(bool, subfolders);
    QFETCH(QStringList, files);
    QStringList listed = listSearchFiles(m_dir.path(), mask, subfolders);
    for (QString& path : listed)
        path.remove(m_root);
    QCOMPARE(listed, files);
    // A folder that does not exist gives an empty list, the same result as a mask without a match.
    QVERIFY(listSearchFiles(m_root + "no-such-folder", "*.*", true).isEmpty());
}

void TestSearchEngine::reportLineTargets_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("target");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("number");
    // The first ":(" decides, so the ":(3)" inside the matched text is not taken for the line
    // number.
    QTest::newRow("match") << "/x/a.R:(12): f(y):(3)" << true << "/x/a.R" << 12;
    QTest::newRow("untitled") << "Untitled2:(3): x" << true << "Untitled2" << 3;
    QTest::newRow("no number") << "/x/a.R:(zz): x" << true << "/x/a.R" << 0;
    QTest::newRow("header") << "Search for: mean" << false << QString() << 0;
}

void TestSearchEngine::reportLineTargets()
{
    QFETCH(QString, line);
    QFETCH(bool, target);
    QFETCH(QString, path);
    QFETCH(int, number);
    searchreport::ReportTarget found;
    QCOMPARE(searchreport::parseReportLine(line, &found), target);
    if (target) {
        QCOMPARE(found.path, path);
        QCOMPARE(found.line, number);
    }
}

void TestSearchEngine::lineFilter()
{
    const QStringList script = {"library(stats)", "x <- 1", "  library(utils)", "library(grid)"};
    // The filter does not trim: the indented library(utils) fails on ^ and is left out.
    QCOMPARE(filterLines("^library", script).lines, (QStringList{"library(stats)", "library(grid)"}));
    // Case counts here, unlike in the search with its default options. Finding nothing gives this
    // message as the one result line, not an empty list.
    QCOMPARE(filterLines("Library", script).lines, QStringList{"No matches found."});
    // A line with a malformed byte (kept as a lone surrogate) is matched and kept as it is.
    const QString kept = QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(" library");
    QCOMPARE(filterLines("library$", {kept, "x"}).lines, QStringList{kept});
    // An invalid pattern is told from a search without matches by its empty list together with a
    // filled error.
    const LineFilterResult invalid = filterLines("(", script);
    QVERIFY(invalid.lines.isEmpty());
    QVERIFY(!invalid.error.isEmpty());
}

void TestSearchEngine::kestGrepPrintsTheReport()
{
    QProcess grep;
    // Needs kest-grep to be built already in the build folder. The options -s and -w correspond to
    // the subfolders and wholeWords set in the request below, and both sides get the same path, so
    // the two reports can be compared as whole texts.
    grep.start(KEST_BUILD_DIR "/bin/kest-grep", {"-s", "-w", "mean", m_dir.path(), "*.R"});
    QVERIFY(grep.waitForFinished(60000));
    QCOMPARE(grep.exitCode(), 0);
    SearchRequest request = folderRequest("mean", true, "*.R");
    request.options.wholeWords = true;
    QCOMPARE(QString::fromUtf8(grep.readAllStandardOutput()), run(request));

    // The exit codes checked are 0 when something was found, 1 when nothing was and 2 for
    // arguments the tool does not accept.
    grep.start(KEST_BUILD_DIR "/bin/kest-grep", {"nothing-like-this", m_dir.path(), "*.R"});
    QVERIFY(grep.waitForFinished(60000));
    QCOMPARE(grep.exitCode(), 1);
    grep.start(KEST_BUILD_DIR "/bin/kest-grep", {"-x", "a", "b", "c"});
    QVERIFY(grep.waitForFinished(60000));
    QCOMPARE(grep.exitCode(), 2);
}

// Starts without a GUI application object, so this test needs no display. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSearchEngine)
#include "tst_searchengine.moc"
