// Golden files: kest-lex --styled over each golden/x.R must print golden/x.R.styled, whole-file and
// line by line, and the same with every line break made LF or CR LF.
#include "rlang/SynHighlighterR.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace kest;

namespace {

// KEST_SOURCE_DIR must expand to a string literal, because it is glued to the next literal at
// compile time.
const QString GoldenDir = QStringLiteral(KEST_SOURCE_DIR "/tests/rlang/golden");

// A file that cannot be opened gives the same empty array as an empty file. A missing .styled file
// therefore shows up later as a mismatch, not as an error here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the actual output beside the golden file for review, and says where.
QByteArray mismatch(const QString& path, const QByteArray& actual)
{
    QFile file(path);
    // A short write counts as a failure too, so the message never points to a file that holds only
    // part of the output.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(actual) != actual.size())
        return "output differs from the golden file; could not write it to " + path.toUtf8();
    return "output differs from the golden file; actual written to " + path.toUtf8();
}

// The line-break forms each script is checked in: as stored, every CR LF made LF, every LF made
// CR LF. A lone CR stays: it is a line break of its own. Applied to a styled text too, since the
// "{Kind}" marks hold no line breaks.
enum class Breaks { AsStored, Lf, CrLf };

QByteArray withBreaks(QByteArray text, Breaks breaks)
{
    if (breaks == Breaks::AsStored)
        return text;
    // CR LF is folded first even when CR LF is wanted. Otherwise "a\r\n" would become "a\r\r\n";
    // this way "a\r\nb\n" goes through "a\nb\n" to "a\r\nb\r\n".
    text.replace("\r\n", "\n");
    if (breaks == Breaks::CrLf)
        text.replace("\n", "\r\n");
    return text;
}

// The suffix keeps the rows of one script from overwriting each other's output: x.R gives
// x.R.styled.new, x.R.lf.styled.new and x.R.crlf.styled.new.
const char* breaksSuffix(Breaks breaks)
{
    switch (breaks) {
    case Breaks::AsStored: return "";
    case Breaks::Lf: return ".lf";
    case Breaks::CrLf: return ".crlf";
    }
    return "";
}

QByteArray styledToken(const TSynRSyn& scanner)
{
    const std::string_view kind = tokenKindName(scanner.tokenKind());
    const std::string_view text = scanner.token();
    // The sizes are passed along because a string_view need not end in a null byte. The form must
    // match what kest-lex prints with --styled, byte for byte.
    return '{' + QByteArray(kind.data(), qsizetype(kind.size())) + '}' + QByteArray(text.data(), qsizetype(text.size()));
}

// Failure comes back as text in place of the output. It then differs from what the caller expects,
// and the test's report shows why the tool failed.
QByteArray runLex(const QStringList& arguments)
{
    QProcess lex;
    lex.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-lex"), arguments);
    // The wait also returns false when the program could not be started. The exit code means
    // something only after a normal exit, so the exit status is tested before it.
    if (!lex.waitForFinished(60000) || lex.exitStatus() != QProcess::NormalExit || lex.exitCode() != 0)
        return "kest-lex failed: " + lex.readAllStandardError();
    return lex.readAllStandardOutput();
}

std::vector<QByteArray> splitLines(const QByteArray& text)
{
    std::vector<QByteArray> lines;
    // Each line starts where the last one ended, so the pieces joined together give the text
    // again, line breaks included. An empty text gives no lines. The loop ends only because
    // lineLength gives more than 0 for text that is left.
    for (qsizetype start = 0; start < text.size();) {
        const auto length = qsizetype(TSynRSyn::lineLength(text.constData() + start, std::size_t(text.size() - start)));
        lines.push_back(text.mid(start, length));
        start += length;
    }
    return lines;
}

} // namespace

// Lets Breaks be a column type for addColumn and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Breaks)

class TestRGolden : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot named like the test plus "_data" first, then the test once for each row
    // it added. The columns added there must match the QFETCH lines of the test.
    void wholeFile_data() { addScriptsInEachBreakForm(); }
    void wholeFile();
    void lineByLine_data() { addScriptsInEachBreakForm(); }
    void lineByLine();
    void tokensCoverEachLine_data() { addScripts(); }
    void tokensCoverEachLine();
    void bulkKindsMatchTokens_data() { addScripts(); }
    void bulkKindsMatchTokens();
    void unreadableFile();

private:
    static void addScripts();
    static void addScriptsInEachBreakForm();

    // Holds the scripts rewritten with other line breaks; it is deleted with its content when the
    // test object goes.
    QTemporaryDir m_work;
};

void TestRGolden::addScripts()
{
    QTest::addColumn<QString>("script");
    const QStringList names = QDir(GoldenDir).entryList({QStringLiteral("*.R")}, QDir::Files, QDir::Name);
    // Without this a wrong folder would leave the table empty and nothing would be compared.
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << GoldenDir + '/' + name;
}

void TestRGolden::addScriptsInEachBreakForm()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<Breaks>("breaks");
    const QStringList names = QDir(GoldenDir).entryList({QStringLiteral("*.R")}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names) {
        QTest::addRow("%s as stored", qPrintable(name)) << GoldenDir + '/' + name << Breaks::AsStored;
        QTest::addRow("%s LF", qPrintable(name)) << GoldenDir + '/' + name << Breaks::Lf;
        QTest::addRow("%s CR LF", qPrintable(name)) << GoldenDir + '/' + name << Breaks::CrLf;
    }
}

