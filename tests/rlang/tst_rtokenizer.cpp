// The R tokenizer: token splits and kinds by case, the range, the keyword lists and the fixed texts.
#include "rlang/SynHighlighterR.h"
#include "rlang/keywords/RFunctionWords.h"
#include "rlang/keywords/RKeywordTable.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace kest;

namespace {

// Checks the R scanner by turning its results into plain text and comparing them with expected
// strings. scan() steps a scanner through one line and writes kind and bytes, with printable()
// escaping control and non-ASCII bytes, and tokens() compares that with the rows of tokens_data().
// The other tests hold the bulk scan against the stepwise one, and the compiled keyword tables
// against the word list files. A scanner is on its first token as soon as setLine() returns, and
// next() moves it on until atLineEnd(). The function-word setting is static, so it outlives the
// scanner and the test that changes it.
QByteArray printable(std::string_view text)
{
    QByteArray out;
    // The bytes are read as unsigned because a signed char would make 0xC3 negative: it would
    // still be escaped, but the hex digits would come from a negative number instead of giving
    // \xc3.
    for (unsigned char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c >= 127)
            out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            out += char(c);
    }
    return out;
}

// "Kind(text) Kind(text) ..." for every token before EndOfLine; checks the EndOfLine token too.
QByteArray scan(const QByteArray& line)
{
    // An exactly sized copy: the scanner must not rely on a terminator after the line.
    const std::vector<char> bytes(line.begin(), line.end());
    TSynRSyn scanner;
    QByteArray out;
    // setLine() already scans the first token, so the loop tests for the end before its first
    // step. An empty line is at its end at once and yields an empty string.
    for (scanner.setLine(bytes.data(), bytes.size()); !scanner.atLineEnd(); scanner.next()) {
        if (!out.isEmpty())
            out += ' ';
        // The kind name is a string_view with no promised terminator, so its size is passed along
        // with the pointer.
        const std::string_view kind = tokenKindName(scanner.tokenKind());
        out += QByteArray(kind.data(), qsizetype(kind.size())) + "(" + printable(scanner.token()) + ")";
    }
    // The end token must sit just behind the last byte, have no length and leave the range at 0. A
    // breach adds a marker that no expected text contains, so the row fails even when its tokens
    // are right.
    if (scanner.tokenPos() != bytes.size() || scanner.tokenLength() != 0 || scanner.range() != 0)
        out += " <bad EndOfLine>";
    return out;
}

// Reads one keyword list, one word per line. Trimming removes a CR left by CR LF line ends, and
// blank lines are dropped. A file that cannot be opened gives an empty list, which keywordLists()
// reports as a wrong size, such as 0 instead of 26.
std::vector<std::string> readList(const char* name)
{
    QFile file(QStringLiteral(KEST_SOURCE_DIR "/src/rlang/keywords/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            words.push_back(line.trimmed().toStdString());
    }
    return words;
}

} // namespace

// QTest runs the private slots in the order they are declared, and pairs tokens_data() with
// tokens() by name: tokens() runs once for each row.
class TestRTokenizer : public QObject {
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void bulkScanAgreesWithTokens();
    void rangeWhileStringOpen();
    void keywordLists();
    void bucketTable();
    void functionWords();
    void attributesAndTexts();
};

