// The statement finder: its boundaries against R's parser over real R files and snippets, the
// block Send statement takes for a caret, and kest-statements.
#include "rlang/RStatements.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kest;

namespace {

using Boundaries = QList<QPair<int, int>>; // 1-based first and last lines

const QString SourceDir = QStringLiteral(KEST_SOURCE_DIR);

// Empty when the file cannot be opened; the finder then sees no statements, and the comparison
// with R's list fails unless that is empty too.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Boundaries finderBoundaries(const QByteArray& text)
{
    Boundaries result;
    for (const RStatement& s : findRStatements(std::string_view(text.constData(), std::size_t(text.size()))))
        result << qMakePair(s.firstLine + 1, s.lastLine + 1);
    return result;
}

// Gives a null string when Rscript is missing, runs over ten minutes, crashes or exits with an
// error. Callers test isEmpty(), so a run that prints nothing counts as failed too.
QString runRscript(const QStringList& arguments)
{
    QProcess r;
    r.start(QStringLiteral("Rscript"), arguments);
    if (!r.waitForFinished(600000) || r.exitStatus() != QProcess::NormalExit || r.exitCode() != 0)
        return QString();
    return QString::fromUtf8(r.readAllStandardOutput());
}

// R snippets of the shapes Send statement has to get right; R gives their boundaries.
const char* const Snippets[][2] = {
    {"pipe chain", "x <- mtcars |>\n  subset(cyl == 4) |>\n  nrow()\ny <- 1\n"},
    {"magrittr chain", "library(stats)\nd %>%\n  filter(a > 1) %>%\n\n  # a comment between\n  summary()\n"},
    {"function definition", "f <- function(a,\n              b = 2) {\n  a + b\n}\nf(1)\n"},
    {"body on the next line", "g <- function(x)\n  x * 2\nh <- \\(x)\n  x\n"},
    {"call over lines", "plot(x,\n     y,\n     main = \"t\"\n)\n"},
    {"if else at top level", "if (a > 1) {\n  b\n} else if (a < 0) {\n  c\n} else {\n  d\n}\nz\n"},
    {"loops", "for (i in 1:3)\n  print(i)\nwhile (FALSE) {\n}\nrepeat {\n  break\n}\n"},
    {"semicolons", "a <- 1; b <- 2\nc <- 3;\nd <- {\n  4; 5\n}\n"},
    {"strings over lines", "s <- \"one\ntwo # not a comment\nthree (\"\nt <- 'a\\'\nb'\nu <- 1\n"},
    {"raw strings", "r <- r\"(a \" b\n) c)\"\nq <- R\"---[x]\"]---\"\nw <- 2\n"},
    {"back-quoted names", "`my var` <- 1\n`[.foo` <- function(x, i) {\n  x\n}\n`odd\nname` <- 3\n"},
    {"trailing operators", "x <- 1 +\n  2 -\n  3\ny <-\n  4\nz = y ~\n  x\nv <- a$\n  b\n"},
    {"comments and blanks", "# head\n\nx <- c(1, # one\n       2) # two\n\n#! note\ny\n"},
    {"formula and help", "~ x + y\n?mean\nm <- lm(y ~\n  x)\n"},
    {"crlf line breaks", "a <- c(1,\r\n  2)\r\nb <- 3\r\n"},
    {"brackets", "x[[1]][2] <- list(a = c(1,\n  2))[[\n  1]]\n"},
};

} // namespace

class TestRStatements : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before everything else, so the lists are filled by the time
    // matchesR_data reads them. If it fails, the other tests do not run.
    void initTestCase();
    void matchesR_data();
    void matchesR();
    void beyondR_data();
    void beyondR();
    void block_data();
    void block();
    void commandLine();

private:
    // Must last as long as the test object, because matchesR reads the snippet files again by
    // their paths.
    QTemporaryDir m_snippetDir;
    QStringList m_files;             // every file R was asked about
    // The key is the path as the R script prints it back, so it must equal the string in m_files.
    // A file without statements has an empty entry; a file R rejects has none.
    QHash<QString, Boundaries> m_r;  // R's boundaries of each file R parses
};

