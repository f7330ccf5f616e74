// Windowed search over bytes: with windows far smaller than the text, every occurrence found
// forwards and backwards must be the one the search of the whole decoded text finds.
#include "editor/DocumentSearch.h"
#include "editor/TextSearch.h"
#include "editor/Utf8Text.h"

#include <QTest>

using namespace kest;

// Runs DocumentSearch and TextSearch over the same bytes and requires identical byte ranges from
// both. wholeTextRun decodes everything at once and serves as the reference; windowedRun hands the
// bytes over piecewise through a callback, with windows of 16, 37 and 100 bytes, so matches,
// anchors and multi-byte characters meet window edges. Each walk starts its next search where the
// last match ended, so one wrong step shows up as a differing list. Two further tests pin the
// character stepping on malformed UTF-8 and the largest piece requested from a text of about 4 MB.
class TestDocumentSearch : public QObject {
    Q_OBJECT
private slots:
    void sameOccurrencesAsTheWholeText_data();
    void sameOccurrencesAsTheWholeText();
    void charactersStepOverWholeSequences();
    void piecesReadAreBounded();
};

namespace {
// SearchOptions is filled by position: case, whole words, regex. Reordering its fields would still
// compile here but change what the data rows test.
SearchOptions options(const QString& flags)
{
    return SearchOptions{flags.contains('c'), flags.contains('w'), flags.contains('r')};
}

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Every occurrence a run meets going forwards (or backwards) over the whole decoded text, in bytes.
QList<std::pair<qsizetype, qsizetype>> wholeTextRun(const TextSearch& engine, const QByteArray& bytes, bool backwards,
                                                    bool allowEmpty)
{
    const Utf8Text text(bytes);
    const qsizetype size = text.text().size();
    QList<std::pair<qsizetype, qsizetype>> out;
    for (qsizetype at = backwards ? size : 0;;) {
        const TextMatch m = backwards ? engine.findBackward(text.text(), 0, at, allowEmpty)
                                      : engine.findForward(text.text(), at, size, allowEmpty);
        if (!m.found())
            break;
        out << std::pair{text.byteOf(m.start), text.byteOf(m.end())};
        // After an empty match the position moves one further, as the same place would yield that
        // match forever. This steps one position of the decoded text, windowedRun one whole
        // character; the patterns that can match empty, ^ and $, run on ASCII text, where both are
        // one byte.
        at = backwards ? (m.length > 0 ? m.start : m.start - 1) : (m.length > 0 ? m.end() : m.end() + 1);
        if (at < 0 || at > size)
            break;
    }
    return out;
}

QList<std::pair<qsizetype, qsizetype>> windowedRun(const TextSearch& engine, const QByteArray& bytes, bool backwards,
                                                   bool allowEmpty, qsizetype window)
{
    DocumentSearch search(
        engine, bytes.size(), [&bytes](qsizetype start, qsizetype length) { return bytes.mid(start, length); }, window);
    QList<std::pair<qsizetype, qsizetype>> out;
    const qsizetype size = bytes.size();
    for (qsizetype at = backwards ? size : 0;;) {
        const ByteMatch m = backwards ? search.findBackward(0, at, allowEmpty) : search.findForward(at, size, allowEmpty);
        if (!m.found())
            break;
        out << std::pair{m.start, m.end()};
        // An empty match at either end must step outside the text: the loop ends only if
        // previousCharacter(0) is negative and nextCharacter(size) exceeds size.
        at = backwards ? (m.length > 0 ? m.start : search.previousCharacter(m.start))
                       : (m.length > 0 ? m.end() : search.nextCharacter(m.end()));
        if (at < 0 || at > size)
            break;
    }
    return out;
}
} // namespace