void TestRTokenizer::tokens_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");

    // The line is a QByteArray so that it can hold NUL bytes. The expected text is a plain C
    // string and ends at its first NUL, so a NUL byte has to be written there in its escaped form,
    // \x00.
    auto row = [](const char* name, const QByteArray& line, const char* expected) {
        QTest::newRow(name) << line << QByteArray(expected);
    };
    row("empty line", "", "");
    row("assignment and call", "x <- c(1, 2)",
        "Identifier(x) Space( ) Operator(<) Operator(-) Space( ) Reserved2(c) Symbol(() Number(1) "
        "Symbol(,) Space( ) Number(2) Symbol())");
    // Case picks the list as well as the match: NULL is in the first list and Null in the second,
    // while True and true in the next row are in neither.
    row("keywords are case-sensitive", "if (TRUE) NULL else Null",
        "Reserved1(if) Space( ) Symbol(() Reserved1(TRUE) Symbol()) Space( ) Reserved1(NULL) Space( ) "
        "Reserved1(else) Space( ) Reserved2(Null)");
    row("True and true are identifiers", "True true", "Identifier(True) Space( ) Identifier(true)");
    row("graphical parameter", "plot(x, col = 'red')",
        "Reserved2(plot) Symbol(() Identifier(x) Symbol(,) Space( ) Reserved3(col) Space( ) "
        "Operator(=) Space( ) String('red') Symbol())");
    row("dotted keywords", ".First.lib(.Call)", "Reserved2(.First.lib) Symbol(() Reserved2(.Call) Symbol())");
    // Points inside a word or before its first letter belong to the word even when no list has it,
    // so my.var is one identifier and not three tokens.
    row("dotted word not listed", "x.1 my.var .x1",
        "Identifier(x.1) Space( ) Identifier(my.var) Space( ) Identifier(.x1)");
    row("hash 394 is looked up", "reconcilePropertiesAndPrototype", "Reserved2(reconcilePropertiesAndPrototype)");
    // One more letter turns the keyword of the row above into an identifier: a word must match a
    // list entry in full, not just begin with one.
    row("hash past 394", "reconcilePropertiesAndPrototypes", "Identifier(reconcilePropertiesAndPrototypes)");
    row("prefix of a keyword", "plo plott", "Identifier(plo) Space( ) Identifier(plott)");
    row("underscore starts a word", "_a_b", "Identifier(_a_b)");

    // What follows a point decides its kind. A letter makes it part of a word (.x1 above), a digit
    // starts a Float (.5), and a blank, an underscore or another point leaves it a Symbol.
    row("dot before blank", ". x", "Symbol(.) Space( ) Identifier(x)");
    row("three dots", "...", "Symbol(.) Symbol(.) Symbol(.)");
    row("dot underscore", "._x", "Symbol(.) Identifier(_x)");
    row("dot digit", ".5", "Float(.5)");
    row("dot at line end", "x.", "Identifier(x.)");

    row("integer", "100", "Number(100)");
    row("exponent", "3.5E2 1e-3 1e+05", "Float(3.5E2) Space( ) Float(1e-3) Space( ) Float(1e+05)");
    row("complex", "2i 1.5i 1e2i", "Complex(2i) Space( ) Complex(1.5i) Space( ) Complex(1e2i)");
    row("two points", "1.2.3", "Float(1.2.3)");
    // A letter that cannot continue the number makes the digits before it Invalid and starts a
    // word of its own. 12L therefore splits into Invalid(12) and Identifier(L), and 0x1F breaks
    // after the 0.
    row("integer suffix", "12L", "Invalid(12) Identifier(L)");
    row("hexadecimal", "0x1F", "Invalid(0) Identifier(x1F)");
    // The first point is not taken into the number when a second one follows. 1 ends there, the
    // first point is a Symbol, and the second starts .3. In 1.2.3 a digit follows each point, so
    // it stays one Float.
    row("range of points", "1..3", "Number(1) Symbol(.) Float(.3)");
    row("second exponent", "1e5e2", "Invalid(1e5) Identifier(e2)");
    row("exponent without digits", "1E", "Invalid(1) Identifier(E)");
    row("exponent after point", "2.e5", "Invalid(2.) Identifier(e5)");
    // The character after an exponent sign decides the kind: a blank or a letter makes 1e+ or 1e-
    // Invalid, while a second sign, as in the next row, ends the token as a Float.
    row("sign without digits", "1e+ 1e-x", "Invalid(1e+) Space( ) Invalid(1e-) Identifier(x)");
    row("sign after sign", "1e+-2", "Float(1e+) Operator(-) Number(2)");
    // A sign joins a number only directly after the exponent letter. Elsewhere it is an operator,
    // so 1-2 gives three tokens and not 1 followed by a negative number.
    row("sign ends an integer", "1-2 1.5+2",
        "Number(1) Operator(-) Number(2) Space( ) Float(1.5) Operator(+) Number(2)");
    row("letter after complex", "2ix", "Invalid(2i) Identifier(x)");
    // An underscore does not spoil the number before it, but a letter after a trailing point does:
    // 1_a keeps Number(1), while 1.x gives Invalid(1.).
    row("number then word character", "1_a 1.x", "Number(1) Identifier(_a) Space( ) Invalid(1.) Identifier(x)");

    row("double-quoted with escaped quote", "\"a\\\"b\" x", "String(\"a\\\"b\") Space( ) Identifier(x)");
    row("other quote inside", "\"it's\" 'say \"hi\"'", "String(\"it's\") Space( ) String('say \"hi\"')");
    row("escaped backslash", "'\\\\' x", "String('\\\\') Space( ) Identifier(x)");
    // The scanned line is "\"\\" x. The first backslash takes the quote, the third takes the
    // fourth, and so the last quote closes the string. Checking only whether a backslash stands
    // before a quote would run past it.
    row("escaped quote then escaped backslash", "\"\\\"\\\\\" x", "String(\"\\\"\\\\\") Space( ) Identifier(x)");
    row("two escaped quotes", "\"\\\"\\\"\" x", "String(\"\\\"\\\"\") Space( ) Identifier(x)");
    row("unterminated", "'abc", "String('abc)");
    // The backslash takes the last quote, so nothing closes the string and it reaches the end of
    // the line. Before a line break, as in the next row, it stops and leaves the break to a Space
    // token.
    row("unterminated by an escaped quote", "\"a\\\"", "String(\"a\\\")");
    row("unterminated before line break", "\"ab\r\n", "String(\"ab) Space(\\r\\n)");
    row("empty strings", "\"\"''", "String(\"\") String('')");
    row("quote alone", "'", "String(')");

    row("note", "#!note", "Note(#!note)");
    row("comment hides quotes", "# a 'b", "Comment(# a 'b)");
    row("comment before line break", "x #c\r\n", "Identifier(x) Space( ) Comment(#c) Space(\\r\\n)");
    row("hash inside string", "'#' #x", "String('#') Space( ) Comment(#x)");

    row("percent operator", "a %in% b", "Identifier(a) Space( ) Operator(%in%) Space( ) Identifier(b)");
    row("percent percent", "a %% b", "Identifier(a) Space( ) Operator(%%) Space( ) Identifier(b)");
    // Without a second percent sign the operator takes the rest of the line, blanks included, but
    // not the line break, as the next row shows.
    row("unclosed percent", "x % y", "Identifier(x) Space( ) Operator(% y)");
    row("unclosed percent before line break", "x %y\n", "Identifier(x) Space( ) Operator(%y) Space(\\n)");
    row("percent inside string", "'%' %o%", "String('%') Space( ) Operator(%o%)");

    // Operators of several characters are not joined: <- comes out as < and -. Only the %...% form
    // makes a longer Operator token.
    row("operators one character each", "<<-|!~?^$&*/:>=",
        "Operator(<) Operator(<) Operator(-) Operator(|) Operator(!) Operator(~) Operator(?) Operator(^) "
        "Operator($) Operator(&) Operator(*) Operator(/) Operator(:) Operator(>) Operator(=)");
    row("symbols", "()[]{},;", "Symbol(() Symbol()) Symbol([) Symbol(]) Symbol({) Symbol(}) Symbol(,) Symbol(;)");
    row("outside the alphabet", "a@b\\`z`", "Identifier(a) Invalid(@) Identifier(b) Invalid(\\) Invalid(`) "
                                           "Identifier(z) Invalid(`)");

    // Control characters count as blanks and join the run around them, line breaks included.
    // Delete (0x7f) does not: it is Invalid, as a later row shows.
    row("blanks and control characters", "\t \x01\x1fx", "Space(\\t \\x01\\x1f) Identifier(x)");
    row("blank run takes the line break", "x  \r\n", "Identifier(x) Space(  \\r\\n)");
    row("line feed", "\n", "Space(\\n)");
    row("carriage return", "\r", "Space(\\r)");
    row("CR LF", "\r\n", "Space(\\r\\n)");
    row("delete", "\x7f", "Invalid(\\x7f)");
    // The explicit size of 6 keeps both NUL bytes, as the constructor without it would stop after
    // the a. Inside the line a NUL is an Invalid token, and within a comment it is part of the
    // comment.
    row("NUL inside a line", QByteArray("a\0b #\0", 6),
        "Identifier(a) Invalid(\\x00) Identifier(b) Space( ) Comment(#\\x00)");

    // A lead byte takes its continuation bytes into one Invalid token, so a three-byte character
    // is one token. A sequence cut short keeps the bytes it has, \xe2\x82 before the x. Bytes that
    // cannot lead, such as \x80, \xc0 and \xff, stand alone.
    row("UTF-8 two bytes", "caf\xc3\xa9", "Identifier(caf) Invalid(\\xc3\\xa9)");
    row("UTF-8 three bytes", "\xe2\x82\xac", "Invalid(\\xe2\\x82\\xac)");
    row("UTF-8 four bytes", "\xf0\x9f\x98\x80x", "Invalid(\\xf0\\x9f\\x98\\x80) Identifier(x)");
    row("UTF-8 cut short", "\xe2\x82x \xc3", "Invalid(\\xe2\\x82) Identifier(x) Space( ) Invalid(\\xc3)");
    row("stray continuation bytes", "\x80\xbf", "Invalid(\\x80) Invalid(\\xbf)");
    row("not a lead byte", "\xc0\x80\xff", "Invalid(\\xc0) Invalid(\\x80) Invalid(\\xff)");
}

