// Parameter tips without a window: the call scan of the caret's line and the tip text forms.
#include "rlang/ParameterTips.h"

#include <QSet>
#include <QTest>

using namespace kest;

// Checks plain string functions against tables of rows: a slot ending in _data() declares the
// columns and fills the rows, and Qt Test runs the slot of the same name once per row, where
// QFETCH picks the values by column name. The call scan gets its knowledge of function names from
// a lambda, so no parameter table has to exist on disk. The form tests take one parameter text
// through the display form, back to the list and into the compact form. The class holds no state,
// so the slots depend on no order among themselves.
class TestTips : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void scanAsksRightToLeft();
    void nameCharacters();
    void displayAndCompactForms_data();
    void displayAndCompactForms();
    void balanceAndNotMatchedItems_data();
    void balanceAndNotMatchedItems();
    void serverLocation_data();
    void serverLocation();
};

void TestTips::scan_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("caret");   // 1-based column; 0 means the end of the line
    QTest::addColumn<QString>("name"); // empty: nothing found
    QTest::addColumn<int>("bold");

    // The table knows mean, f, c, paste and x (to show the rule for names before a group).
    QTest::newRow("second parameter") << "mean(x, " << 0 << "mean" << 1;
    QTest::newRow("just opened") << "y <- mean(" << 0 << "mean" << 0;
    // Only commas at the depth of the found call count: the one after x and the one after f(...)
    // give 2, while the comma between y and z lies inside a closed group and is skipped.
    QTest::newRow("commas inside a call do not count") << "mean(x, f(y, z), " << 0 << "mean" << 2;
    QTest::newRow("parenthesised first argument") << "mean((x), " << 0 << "mean" << 1;
    QTest::newRow("parenthesised second argument") << "mean(a,(b), " << 0 << "mean" << 2;
    // The lookup accepts x, and the scan reaches it across the blanks and the arrow, so x counts
    // as the name before the parenthesis although this is no call.
    QTest::newRow("anything between name and paren") << "x <- (a, " << 0 << "x" << 1;
    QTest::newRow("innermost known call") << "mean(x, c(1, 2" << 0 << "c" << 1;
    // foo is refused by the lookup, so its own comma is dropped and counting starts again outside
    // it: the commas after a and b give 2, not 3.
    QTest::newRow("unknown inner call hands on") << "mean(a, b, foo(x, y" << 0 << "mean" << 2;
    QTest::newRow("unknown inner call, no commas of its own") << "mean(a, foo(x, " << 0 << "mean" << 1;
    // Column 9 has eight characters to its left, "mean(x, ", so the closing parenthesis further
    // right does not close the call.
    QTest::newRow("caret inside the line") << "mean(x, trim = 0)" << 9 << "mean" << 1;
    QTest::newRow("caret past the end counts from the last") << "mean(x, " << 40 << "mean" << 1;
    QTest::newRow("caret at column 1") << "mean(" << 1 << "" << 0;
    QTest::newRow("closed call") << "mean(x)" << 0 << "" << 0;
    // Going left, the finished mean(a, b) is stepped over as a group; the parenthesis before it
    // has no name on its left, which ends the scan with nothing found.
    QTest::newRow("paren with no name stops the scan") << "(mean(a, b), " << 0 << "" << 0;
    QTest::newRow("unknown only") << "foo(a, " << 0 << "" << 0;
    // The closing parenthesis has no partner on this line, so the search for one runs to the line
    // start and the commas lead to no call.
    QTest::newRow("unmatched close paren passes the line start") << "a, b), " << 0 << "" << 0;
    QTest::newRow("empty line") << "" << 0 << "" << 0;
    QTest::newRow("commas in a string are text") << "paste(\"a, b\", " << 0 << "paste" << 1;
    QTest::newRow("paren in a string is text") << "paste(\"(\", " << 0 << "paste" << 1;
    // As R text this is paste("a\", b", followed by a blank. The quote after the backslash does
    // not end the string, so the comma after a is text and only the last one counts.
    QTest::newRow("escaped quote stays in the string") << "paste(\"a\\\", b\", " << 0 << "paste" << 1;
    QTest::newRow("single quotes") << "paste('x(', 'y,', " << 0 << "paste" << 2;
    QTest::newRow("comment after the call") << "mean(x, # a (note, here" << 0 << "mean" << 1;
    // The accented letter belongs to the name, so the lookup is asked for the whole name and not
    // for the known mean inside it. x is known too, but no open parenthesis is left for it.
    QTest::newRow("no call left of an unknown one") << "x <- na.mean\u00e9(" << 0 << "" << 0;
}

