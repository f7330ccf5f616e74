// The search engines, group substitution, the history rule and the UTF-8 position map.
#include "editor/TextSearch.h"
#include "editor/Utf8Text.h"

#include <QTest>

using namespace kest;

// Runs TextSearch over small texts and checks where occurrences are found, in both directions and
// with the plain and the regular expression engine. It also covers what replacementFor builds from
// a match, how the search history is kept, and how Utf8Text maps byte offsets to UTF-16 units and
// back. Match positions are UTF-16 units, with -1 for not found, while the position map also deals
// in bytes. A search must be built from a pattern and options first, and a match is then handed
// back to the same search for its replacement.
class TestTextSearch : public QObject {
    Q_OBJECT
private slots:
    void forward_data();
    void forward();
    void backward_data();
    void backward();
    void ignoringCaseFindsWhatQtFinds_data();
    void ignoringCaseFindsWhatQtFinds();
    void rangeLimitsOccurrences();
    void emptyOccurrencesOnlyWhenAsked();
    void invalidPatternReportsTheEngineMessage();
    void replacement_data();
    void replacement();
    void history_data();
    void history();
    void positionMap_data();
    void positionMap();
    void losslessText_data();
    void losslessText();
};

namespace {
// The letters may come in any order, and an absent one leaves its option off. An empty string
// therefore means a plain search that ignores case.
SearchOptions options(const QString& flags)
{
    return SearchOptions{flags.contains('c'), flags.contains('w'), flags.contains('r')};
}
} // namespace

void TestTextSearch::forward_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags"); // c case, w whole words, r regex
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("plain ignores case") << "x Mean mean" << "mean" << "" << 0 << 2 << 4;
    QTest::newRow("plain with case") << "x Mean mean" << "mean" << "c" << 0 << 7 << 4;
    // The occurrence at 0 starts before the position, so the next one, at 3, is found.
    QTest::newRow("from a position") << "ab ab ab" << "ab" << "" << 1 << 3 << 2;
    // The "cat" at 3 ends at a word end but starts inside "concat", so both edges have to be
    // checked.
    QTest::newRow("whole words skip parts") << "concat cat" << "cat" << "w" << 0 << 7 << 3;
    QTest::newRow("underscore is a word character") << "x_cat cat" << "cat" << "w" << 0 << 6 << 3;
    // The same text and pattern as above, but the regex engine leaves the option aside and takes
    // the part at 3.
    QTest::newRow("whole words ignored by regex") << "concat cat" << "cat" << "wr" << 0 << 3 << 3;
    QTest::newRow("regex class") << "a1 b22" << "[a-z]\\d{2}" << "r" << 0 << 3 << 3;
    QTest::newRow("regex ignores case") << "X1" << "x\\d" << "r" << 0 << 0 << 2;
    // The end of the line is before the CR, so "b" at 1 matches and the CR is not part of the
    // match.
    QTest::newRow("dollar before CR LF") << "ab\r\ncd" << "b$" << "r" << 0 << 1 << 1;
    // A lone CR ends a line too, so "c" at 3 is at the start of one.
    QTest::newRow("caret after CR") << "ab\rcd" << "^c" << "r" << 0 << 3 << 1;
    QTest::newRow("dot never takes a CR") << "a\rb" << "a.b" << "r" << 0 << -1 << 0;
    QTest::newRow("not found") << "abc" << "x" << "" << 0 << -1 << 0;
}

void TestTextSearch::forward()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(int, from);
    QFETCH(int, start);
    QFETCH(int, length);
    const TextSearch search(pattern, options(flags));
    QVERIFY(search.isValid());
    const TextMatch m = search.findForward(text, from, text.size());
    QCOMPARE(m.start, start);
    // The length means something only for a match, so it is not compared when nothing is expected.
    if (start >= 0)
        QCOMPARE(m.length, length);
}