void TestRTokenizer::tokens()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(scan(line), expected);
}

// The bulk scan takes shortcuts (bytes that are kinds of their own, words read 16 bytes at a time);
// over many texts made of the characters that steer the rules it must give every byte the kind of
// its token from the line-by-line protocol.
void TestRTokenizer::bulkScanAgreesWithTokens()
{
    // The pieces are parts that change meaning with their neighbours: half numbers, lone quotes,
    // split line breaks, broken UTF-8. The NUL piece is built with a count, since a string made
    // from the literal "\0" would be empty.
    static const std::vector<std::string> pieces = {
        "x", "Ab_c", ".Call", "function", "TRUE", "my.long.variable.name_2", "e", "E", "i", "L", "1", "0", ".",
        "..", "5e", "+", "-", "'", "\"", "\\", "#", "#!", "%", "%in%", " ", "\t", "(", ")", ",", "@", "`", "\r",
        "\n", "\r\n", std::string(1, '\0'), "\xc3\xa9", "\xe2\x82", "\x80", "\xff", "reconcilePropertiesAndPrototype"};
    // A fixed seed gives the same texts on each run, so a failing text can be produced again.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps (the lowest one simply
        // alternates), so they are shifted out before the remainder picks a piece.
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const unsigned count = next() % 40;
        for (unsigned i = 0; i < count; ++i)
            text += pieces[next() % pieces.size()];

        // The filler is not zero, so that a byte the bulk scan leaves unwritten shows up as a
        // difference instead of passing for a kind with the value 0.
        std::vector<std::uint8_t> bulk(text.size(), 0xEE);
        TSynRSyn::kindsOfText(text.data(), text.size(), bulk.data());

        std::vector<std::uint8_t> tokens;
        for (std::size_t start = 0; start < text.size();) {
            // The length includes the line break, because start moves on by it alone and the
            // stepwise kinds must cover the whole text. It must not be 0 for a text that is not
            // empty, or this loop would not end.
            const std::size_t length = TSynRSyn::lineLength(text.data() + start, text.size() - start);
            const std::vector<char> line(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(start + length));
            TSynRSyn scanner;
            // Spreads each token over its bytes: a token of four bytes adds its kind four times,
            // which gives the same layout as the bulk result.
            for (scanner.setLine(line.data(), line.size()); !scanner.atLineEnd(); scanner.next())
                tokens.insert(tokens.end(), scanner.tokenLength(), std::uint8_t(scanner.tokenKind()));
            start += length;
        }
        if (bulk != tokens)
            QFAIL(("bulk scan differs for \"" + printable(text) + "\"").constData());
    }
}