void TestTips::scan()
{
    QFETCH(QString, line);
    QFETCH(int, caret);
    QFETCH(QString, name);
    QFETCH(int, bold);
    const QSet<QString> table{"mean", "f", "c", "paste", "x"};
    // Columns are 1-based and the caret stands before its column, so "end of the line" is size +
    // 1: for the eight characters of "mean(x, " that is 9.
    const TipCall call = scanTipCall(line, caret ? caret : int(line.size()) + 1,
                                     [&](const QString& candidate) { return table.contains(candidate); });
    QCOMPARE(call.found, !name.isEmpty());
    // Rows that expect nothing stop here, so their bold value is not compared.
    if (!call.found)
        return;
    QCOMPARE(call.name, name);
    QCOMPARE(call.commaCount, bold);
    // nameStart is a 0-based index into the line, unlike the caret column; in "y <- mean(" it has
    // to be 5.
    QCOMPARE(line.mid(call.nameStart, name.size()), name);
}

// Records every name the scan offers to the lookup. The order matters because a lookup may be slow
// or have effects, and the scan has to stop at the first name accepted.
void TestTips::scanAsksRightToLeft()
{
    QStringList asked;
    // The line has 28 characters, so caret 30 also lies beyond the end and is pulled back to it.
    const TipCall call = scanTipCall("a <- outer(mid(na.mean\u00e9(1, 2", 30, [&](const QString& candidate) {
        asked << candidate;
        return candidate == "outer";
    });
    QCOMPARE(asked, QStringList({"na.mean\u00e9", "mid", "outer"}));
    QVERIFY(call.found);
    // The comma between 1 and 2 belongs to the refused innermost call, so outer is still at its
    // first parameter.
    QCOMPARE(call.commaCount, 0);
}

// Pins the borders of the name alphabet: accented Latin-1 letters are in, but the multiplication
// and division signs, which sit between them in the code table, are out, and so is the first
// letter after Latin-1.
void TestTips::nameCharacters()
{
    for (QChar c : QStringLiteral("._09AZaz\u00c0\u00d6\u00d8\u00f6\u00f8\u00ff"))
        QVERIFY2(isTipNameChar(c), qPrintable(QString(c)));
    for (QChar c : QStringLiteral(" ($-`\u00d7\u00f7\u00bf\u0100\u03b1"))
        QVERIFY2(!isTipNameChar(c), qPrintable(QString(c)));
}

// Each parameter keeps its trailing comma and the blank before it, so joining the list gives the
// tip text again. The compact form instead drops the blanks around the equals sign and keeps those
// after commas.
void TestTips::displayAndCompactForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("compact");

    QTest::newRow("mean") << "x, trim = 0, na.rm = FALSE, ..."
                          << QStringList{"x,", " trim = 0,", " na.rm = FALSE,", " ..."} << "x, trim=0, na.rm=FALSE, ...";
    QTest::newRow("group keeps its commas") << "x, y = c(1, 2)" << QStringList{"x,", " y = c(1, 2)"} << "x, y=c(1, 2)";
    QTest::newRow("two groups") << "a = f(1, g(2, 3)), b = h(4, 5), c"
                                << QStringList{"a = f(1, g(2, 3)),", " b = h(4, 5),", " c"} << "a=f(1, g(2, 3)), b=h(4, 5), c";
    // A parenthesis without a partner opens no group, so the comma after it splits as usual;
    // otherwise b would vanish into the first parameter.
    QTest::newRow("unmatched paren is no group") << "a = (, b" << QStringList{"a = (,", " b"} << "a=(, b";
    QTest::newRow("one parameter") << "x" << QStringList{"x"} << "x";
    // Empty text still gives one parameter, an empty one, and not an empty list.
    QTest::newRow("empty") << "" << QStringList{""} << "";
    QTest::newRow("backslash outside strings dropped") << "a\\b, c" << QStringList{"ab,", " c"} << "ab, c";
    // Strings are kept whole: their blanks, commas and escapes are the default's own.
    QTest::newRow("string with a blank") << "..., sep = \" \", collapse = NULL"
                                         << QStringList{"...,", " sep = ' ',", " collapse = NULL"}
                                         << "..., sep=\" \", collapse=NULL";
    QTest::newRow("string with a comma") << "x, sep = \",\", dec = \".\""
                                         << QStringList{"x,", " sep = ',',", " dec = '.'"} << "x, sep=\",\", dec=\".\"";
    QTest::newRow("escapes in a string") << "quote = \"\\\"\", eol = \"\\n\""
                                         << QStringList{"quote = '\\'',", " eol = '\\n'"}
                                         << "quote=\"\\\"\", eol=\"\\n\"";
    QTest::newRow("paren inside a string") << "x = c(\"(\", \")\"), y" << QStringList{"x = c('(', ')'),", " y"}
                                           << "x=c(\"(\", \")\"), y";
}