void TestTextSearch::backward_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("start");
    // Here from is the limit for the end of an occurrence: the one at 6 ends at 8 and just fits.
    QTest::newRow("nearest before") << "ab ab ab" << "ab" << "" << 8 << 6;
    // The last occurrence would end at 8, beyond 7, so the one at 3 is the nearest.
    QTest::newRow("must end before from") << "ab ab ab" << "ab" << "" << 7 << 3;
    QTest::newRow("whole words") << "cat concat x" << "cat" << "w" << 12 << 0;
    // Matches at 0 and 1 overlap. Going forward from match to match would see only the one at 0,
    // but the later start is wanted.
    QTest::newRow("regex last start wins") << "aaa" << "aa" << "r" << 3 << 1;
    QTest::newRow("regex far away") << QString("x") + QString(20000, '-') << "x" << "r" << 20001 << 0;
    QTest::newRow("none before") << "ab" << "ab" << "" << 1 << -1;
    // The pattern matches from each letter of the last word, so the latest start is its last
    // letter, at 6.
    QTest::newRow("regex starts inside a longer match") << "abc abc" << "\\w+" << "r" << 7 << 6;
    QTest::newRow("regex run beyond the first window")
        << QString(9000, 'a') + QString(9000, ' ') << "[a-z]+ +" << "r" << 18000 << 8999;
    // The pattern matches nothing at 2, 3 and 4. Those empty matches are passed over and the "b"
    // at 1 is found.
    QTest::newRow("regex empty occurrences pass") << "ab--" << "b*" << "r" << 4 << 1;
    // The "x" is not part of the match, yet the engine has to see it for the "a" at 1 to count.
    QTest::newRow("regex looks behind the range") << "xab" << "(?<=x)a" << "r" << 3 << 1;
}

void TestTextSearch::backward()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(int, from);
    QFETCH(int, start);
    const TextSearch search(pattern, options(flags));
    QCOMPARE(search.findBackward(text, 0, from).start, start);
}

// Each row is compared with Qt's own search, so it needs no expected positions. The filler is 20
// units long, which moves occurrences away from the start of the text.
void TestTextSearch::ignoringCaseFindsWhatQtFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    const QString filler = QStringLiteral("0123456789abcdefghij");
    QTest::newRow("letters either side of 8-unit steps") << filler + "Kx kX" + filler + "kx" << "kx";
    // U+212A is a single unit that equals "k" when case is ignored, though neither its code nor
    // its byte length is near that of the letter.
    QTest::newRow("the Kelvin sign folds to k") << filler + QString(QChar(0x212a)) + "m" + filler << "km";
    QTest::newRow("the Kelvin sign second") << filler + "o" + QString(QChar(0x212a)) + "Ok" + filler << "ok";
    // Nearly every position matches the first letter, so it is the second that has to decide.
    QTest::newRow("first letter frequent, second not") << "nnnnnnnnnnnnnnnnnnnnnenNnnnnnnnnnnnnnnnnnnnNE" << "ne";
    QTest::newRow("long s folds to s") << QString(QChar(0x17f)) + "um(sUM)" + filler + QString(QChar(0x17f)) + "um"
                                        << "SUM";
    // These characters take two units each, so positions after them shift by two.
    QTest::newRow("a pair of surrogates before") << QString::fromUtf8("\xf0\x9d\x90\x80 mean \xf0\x9d\x90\x80") + filler
                                                 << "MEAN";
    QTest::newRow("a pattern led by a digit") << filler + filler << "9A";
    QTest::newRow("a pattern led by punctuation") << "x$y $Y" + filler + "$y" << "$y";
    // The filler holds an "ab" of its own, so there are three occurrences: at 0, at 12 and at the
    // very end.
    QTest::newRow("at both ends") << "ab" + filler + "AB" << "ab";
    QTest::newRow("one unit") << filler + "X" + filler + "x" << "x";
    QTest::newRow("accented letters") << QString::fromUtf8("caf\xc3\xa9 CAF\xc3\x89") + filler << QString::fromUtf8("caf\xc3\xa9");
}

void TestTextSearch::ignoringCaseFindsWhatQtFinds()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    const TextSearch search(pattern, options(""));
    // Starting at each position in turn, the end included, tries the text in every alignment and
    // checks both directions.
    for (qsizetype from = 0; from <= text.size(); ++from) {
        const qsizetype forward = text.indexOf(pattern, from, Qt::CaseInsensitive);
        QCOMPARE(search.findForward(text, from, text.size()).start, forward);
        // The last argument of lastIndexOf is the latest start, while findBackward takes the
        // latest end, hence the subtraction. Below the pattern's length it would go negative,
        // which Qt counts from the end of the text, so that case is -1 directly.
        qsizetype backward = from >= pattern.size() ? text.lastIndexOf(pattern, from - pattern.size(), Qt::CaseInsensitive) : -1;
        QCOMPARE(search.findBackward(text, 0, from).start, backward);
    }
}