void TestRStatements::initTestCase()
{
    QVERIFY(m_snippetDir.isValid());
    // The corpus: the R files installed with R's packages, our golden scripts, the snippets.
    const QString libraries = runRscript({QStringLiteral("-e"), QStringLiteral("cat(.libPaths(), sep = '\\n')")});
    QVERIFY2(!libraries.isEmpty(), "Rscript did not run");
    for (const QString& library : libraries.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QDirIterator it(library, {QStringLiteral("*.R"), QStringLiteral("*.r")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            m_files << it.next();
    }
    for (const QFileInfo& golden : QDir(SourceDir + "/tests/rlang/golden").entryInfoList({QStringLiteral("*.R")}, QDir::Files))
        m_files << golden.filePath();
    for (const auto& snippet : Snippets) {
        // "pipe chain" becomes pipe_chain.R. The check at the end of this function builds the path
        // in the same way, so change both together.
        const QString path = m_snippetDir.filePath(QString::fromLatin1(snippet[0]).replace(' ', '_') + ".R");
        QFile file(path);
        // Opened without QIODevice::Text, so the bytes of the CR LF snippet reach the disk
        // unchanged.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(snippet[1]);
        m_files << path;
    }
    // With 16 snippets at least 37 files are needed, so a run that found hardly any installed R
    // files fails instead of passing on the snippets alone.
    QVERIFY2(m_files.size() > qsizetype(std::size(Snippets)) + 20, "too few R files to compare with");

    // One R process handles all files, which saves starting R for each. Its output is a "FILE
    // path" line per file, then either "first last" pairs or ERROR.
    const QString output = runRscript(QStringList{SourceDir + "/tests/rlang/statements/boundaries.R"} + m_files);
    QVERIFY2(!output.isEmpty(), "R's boundaries could not be read");
    QString current;
    bool parsed = false;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("FILE "))) {
            current = line.mid(5).trimmed();
            parsed = true;
            // Entered before any pair is read, so that a file with only comments still counts as
            // parsed.
            m_r.insert(current, {});
        } else if (line == QLatin1String("ERROR")) {
            // Drops the pairs already taken for this file too; the cleared flag skips whatever
            // follows until the next FILE line.
            m_r.remove(current);
            parsed = false;
        } else if (parsed) {
            // "3 5" becomes the pair 3, 5. value() gives an empty string for a missing field,
            // which turns into 0 and so fails the comparison later.
            const QStringList pair = line.split(QLatin1Char(' '));
            m_r[current] << qMakePair(pair.value(0).toInt(), pair.value(1).toInt());
        }
    }
    // A snippet R cannot parse would get no row in matchesR_data and drop out unnoticed, so it
    // fails here by name.
    for (const auto& snippet : Snippets)
        QVERIFY2(m_r.contains(m_snippetDir.filePath(QString::fromLatin1(snippet[0]).replace(' ', '_') + ".R")),
                 snippet[0]);
}

void TestRStatements::matchesR_data()
{
    QTest::addColumn<QString>("path");
    // Files R rejects are left out, as there is nothing to compare them with. The folder in the
    // row name tells files of the same name apart, as in "sample.R (golden)".
    for (const QString& path : std::as_const(m_files))
        if (m_r.contains(path))
            QTest::newRow(qPrintable(QFileInfo(path).fileName() + " (" + QFileInfo(path).dir().dirName() + ")")) << path;
}

void TestRStatements::matchesR()
{
    QFETCH(QString, path);
    const Boundaries ours = finderBoundaries(readAll(path));
    const Boundaries r = m_r.value(path);
    // The first difference, to read where the rules part.
    for (qsizetype i = 0; i < std::min(ours.size(), r.size()); ++i)
        QVERIFY2(ours[i] == r[i], qPrintable(QStringLiteral("statement %1: ours %2-%3, R's %4-%5")
                                                 .arg(i + 1).arg(ours[i].first).arg(ours[i].second)
                                                 .arg(r[i].first).arg(r[i].second)));
    // The loop stops at the shorter list, so extra or missing statements at the end are caught
    // only here.
    QCOMPARE(ours.size(), r.size());
}