// Takes each text to the display form and back, which shows that the quoted item can be split
// again without loss.
void TestTips::displayAndCompactForms()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parameters);
    QFETCH(QString, compact);
    QCOMPARE(tipDisplayParameters(text), parameters);
    const QString item = tipDisplayForm(text);
    // The item is the list with each entry in double quotes, such as "x,", " ...". This is why
    // double quotes inside a default appear as single ones in the list: they would end the entry
    // early.
    QCOMPARE(item, '"' + parameters.join("\", \"") + '"');
    QCOMPARE(parametersOfDisplayForm(item), parameters);
    QCOMPARE(tipCompactForm(text), compact);
}

// A message item carries its own double quotes like any display form, so it can take the place of
// a parameter list. The fromServer column changes only the place named at the end of the message.
void TestTips::balanceAndNotMatchedItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromServer");
    QTest::addColumn<QString>("item"); // empty when balanced

    QTest::newRow("balanced") << "x, y = c(1, 2), z = a[1]" << false << "";
    QTest::newRow("extra paren, table")
        << "x, (y" << false << "\"(..) NOT MATCHED: check integrity of the parameter(s) for this function in the database!\"";
    QTest::newRow("extra paren, server")
        << "x, y) [base]" << true << "\"(..) NOT MATCHED: check integrity of the parameter(s) for this function in the R Server!\"";
    QTest::newRow("extra bracket, table")
        << "x[1" << false << "\"[..] NOT MATCHED: check integrity of the parameter(s) for this function in the database!\"";
    QTest::newRow("extra bracket, server")
        << "x [base" << true << "\"[..] NOT MATCHED: check integrity of the parameter(s) for this function in the R Server!\"";
    // Both kinds are open here, and only the parentheses are reported.
    QTest::newRow("parens checked first") << "f(x[1" << false
        << "\"(..) NOT MATCHED: check integrity of the parameter(s) for this function in the database!\"";
}

void TestTips::balanceAndNotMatchedItems()
{
    QFETCH(QString, text);
    QFETCH(bool, fromServer);
    QFETCH(QString, item);
    const TipBalance balance = tipBalance(text);
    // An empty expected item stands for balanced text, so notMatchedItem() also has to return an
    // empty string for Balanced.
    QCOMPARE(balance == TipBalance::Balanced, item.isEmpty());
    QCOMPARE(notMatchedItem(balance, fromServer), item);
}

void TestTips::serverLocation_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("location");
    QTest::newRow("package") << "x, ... [base]" << "[base]";
    // The location is the last bracket group including what is nested in it; the earlier a[1]
    // belongs to a default value and must stay out.
    QTest::newRow("nested brackets") << "x = a[1] [pkg [inner]]" << "[pkg [inner]]";
    // Everything from the opening bracket to the end is returned, the trailing blank included.
    QTest::newRow("text after the bracket") << "x [stats] " << "[stats] ";
    QTest::newRow("none") << "x, y" << "";
    QTest::newRow("unmatched") << "x] y" << "";
    QTest::newRow("empty") << "" << "";
}

void TestTips::serverLocation()
{
    QFETCH(QString, answer);
    QFETCH(QString, location);
    QCOMPARE(serverTipLocation(answer), location);
    QCOMPARE(callTipCommand("mean"), QStringLiteral("[guiCallTip {mean} NULL TRUE 300 TRUE]"));
}

// Creates no application object, which is enough while the slots work on strings alone; a slot
// that needs widgets would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestTips)
#include "tst_tips.moc"