void TestTextSearch::rangeLimitsOccurrences()
{
    // Selection-only runs pass the selection as the range: an occurrence crossing its edge is out.
    const QString text = "ab ab ab";
    // The same limits are checked with the plain engine and the regex engine.
    for (const QString& flags : {QString(), QStringLiteral("r")}) {
        const TextSearch search("ab", options(flags));
        QCOMPARE(search.findForward(text, 0, 4).start, 0);
        // From 1 the next occurrence covers 3 to 5 and crosses the limit at 4.
        QCOMPARE(search.findForward(text, 1, 4).start, -1);
        QCOMPARE(search.findBackward(text, 1, 8).start, 6);
        // The range 4 to 7 cuts both neighbours: one starts at 3, the other ends at 8.
        QCOMPARE(search.findBackward(text, 4, 7).start, -1);
    }
}

void TestTextSearch::emptyOccurrencesOnlyWhenAsked()
{
    const TextSearch search("^", options("r"));
    QCOMPARE(search.findForward(QStringLiteral("a\nb"), 1, 3).start, -1);
    // The start of the second line, at 2, is an occurrence of no length. The last argument lets it
    // count; by default it is passed over.
    QCOMPARE(search.findForward(QStringLiteral("a\nb"), 1, 3, true).start, 2);
    const TextSearch stars("x*", options("r"));
    // The pattern matches nothing at 0 and 1, so the first occurrence with any length is at 2.
    QCOMPARE(stars.findForward(QStringLiteral("abxx"), 0, 4).start, 2);
}

void TestTextSearch::invalidPatternReportsTheEngineMessage()
{
    const TextSearch bad("(ab", options("r"));
    QVERIFY(!bad.isValid());
    QVERIFY(!bad.errorString().isEmpty());
    // An invalid search finds nothing, even in a text equal to its pattern, so callers may search
    // without checking first.
    QVERIFY(!bad.findForward(QStringLiteral("(ab"), 0, 3).found());
    // The same characters are valid as plain text, where the bracket has no special meaning.
    const TextSearch plain("(ab", options(""));
    QVERIFY(plain.isValid());
    QVERIFY(plain.errorString().isEmpty());
    // An empty pattern is invalid as well, though it is not a regex error.
    QVERIFY(!TextSearch("", options("")).isValid());
}

void TestTextSearch::replacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("expected");
    QTest::newRow("groups swapped") << "x12" << "([a-z])(\\d+)" << "$2$1" << "12x";
    QTest::newRow("whole match") << "ab" << "a." << "[$&|$0]" << "[ab|ab]";
    // The first two characters give one dollar sign, and the "1" after them is then ordinary text.
    QTest::newRow("dollar sign") << "ab" << "ab" << "$$1" << "$1";
    // The braces end the group number, so the "1" behind them is kept as text.
    QTest::newRow("braced group") << "ab" << "(a)(b)" << "${2}1" << "b1";
    QTest::newRow("missing group is empty") << "ab" << "(a)b" << "<$5>" << "<>";
    // The pattern has twelve groups, so $12 is the twelfth, "l", and $10 the tenth, "j".
    QTest::newRow("two digits when the group exists")
        << "abcdefghijkl" << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)" << "$12$10" << "lj";
    // With only two groups there is no twelfth, so this is group 1, "a", followed by the character
    // 2.
    QTest::newRow("one digit otherwise") << "ab" << "(a)(b)" << "$12" << "a2";
    // The group exists but took no part in the match, and it gives the same empty text as a
    // missing one.
    QTest::newRow("unused group is empty") << "b" << "(a)?b" << "[$1]" << "[]";
    QTest::newRow("lone dollar stays") << "ab" << "ab" << "$x$" << "$x$";
}

void TestTextSearch::replacement()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replace);
    QFETCH(QString, expected);
    const TextSearch search(pattern, options("rc"));
    const TextMatch m = search.findForward(text, 0, text.size());
    QVERIFY(m.found());
    QCOMPARE(search.replacementFor(text, m, replace), expected);
    // The plain engine takes the replacement as it is.
    const TextSearch plain(text, options(""));
    QCOMPARE(plain.replacementFor(text, plain.findForward(text, 0, text.size()), replace), replace);
}