void TestRTokenizer::rangeWhileStringOpen()
{
    TSynRSyn scanner;
    const std::string line = "'open";
    scanner.setLine(line.data(), line.size());
    QCOMPARE(scanner.tokenKind(), RTokenKind::String);
    // The range is 3 only while the current token is a string that the line leaves open. Stepping
    // on to the end resets it to 0, so nothing is carried into the next line, and a closed string
    // leaves it at 0 too.
    QCOMPARE(scanner.range(), std::uint8_t(3));
    scanner.next();
    QVERIFY(scanner.atLineEnd());
    QCOMPARE(scanner.range(), std::uint8_t(0));

    const std::string closed = "'x' y";
    scanner.setLine(closed.data(), closed.size());
    QCOMPARE(scanner.range(), std::uint8_t(0));

    // After the end of the line the scanner stays on the EndOfLine token.
    scanner.next();
    scanner.next();
    // From the string, the three steps lead to the blank, to y and to the end of the line, whose
    // position is the length of the line, 5.
    scanner.next();
    QVERIFY(scanner.atLineEnd());
    QCOMPARE(scanner.tokenPos(), closed.size());
}

void TestRTokenizer::keywordLists()
{
    const std::array<const char*, 3> files = {"reserved1.txt", "reserved2.txt", "reserved3.txt"};
    // These sizes change together with the list files. Their sum, 4381, must also equal the word
    // count compiled into the table, so editing a list without renewing the table fails below.
    const std::array<std::size_t, 3> sizes = {26, 4254, 101};
    const std::array<RTokenKind, 3> kinds = {RTokenKind::Reserved1, RTokenKind::Reserved2, RTokenKind::Reserved3};
    std::size_t total = 0;
    for (int list = 0; list < 3; ++list) {
        const std::vector<std::string> words = readList(files[list]);
        QCOMPARE(words.size(), sizes[list]);
        total += words.size();
        for (const std::string& word : words) {
            // Alone, the word ends the line; with text after it the scanner reads ahead in blocks.
            for (const std::string& line : {word, word + "(x) # more text after the word"}) {
                TSynRSyn scanner;
                scanner.setLine(line.data(), line.size());
                if (scanner.tokenKind() != kinds[list] || scanner.tokenLength() != word.size())
                    QFAIL(qPrintable(QString::fromStdString(word + " does not scan as one keyword of its list")));
            }
            QCOMPARE(TSynRSyn::keywordKind(word), kinds[list]);
        }
    }
    QCOMPARE(total, std::size_t(rkeywords::WordCount));
    QCOMPARE(TSynRSyn::keywordKind("Null"), RTokenKind::Reserved2);
    QCOMPARE(TSynRSyn::keywordKind("null"), RTokenKind::Identifier);
    QCOMPARE(TSynRSyn::keywordKind("X11"), RTokenKind::Reserved2);
    QCOMPARE(TSynRSyn::keywordKind("x11"), RTokenKind::Reserved2);
    // keywordKind() looks up the whole text it is given and does not trim, so a trailing blank is
    // enough to turn a keyword into an identifier.
    QCOMPARE(TSynRSyn::keywordKind("X11 "), RTokenKind::Identifier);
}