// What R's top level does not say: else on the line after "}", and texts that end inside a statement.
void TestRStatements::beyondR_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected"); // "first-last" per statement, "!" marking an incomplete one

    QTest::newRow("else after a closing brace") << QByteArray("if (a) {\n  b\n}\nelse {\n  c\n}\nd\n")
                                                << "1-6 7-7";
    QTest::newRow("else after a blank line") << QByteArray("if (a) {\n}\n\nelse x\n") << "1-4";
    // Looking past the brace for an else must not draw in the next line: x stays a statement of
    // its own.
    QTest::newRow("brace without else") << QByteArray("f <- function() {\n}\nx\n") << "1-2 3-3";
    QTest::newRow("open bracket at the end") << QByteArray("x <- 1\ny <- c(1,\n  2\n") << "1-1 2-3!";
    QTest::newRow("trailing pipe at the end") << QByteArray("x |>\n") << "1-1!";
    QTest::newRow("function waiting for its body") << QByteArray("f <- function(x)\n\n# body to come\n") << "1-1!";
    QTest::newRow("unclosed string") << QByteArray("s <- \"abc\nd\n") << "1-2!";
    QTest::newRow("empty and comment only") << QByteArray("\n# only\n\n") << "";
}

void TestRStatements::beyondR()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QStringList got;
    for (const RStatement& s : findRStatements(std::string_view(text.constData(), std::size_t(text.size()))))
        got << QStringLiteral("%1-%2%3").arg(s.firstLine + 1).arg(s.lastLine + 1).arg(s.complete ? "" : "!");
    QCOMPARE(got.join(' '), expected);
}

void TestRStatements::block_data()
{
    // The number after ">" is the block's nextLine, also counted from 1.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caretLine"); // from 1
    QTest::addColumn<QString>("expected"); // "first-last>next", "!" when incomplete, "none"

    const QByteArray script("x <- mtcars |>\n"   // 1
                            "  nrow()\n"         // 2
                            "\n"                 // 3
                            "# note\n"           // 4
                            "a <- 1; b <- c(2,\n" // 5
                            "  3)\n"             // 6
                            "z\n");              // 7
    QTest::newRow("first line of a chain") << script << 1 << "1-2>5";
    QTest::newRow("last line of a chain") << script << 2 << "1-2>5";
    QTest::newRow("blank line takes the next") << script << 3 << "5-6>7";
    QTest::newRow("statements sharing a line") << script << 6 << "5-6>7";
    // With no statement to follow, the next line is simply the one after the block, 7 + 1 = 8.
    QTest::newRow("last statement") << script << 7 << "7-7>8";
    QTest::newRow("below the last") << script << 8 << "none";
    QTest::newRow("incomplete at the end") << QByteArray("a\nf(1,\n  2\n") << 3 << "2-3!>4";
}

void TestRStatements::block()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caretLine);
    QFETCH(QString, expected);
    // The rows count the caret line from 1, the finder from 0. A result that tests false means
    // there is no statement at or below the caret.
    const auto block = statementBlockAt(findRStatements(std::string_view(text.constData(), std::size_t(text.size()))),
                                        caretLine - 1);
    const QString got = block ? QStringLiteral("%1-%2%3>%4").arg(block->firstLine + 1).arg(block->lastLine + 1)
                                    .arg(block->complete ? "" : "!").arg(block->nextLine + 1)
                              : QStringLiteral("none");
    QCOMPARE(got, expected);
}

void TestRStatements::commandLine()
{
    const QString tool = QStringLiteral(KEST_BUILD_DIR "/bin/kest-statements");
    const QString sample = SourceDir + "/tests/rlang/golden/sample.R";
    QProcess run;
    run.start(tool, {sample});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    QStringList expected;
    // The finder itself supplies the expected lines, so this checks the tool's reading and
    // printing; the boundaries are matchesR's concern.
    for (const auto& [first, last] : finderBoundaries(readAll(sample)))
        expected << QStringLiteral("%1 %2").arg(first).arg(last);
    // readAll gives an empty text on failure, so this keeps an unreadable sample from being taken
    // as the expected result.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()), expected.join('\n') + '\n');

    // The same QProcess may be started again only because the first run has finished.
    run.start(tool, {SourceDir + "/no such file.R"});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY(run.readAllStandardError().contains("cannot read"));
}

QTEST_GUILESS_MAIN(TestRStatements)
#include "tst_rstatements.moc"