void TestRGolden::wholeFile()
{
    QFETCH(QString, script);
    QFETCH(Breaks, breaks);
    QString input = script;
    if (breaks != Breaks::AsStored) {
        QVERIFY(m_work.isValid());
        input = m_work.filePath(QFileInfo(script).fileName());
        // The copy is closed at the end of this block, which flushes it before kest-lex opens it
        // by path. The LF and CR LF rows use the same name, hence Truncate.
        QFile copy(input);
        QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(copy.write(withBreaks(readFile(script), breaks)) >= 0);
    }
    const QByteArray actual = runLex({QStringLiteral("--styled"), input});
    if (actual != withBreaks(readFile(script + ".styled"), breaks))
        QFAIL(mismatch(script + breaksSuffix(breaks) + ".styled.new", actual).constData());
}

// Every line scanned on its own, from an exactly sized copy, gives the same tokens.
void TestRGolden::lineByLine()
{
    QFETCH(QString, script);
    QFETCH(Breaks, breaks);
    QByteArray actual;
    int number = 0;
    for (const QByteArray& line : splitLines(withBreaks(readFile(script), breaks))) {
        // A QByteArray keeps a null byte after its data, which could hide a read past the end. The
        // vector holds the line's bytes and no more.
        const std::vector<char> bytes(line.begin(), line.end());
        // A new scanner for each line means nothing can carry over from the line before.
        TSynRSyn scanner;
        for (scanner.setLine(bytes.data(), bytes.size(), ++number); !scanner.atLineEnd(); scanner.next())
            actual += styledToken(scanner);
    }
    // The ending .lines.new keeps this output apart from what wholeFile writes for the same
    // script.
    if (actual != withBreaks(readFile(script + ".styled"), breaks))
        QFAIL(mismatch(script + breaksSuffix(breaks) + ".lines.new", actual).constData());
}

// In kest-lex's numbered form, each line's tokens run from 0 to the line's end without gaps or
// overlaps, and the line closes with one empty EndOfLine token.
void TestRGolden::tokensCoverEachLine()
{
    QFETCH(QString, script);
    const std::vector<QByteArray> lines = splitLines(readFile(script));
    std::size_t line = 0;
    qulonglong next = 0;
    bool ended = true;
    for (const QByteArray& record : runLex({script}).split('\n')) {
        // The output's final line break leaves an empty last piece after the split.
        if (record.isEmpty())
            continue;
        const QList<QByteArray> fields = record.split(' ');
        QCOMPARE(fields.size(), 4);
        const qulonglong number = fields[0].toULongLong();
        const qulonglong start = fields[1].toULongLong();
        const qulonglong length = fields[2].toULongLong();
        const int kind = fields[3].toInt();
        if (ended) {
            QCOMPARE(number, qulonglong(line + 1));
            // Must come before lines[line] is read below, as the tool could print more lines than
            // the file has.
            QVERIFY2(line < lines.size(), record.constData());
            next = 0;
            ended = false;
        }
        QVERIFY2(number == line + 1 && start == next, record.constData());
        QVERIFY2(kind >= 0 && kind < RTokenKindCount, record.constData());
        if (kind == int(RTokenKind::EndOfLine)) {
            // The size counts the line break as well, so EndOfLine starts just past the line's
            // last byte.
            QVERIFY2(length == 0 && start == qulonglong(lines[line].size()), record.constData());
            ended = true;
            ++line;
        } else {
            QVERIFY2(length > 0, record.constData());
            // A token at 4 with length 3 makes 7 the only start accepted for the next record,
            // EndOfLine included.
            next = start + length;
        }
    }
    // Output that stops in the middle of a line fails here; output that lacks whole lines fails at
    // the count below.
    QVERIFY(ended);
    QCOMPARE(line, lines.size());
}

// The bulk form used for colouring documents gives each byte its token's kind, whole file at once.
void TestRGolden::bulkKindsMatchTokens()
{
    QFETCH(QString, script);
    const QByteArray text = readFile(script);
    // Filled with 0xFF so that a byte the call leaves unwritten shows as a difference and does not
    // pass for kind 0.
    std::vector<std::uint8_t> bulk(std::size_t(text.size()), 0xFF);
    TSynRSyn::kindsOfText(text.constData(), bulk.size(), bulk.data());

    std::vector<std::uint8_t> perLine;
    TSynRSyn scanner;
    for (const QByteArray& line : splitLines(text)) {
        // One scanner serves all lines here, unlike in lineByLine, so setLine has to start it
        // afresh each time.
        for (scanner.setLine(line.constData(), std::size_t(line.size())); !scanner.atLineEnd(); scanner.next())
            perLine.insert(perLine.end(), scanner.tokenLength(), std::uint8_t(scanner.tokenKind()));
    }
    QVERIFY(bulk == perLine);
}

void TestRGolden::unreadableFile()
{
    // Started directly because runLex would turn the failure into text and lose the exit code.
    QProcess lex;
    lex.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-lex"), {GoldenDir + "/no such file.R"});
    QVERIFY(lex.waitForFinished(60000));
    QCOMPARE(lex.exitCode(), 1);
    QVERIFY(lex.readAllStandardOutput().isEmpty());
    QVERIFY(lex.readAllStandardError().contains("cannot read"));
}

// No widgets are used, so the test runs without a display. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestRGolden)
#include "tst_rgolden.moc"