// The installed R's function words: none is in a keyword list; shown, each scans as one Reserved2
// word, token by token and in bulk; not shown, as an identifier.
void TestRTokenizer::functionWords()
{
    if (rkeywords::FunctionWordCount == 0)
        QSKIP("the build found no R to list its functions");
    const std::vector<std::string_view> words(rkeywords::FunctionWords, rkeywords::FunctionWords + rkeywords::FunctionWordCount);
    QVERIFY(std::find(words.begin(), words.end(), "paste0") != words.end());
    QVERIFY(std::find(words.begin(), words.end(), "seq_len") != words.end());
    // The setting is static and stays after the test. With false as the second value, a full pass
    // leaves the function words off for the tests that follow.
    for (const bool shown : {true, false}) {
        TSynRSyn::setFunctionWordsShown(shown);
        const RTokenKind expected = shown ? RTokenKind::Reserved2 : RTokenKind::Identifier;
        for (std::string_view word : words) {
            for (const std::string& line : {std::string(word), std::string(word) + "(x) # more text after the word"}) {
                TSynRSyn scanner;
                scanner.setLine(line.data(), line.size());
                std::vector<std::uint8_t> kinds(line.size());
                TSynRSyn::kindsOfText(line.data(), line.size(), kinds.data());
                // The bulk scan is checked at the first and last byte of the word, which shows
                // that the kind reaches its full length and does not break off at a point or
                // underscore.
                if (scanner.tokenKind() != expected || scanner.tokenLength() != word.size()
                    || kinds.front() != std::uint8_t(expected) || kinds[word.size() - 1] != std::uint8_t(expected))
                    QFAIL(qPrintable(QString::fromUtf8(word.data(), int(word.size())) + " does not scan as one word of its kind"));
            }
        }
        // Neither answer may depend on the setting: mean comes from a keyword list, and paste00 is
        // only a function word with a character added.
        QCOMPARE(TSynRSyn::keywordKind("mean"), RTokenKind::Reserved2);
        QCOMPARE(TSynRSyn::keywordKind("paste00"), RTokenKind::Identifier);
    }
}

