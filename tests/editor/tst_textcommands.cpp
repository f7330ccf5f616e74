// The Format commands' transformations: comment, uncomment, letter case, the date stamp.
#include "editor/TextCommands.h"
#include "editor/Utf8Text.h"

#include <QTest>

using namespace kest;

// Feeds short texts to commentText, uncommentAll, uncommentFirst, changeCase and dateTimeStamp and
// compares the returned strings. These functions take their input as arguments and return the
// result, so no window is opened and a plain core application is enough. Each _data function
// supplies the rows for the test it is named after. Two of the tests also look at bytes that are
// not UTF-8 and at fixed locales, where results could otherwise depend on the encoding or the
// machine.
class TestTextCommands : public QObject {
    Q_OBJECT
private slots:
    void comment_data();
    void comment();
    void uncomment_data();
    void uncomment();
    void letterCase_data();
    void letterCase();
    void caseKeepsBytesOfOtherEncodings();
    void dateStamp_data();
    void dateStamp();
};

void TestTextCommands::comment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hash per line") << "a\nb\nc" << "#" << "" << "#a\n#b\n#c";
    // The empty line after the last break counts as a line, so two breaks give three marks.
    QTest::newRow("ending in a break marks the next line") << "a\nb\n" << "#" << "" << "#a\n#b\n#";
    // CR LF is one break: a mark between the two characters would split it.
    QTest::newRow("CR LF lines") << "a\r\nb" << "# " << "" << "# a\r\n# b";
    QTest::newRow("CR lines") << "a\rb" << "#" << "" << "#a\r#b";
    // A non-empty end symbol switches from marking lines to putting one pair around the whole
    // text.
    QTest::newRow("block symbols wrap") << "a\nb" << "/*" << "*/" << "/*a\nb*/";
    QTest::newRow("empty symbols leave it") << "a\nb" << "" << "" << "a\nb";
}

void TestTextCommands::comment()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QCOMPARE(commentText(text, start, end), expected);
}

void TestTextCommands::uncomment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("first"); // uncommentFirst on the text as one line
    // Only the symbols go, not the blanks around them, so removing the '#' in the middle leaves
    // two blanks.
    QTest::newRow("double hash") << "##x # y" << "#" << "" << "x  y" << "#x # y";
    // The first start symbol goes together with the first end symbol; the second comment stays
    // whole.
    QTest::newRow("block symbols anywhere") << "/*a*/ b /*c*/" << "/*" << "*/" << "a b c" << "a b /*c*/";
    // The symbol includes its blank, so the last "rem", which has none after it, is kept.
    QTest::newRow("letter case ignored") << "REM x rem" << "rem " << "" << "x rem" << "x rem";
    QTest::newRow("no symbol in the text") << "x <- 1" << "#" << "" << "x <- 1" << "x <- 1";
    // Without a start symbol the end symbol "x" is not removed either.
    QTest::newRow("empty start does nothing") << "#x" << "" << "x" << "#x" << "#x";
}

void TestTextCommands::uncomment()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, all);
    QFETCH(QString, first);
    QCOMPARE(uncommentAll(text, start, end), all);
    QCOMPARE(uncommentFirst(text, start, end), first);
}

void TestTextCommands::letterCase_data()
{
    QTest::addColumn<QString>("text");
    // The enum travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper") << "mean_X1" << int(CaseChange::Upper) << "MEAN_X1";
    QTest::newRow("lower") << "Mean_X1" << int(CaseChange::Lower) << "mean_x1";
    QTest::newRow("invert") << "Mean_x1" << int(CaseChange::Invert) << "mEAN_X1";
    // The first letter is raised and the rest are lowered.
    QTest::newRow("title") << "mEAN" << int(CaseChange::Title) << "Mean";
    // The sharp s becomes "SS", so six characters turn into seven and callers can't rely on an
    // unchanged length. The literal is split because the "e" would otherwise be read as part of
    // the hex escape.
    QTest::newRow("upper grows") << QString::fromUtf8("stra\xc3\x9f" "e") << int(CaseChange::Upper) << "STRASSE";
    QTest::newRow("invert accents") << QString::fromUtf8("\xc3\xa9\xc3\x89") << int(CaseChange::Invert)
                                    << QString::fromUtf8("\xc3\x89\xc3\xa9");
}

void TestTextCommands::letterCase()
{
    QFETCH(QString, text);
    QFETCH(int, change);
    QFETCH(QString, expected);
    QCOMPARE(changeCase(text, static_cast<CaseChange>(change)), expected);
}

// The bytes go through decodeBytes, changeCase and encodeText. Lowering the result lets one
// expected value serve the four changes.
void TestTextCommands::caseKeepsBytesOfOtherEncodings()
{
    // A Latin-1 "é" is no UTF-8: it must come back as the same byte, whatever the case change.
    for (CaseChange change : {CaseChange::Upper, CaseChange::Lower, CaseChange::Invert, CaseChange::Title})
        QCOMPARE(encodeText(changeCase(decodeBytes("\xe9t\xe9 Caf\xe9"), change)).toLower(),
                 QByteArray("\xe9t\xe9 caf\xe9"));
    // The "T" proves that the change did run, while the byte E9 did not become C9, its Latin-1
    // capital.
    QCOMPARE(encodeText(changeCase(decodeBytes("\xe9t\xe9"), CaseChange::Upper)), QByteArray("\xe9T\xe9"));
}

void TestTextCommands::dateStamp_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stamp");

    // Named locales keep the expected stamps independent of the machine's own settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The long time formats of these locales end in the time zone ("h:mm:ss AP t").
    QTest::newRow("midnight is the date alone") << us << QTime(0, 0, 0) << "3/7/24";
    // One second is enough to bring the time back, so only exactly 0:00:00 drops it.
    QTest::newRow("a second after midnight") << us << QTime(0, 0, 1) << "3/7/24 12:00:01 AM";
    QTest::newRow("afternoon") << us << QTime(14, 5, 9) << "3/7/24 2:05:09 PM";
    QTest::newRow("24-hour locale") << german << QTime(14, 5, 9) << "07.03.24 14:05:09";
}

void TestTextCommands::dateStamp()
{
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    QFETCH(QString, stamp);
    // The date is the same in each row, 7 March 2024, so the rows differ only in locale and time.
    QCOMPARE(dateTimeStamp(QDateTime(QDate(2024, 3, 7), time), locale), stamp);
}

QTEST_GUILESS_MAIN(TestTextCommands)
#include "tst_textcommands.moc"