void TestDocumentSearch::sameOccurrencesAsTheWholeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags"); // c case, w whole words, r regex

    // The piece is 43 bytes long, which shares no factor with 16, 37 or 100, so its copies lie
    // differently against each window. It holds x four times, but only three times as a whole
    // word, because of x1.
    const QByteArray code = repeated("fit <- lm(y ~ x, data = d)\nx1 <- x + 1 # x\n", 40);
    QTest::newRow("plain word, cut anywhere") << code << "x" << "";
    QTest::newRow("whole word at window edges") << code << "x" << "w";
    QTest::newRow("longer word, case") << code << "DATA" << "";
    QTest::newRow("longer word, exact case") << code << "data" << "c";
    const QByteArray accents = repeated("caf\xc3\xa9 \xc3\x89t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 na\xc3\xafve\n", 30);
    QTest::newRow("multi-byte letters") << accents << QString::fromUtf8("été") << "";
    QTest::newRow("multi-byte whole words") << accents << QString::fromUtf8("été") << "w";
    QTest::newRow("CJK and a pair beyond the BMP") << accents << QString::fromUtf8("本 \xf0\x9f\x98\x80") << "";
    QTest::newRow("regex over multi-byte") << accents << QString::fromUtf8("na.ve|t.\\b") << "r";
    // Each kind of damage occurs here: a byte UTF-8 never uses, a lead byte before an ASCII
    // character, sequences cut short and stray continuation bytes.
    const QByteArray broken = repeated("ok \xff x \xc3( x \xe6\x97 x \x80\x80 xx \xf0\x9f\x98", 40);
    QTest::newRow("invalid UTF-8, plain") << broken << "x" << "w";
    QTest::newRow("invalid UTF-8, regex dot") << broken << "x.." << "r";
    QTest::newRow("invalid UTF-8, replacement char") << broken << QString(QChar(QChar::ReplacementCharacter)) << "";
    // Going forwards, the one match covers 301 bytes, three times the largest window, so it cannot
    // be found within a single window of the given size.
    QTest::newRow("regex longer than a window") << repeated("a", 300) + "z" + repeated("b", 200) + "z" << "a[^z]*z" << "r";
    QTest::newRow("regex run of one letter") << repeated("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbc ", 20) << "b+c" << "r";
    QTest::newRow("regex words") << code << "\\w+" << "r";
    QTest::newRow("regex line anchors") << code << "^x1.*$" << "r";
    QTest::newRow("regex lines across breaks") << code << "\\)\\s+x1" << "r";
    // The match is only the plus sign, but it depends on the two bytes before it, which may lie
    // before the window's start.
    QTest::newRow("regex lookbehind") << code << "(?<=x )\\+" << "r";
    QTest::newRow("regex word boundary") << code << "\\bx\\b" << "r";
    QTest::newRow("regex empty at line starts") << code << "^" << "r";
    QTest::newRow("regex empty at line ends") << code << "$" << "r";
    QTest::newRow("regex CR LF lines") << repeated("a <- 1\r\nb <- 2\r\n", 40) << "^b.*$" << "r";
    // "NA, 0" exists only across the seam of two pieces: 60 pieces give 59 matches.
    QTest::newRow("one line without breaks") << repeated("0.5, \"a(b)\", NA, ", 60) << "NA, 0" << "r";
}

void TestDocumentSearch::sameOccurrencesAsTheWholeText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    const TextSearch engine(pattern, options(flags));
    QVERIFY(engine.isValid());
    for (const bool backwards : {false, true}) {
        for (const bool allowEmpty : {false, true}) {
            const auto expected = wholeTextRun(engine, text, backwards, allowEmpty);
            // With empty matches refused, ^ and $ alone find nothing, and an empty list is then
            // the right answer. The test goes by the first character, so "^x1.*$" is excused too.
            if (!pattern.startsWith('^') && !pattern.startsWith('$'))
                QVERIFY2(!expected.isEmpty(), "the fixture must contain the pattern");
            for (const qsizetype window : {16, 37, 100}) {
                const auto got = windowedRun(engine, text, backwards, allowEmpty, window);
                QVERIFY2(got == expected, qPrintable(QStringLiteral("window %1, %2, empty %3: %4 occurrences, expected %5")
                                                         .arg(window)
                                                         .arg(backwards ? "backwards" : "forwards")
                                                         .arg(allowEmpty)
                                                         .arg(got.size())
                                                         .arg(expected.size())));
            }
        }
    }
}

void TestDocumentSearch::charactersStepOverWholeSequences()
{
    // "é" (2 bytes), a malformed lead byte, "日" (3 bytes), a stray continuation, an emoji (4 bytes).
    const QByteArray bytes = "a\xc3\xa9\xe6" "b\xe6\x97\xa5\x80\xf0\x9f\x98\x80z";
    const TextSearch engine("a", SearchOptions{});
    DocumentSearch search(engine, bytes.size(), [&](qsizetype s, qsizetype n) { return bytes.mid(s, n); });
    // Malformed bytes count as one character each: the lone lead byte at 3 ends at 4, the stray
    // continuation at 8 ends at 9, while the emoji runs from 9 to 13.
    const QList<qsizetype> boundaries{0, 1, 3, 4, 5, 8, 9, 13, 14};
    for (int i = 0; i + 1 < boundaries.size(); ++i) {
        QCOMPARE(search.nextCharacter(boundaries[i]), boundaries[i + 1]);
        QCOMPARE(search.previousCharacter(boundaries[i + 1]), boundaries[i]);
    }
}

void TestDocumentSearch::piecesReadAreBounded()
{
    // Rare words at the far ends of a 4 MB text are found without ever reading more than a
    // window of 1 MB (and its context) at once.
    const QByteArray bytes = "first(0)\n" + repeated("x <- c(1, 2, 3)\n", 1 << 18) + "needle(1)\n";
    qsizetype largest = 0;
    // Records the length asked for, not the length returned, so a request reaching past the end
    // counts in full.
    auto source = [&](qsizetype s, qsizetype n) {
        largest = std::max(largest, n);
        return bytes.mid(s, n);
    };
    const TextSearch plain("needle", SearchOptions{});
    QCOMPARE(DocumentSearch(plain, bytes.size(), source, 4096).findForward(0, bytes.size()).start, bytes.size() - 10);
    // The match is at byte 0 and the search starts at the end, so it has to cross the whole text
    // backwards.
    const TextSearch regex("^first\\(", SearchOptions{false, false, true});
    QCOMPARE(DocumentSearch(regex, bytes.size(), source, 4096).findBackward(0, bytes.size()).start, 0);
    QVERIFY2(largest <= (1 << 20) + 1024, qPrintable(QString::number(largest)));
}

QTEST_GUILESS_MAIN(TestDocumentSearch)
#include "tst_documentsearch.moc"