void TestRTokenizer::bucketTable()
{
    // The buckets of the word hash: the largest holds 42 words, the last used one is 394.
    std::array<unsigned, rkeywords::BucketCount> sizes{};
    unsigned lastUsed = 0;
    for (const char* name : {"reserved1.txt", "reserved2.txt", "reserved3.txt"}) {
        for (const std::string& word : readList(name)) {
            const unsigned hash = rWordHash(word);
            // The check has to come before the count, because the hash is used as an index; a
            // failing QVERIFY leaves the function.
            QVERIFY(hash < rkeywords::BucketCount);
            ++sizes[hash];
            lastUsed = std::max(lastUsed, hash);
        }
    }
    QCOMPARE(*std::max_element(sizes.begin(), sizes.end()), 42u);
    QCOMPARE(lastUsed, 394u);
}

void TestRTokenizer::attributesAndTexts()
{
    // The attribute list reads in name order without regard to case, as the colour dialog shows it.
    for (int i = 1; i < RAttributeCount; ++i) {
        const QString before = QString::fromLatin1(RAttributes[i - 1].name.data(), RAttributes[i - 1].name.size());
        const QString after = QString::fromLatin1(RAttributes[i].name.data(), RAttributes[i].name.size());
        // The comparison is strict, so two names that differ only in case fail as well.
        QVERIFY2(before.compare(after, Qt::CaseInsensitive) < 0, qPrintable(before + " / " + after));
    }
    const RAttributeStyle comment = RAttributes[int(RAttribute::Comment)].defaults;
    QCOMPARE(comment, (RAttributeStyle{32768, RNoColor, RItalic}));

    // Runs through the 256 byte values, so the quick test and the published character list cannot
    // drift apart, not even for bytes above 127.
    for (int c = 0; c < 256; ++c) {
        const bool listed = TSynRSyn::WordCharacters.find(char(c)) != std::string_view::npos;
        QCOMPARE(TSynRSyn::isWordCharacter(static_cast<unsigned char>(c)), listed);
    }
    // A point is not a word character although words may contain it: the scanner has to handle it
    // apart, by what follows it.
    QVERIFY(!TSynRSyn::isWordCharacter('.'));

    // The sample is the golden sample script: fourteen lines, each ending in CR LF.
    QFile golden(QStringLiteral(KEST_SOURCE_DIR "/tests/rlang/golden/sample.R"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray sample = golden.readAll();
    QCOMPARE(QByteArray(TSynRSyn::sampleText().data(), qsizetype(TSynRSyn::sampleText().size())), sample);
    QCOMPARE(sample.count("\r\n"), 14);
    QVERIFY(sample.endsWith("\r\n"));
}

// No application object is created, as nothing here needs widgets or an event loop. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestRTokenizer)
#include "tst_rtokenizer.moc"