void TestTextSearch::history_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("new entry on top") << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
    QTest::newRow("repeat moves up") << QStringList{"a", "b"} << "b" << QStringList{"b", "a"};
    // Entries that differ only in case are the same entry, and the latest spelling is the one
    // kept.
    QTest::newRow("other case replaces, as typed") << QStringList{"Mean", "x"} << "mEAN" << QStringList{"mEAN", "x"};
    QTest::newRow("empty text changes nothing") << QStringList{"a"} << "" << QStringList{"a"};
}

void TestTextSearch::history()
{
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    // The list is changed in place, so before holds the result.
    addToHistory(before, typed);
    QCOMPARE(before, after);
    QStringList many;
    for (int i = 0; i < 14; ++i)
        many << QString::number(i);
    // New entries go on top, so keeping the first ten drops the oldest four of the fourteen.
    QCOMPARE(historyEntries(many), many.mid(0, 10));
}

void TestTextSearch::positionMap_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("mean(x)") << QString("mean(x)");
    QTest::newRow("two-byte letters") << QByteArray("m\xc3\xa9" "dia") << QString::fromUtf8("m\xc3\xa9" "dia");
    // The euro sign is three bytes and one unit, the last symbol four bytes and two units, so the
    // two counts drift apart in both ways.
    QTest::newRow("euro and beyond the BMP") << QByteArray("\xe2\x82\xac x \xf0\x9f\x98\x80 y")
                                             << QString::fromUtf8("\xe2\x82\xac x \xf0\x9f\x98\x80 y");
    // Each byte that can't be decoded becomes one replacement character. That keeps a one-to-one
    // step there, also for the three bytes of an encoded surrogate.
    QTest::newRow("malformed bytes one each") << QByteArray("caf\xe9 \xc3( \xed\xa0\x80")
                                              << QString("caf\uFFFD \uFFFD( \uFFFD\uFFFD\uFFFD");
    // Each round adds 11 bytes and 6 units, 3300 and 1800 in all, so a mistake in the running
    // offsets would add up.
    QByteArray longText;
    for (int i = 0; i < 300; ++i)
        longText += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "ab";
    QTest::newRow("many checkpoints") << longText << QString::fromUtf8(longText);
}

void TestTextSearch::positionMap()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const Utf8Text decoded(bytes);
    QCOMPARE(decoded.text(), text);
    // Every character start maps to its unit and back; a byte inside a character maps to it.
    qsizetype unit = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // The loop has no step of its own: b moves by whole characters at the end of the body, and
    // unit moves along with it.
    for (qsizetype b = 0; b < bytes.size();) {
        QCOMPARE(decoded.unitOf(b), unit);
        QCOMPARE(decoded.byteOf(unit), b);
        const Utf8Step step = utf8Step(p + b, p + bytes.size());
        for (int inside = 1; inside < step.bytes; ++inside)
            QCOMPARE(decoded.unitOf(b + inside), unit);
        // A character of two units starts at one byte, so its second unit maps back to that same
        // byte.
        if (step.units == 2)
            QCOMPARE(decoded.byteOf(unit + 1), b);
        b += step.bytes;
        unit += step.units;
    }
    // The position just past the end is valid in both directions, as the end of a match may lie
    // there.
    QCOMPARE(decoded.unitOf(bytes.size()), text.size());
    QCOMPARE(decoded.byteOf(text.size()), bytes.size());
}

// These bytes include ones that are not valid UTF-8. A replacement character would lose them, so
// the decoded text has to keep enough to rebuild each one.
void TestTextSearch::losslessText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << QByteArray("m\xc3\xa9" "dia \xe2\x82\xac \xf0\x9f\x98\x80");
    QTest::newRow("Latin-1") << QByteArray("caf\xe9 na\xefve");
    // Each sequence lacks its last byte or bytes, once before a blank, again before a blank, and
    // once at the end of the data.
    QTest::newRow("truncated sequences") << QByteArray("\xe2\x82 \xf0\x9f\x98 \xc3");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80");
}

void TestTextSearch::losslessText()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeText(decodeBytes(bytes)), bytes);
}

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
