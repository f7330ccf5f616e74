// The key-script parser: events per script, and the escaping helpers that build scripts.
#include "platform/UsKeyboard.h"
#include "rbridge/KeyScript.h"
#include "rbridge/KeyScriptText.h"

#include <QTest>

using kest::KeyScriptEvent;
using kest::KeyScriptStatus;

// Lets a test table hold a KeyScriptStatus column: QTest passes column values through Qt's
// metatype system.
Q_DECLARE_METATYPE(KeyScriptStatus)

namespace {

// Writes one line of text per event, in playing order, so a whole run compares as a list and a
// failure points at the first event that differs.
QStringList describe(const kest::KeyScriptRun& run)
{
    QStringList lines;
    for (const KeyScriptEvent& event : run.events)
        lines << QString::fromStdString(kest::describeKeyScriptEvent(event));
    return lines;
}

// Down and up of one key, with the Shift the character needs around it.
QStringList tap(const char* code, bool shift = false)
{
    // The text may carry the " ext" mark of an extended key, which then stands on both lines:
    // "0x2e ext" gives "down 0x2e ext" and "up 0x2e ext".
    const QString key = QString::fromLatin1(code);
    QStringList lines{"down " + key, "up " + key};
    // Shift encloses the key: tap("0x41", true) gives down 0x10, down 0x41, up 0x41, up 0x10.
    if (shift)
        lines = QStringList{"down 0x10"} + lines + QStringList{"up 0x10"};
    return lines;
}

// What a US keyboard types for the events: the receiving end of the keys.
QString typedText(const kest::KeyScriptRun& run)
{
    QString text;
    int shifts = 0;
    for (const KeyScriptEvent& event : run.events) {
        // Messages, errors and the NUMLOCK event type nothing and are skipped, so the text alone
        // cannot show that a run reported something.
        if (event.type != KeyScriptEvent::Type::Key)
            continue;
        const platform::KeyInput& key = event.key;
        if (key.virtualKey == platform::vk::Shift) {
            // Counts downs less ups, so Shift holds until its last release if two holds overlap.
            shifts += key.up ? -1 : 1;
            continue;
        }
        // A character appears when its key goes down; counting the release too would double it.
        if (key.up)
            continue;
        // A Packet event carries its character as one code point, which fromUcs4 turns into a
        // surrogate pair where UTF-16 needs one. Other keys go through the US layout, and a key
        // without a character there shows as its hexadecimal code in angle brackets, so it cannot
        // vanish unnoticed from a comparison.
        if (key.virtualKey == platform::vk::Packet)
            text += QString::fromUcs4(&key.character, 1);
        else if (const char c = platform::usCharacter(key.virtualKey, shifts > 0))
            text += QLatin1Char(c);
        else
            text += QStringLiteral("<%1>").arg(key.virtualKey, 2, 16, QLatin1Char('0'));
    }
    return text;
}

} // namespace

// Each slot ending in _data fills the table for the slot without that ending, which runs once per
// row. The parser is checked by its event list, by the number of presses at its limit, and by a
// round trip in which escaped text is parsed and typed back. The key-name lookup and the R string
// literal are checked directly.
class TestKeyScript : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void repeatCountsHaveALimit_data();
    void repeatCountsHaveALimit();
    void everyKeyNameIsFound_data();
    void everyKeyNameIsFound();
    void textTypesExactly_data();
    void textTypesExactly();
    void rStringLiteral_data();
    void rStringLiteral();
};

void TestKeyScript::parse_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<KeyScriptStatus>("status");

    const QStringList enter = tap("0x0d");
    const QStringList shiftA = tap("0x41", true);
    // A bad key name is reported as an event among the others. It does not stop the run, so the
    // rows that expect it still end as Played.
    const auto invalid = QStringList{"msg Invalid key name!"};

    QTest::newRow("empty script") << QByteArray() << QStringList() << KeyScriptStatus::Empty;
    QTest::newRow("ENTER by name") << QByteArray("{ENTER}") << enter << KeyScriptStatus::Played;
    QTest::newRow("tilde is Enter") << QByteArray("~") << enter << KeyScriptStatus::Played;
    QTest::newRow("ENTER three times") << QByteArray("{ENTER 3}") << enter + enter + enter << KeyScriptStatus::Played;
    // A count of 0 is valid: it presses nothing, yet the status is Played, unlike the Empty of a
    // script with no characters.
    QTest::newRow("ENTER no times") << QByteArray("{ENTER 0}") << QStringList() << KeyScriptStatus::Played;
    QTest::newRow("lower-case key name") << QByteArray("{enter}") << enter << KeyScriptStatus::Played;
    // Case is lost inside braces: the letter is taken as a capital and brings Shift, while the
    // same letter outside braces does not.
    QTest::newRow("letter in braces is a capital") << QByteArray("{a}") << shiftA << KeyScriptStatus::Played;
    QTest::newRow("letter outside braces is small") << QByteArray("a") << tap("0x41") << KeyScriptStatus::Played;
    QTest::newRow("capital letter takes Shift") << QByteArray("A") << shiftA << KeyScriptStatus::Played;
    QTest::newRow("parenthesis in braces") << QByteArray("{(}") << tap("0x39", true) << KeyScriptStatus::Played;
    QTest::newRow("bare parenthesis types nothing") << QByteArray("(") << QStringList() << KeyScriptStatus::Played;
    // A close brace straight after the open brace is the group's key if another close brace
    // follows. Without that second one, as in "{}a", the group is empty and is reported.
    QTest::newRow("three-character close brace") << QByteArray("{}}") << tap("0xdd", true) << KeyScriptStatus::Played;
    QTest::newRow("three-character open brace") << QByteArray("{{}") << tap("0xdb", true) << KeyScriptStatus::Played;
    // The second close brace wins over the name before it: only the brace is typed and Enter is
    // not pressed.
    QTest::newRow("group before a second close brace types it")
        << QByteArray("{ENTER}}") << tap("0xdd", true) << KeyScriptStatus::Played;
    QTest::newRow("empty group reports and goes on")
        << QByteArray("{}a") << invalid + tap("0x41") << KeyScriptStatus::Played;
    QTest::newRow("unknown name reports") << QByteArray("{FOO}") << invalid << KeyScriptStatus::Played;
    QTest::newRow("BACKSPACE") << QByteArray("{BACKSPACE}") << tap("0x08") << KeyScriptStatus::Played;
    QTest::newRow("BS") << QByteArray("{BS}") << tap("0x08") << KeyScriptStatus::Played;
    QTest::newRow("BKSP") << QByteArray("{bksp}") << tap("0x08") << KeyScriptStatus::Played;
    // The " ext" mark must stand on the down and the up of each of these keys; the letter and
    // function keys go without it.
    QTest::newRow("navigation keys are extended")
        << QByteArray("{DEL}{LEFT}{UP}{RIGHT}{DOWN}{HOME}{END}{PGUP}{PGDN}{INS}")
        << tap("0x2e ext") + tap("0x25 ext") + tap("0x26 ext") + tap("0x27 ext") + tap("0x28 ext")
               + tap("0x24 ext") + tap("0x23 ext") + tap("0x21 ext") + tap("0x22 ext") + tap("0x2d ext")
        << KeyScriptStatus::Played;
    QTest::newRow("function keys are not extended")
        << QByteArray("{F1}{F16}") << tap("0x70") + tap("0x7f") << KeyScriptStatus::Played;
    QTest::newRow("Ctrl+Home")
        << QByteArray("^{HOME}") << QStringList{"down 0x11", "down 0x24 ext", "up 0x24 ext", "up 0x11"}
        << KeyScriptStatus::Played;
    QTest::newRow("Ctrl+C") << QByteArray("^c") << QStringList{"down 0x11"} + tap("0x43") + QStringList{"up 0x11"}
                            << KeyScriptStatus::Played;
    // A modifier covers just the next key: Alt is up again before the 1 goes down.
    QTest::newRow("Alt+W then 1")
        << QByteArray("%w1") << QStringList{"down 0x12"} + tap("0x57") + QStringList{"up 0x12"} + tap("0x31")
        << KeyScriptStatus::Played;
    // The parentheses stretch Shift over three letters with one down and one up, so the letters
    // bring no Shift of their own.
    QTest::newRow("Shift held through a group")
        << QByteArray("+(abc)")
        << QStringList{"down 0x10"} + tap("0x41") + tap("0x42") + tap("0x43") + QStringList{"up 0x10"}
        << KeyScriptStatus::Played;
    QTest::newRow("NUMLOCK toggles without key events")
        << QByteArray("{NUMLOCK}") << QStringList{"numlock"} << KeyScriptStatus::Played;
    QTest::newRow("NUMLOCK ignores its count")
        << QByteArray("{NUMLOCK 3}") << QStringList{"numlock"} << KeyScriptStatus::Played;
    // 20 characters: "ENTER " and 14 digits, the count 3. One more digit is cut off, leaving 0.
    QTest::newRow("group of 20 characters") << QByteArray("{ENTER 00000000000003}") << enter + enter + enter
                                            << KeyScriptStatus::Played;
    QTest::newRow("group cut to its first 20 characters")
        << QByteArray("{ENTER 000000000000003}") << QStringList() << KeyScriptStatus::Played;
    // 65537 modulo 65536 is 1, so the letter is pressed once.
    QTest::newRow("count used modulo 65536") << QByteArray("{a 65537}") << shiftA << KeyScriptStatus::Played;
    // Characters ahead of the open brace are already played when the missing close is noticed; the
    // script is not checked as a whole first.
    QTest::newRow("typed characters, then no close")
        << QByteArray("ab{cd") << tap("0x41") + tap("0x42") + QStringList{"msg No close!"}
        << KeyScriptStatus::NoClose;
    // Ctrl goes up before the message, so a stopped run leaves no modifier held down.
    QTest::newRow("no close releases held Ctrl")
        << QByteArray("^{HOME") << QStringList{"down 0x11", "up 0x11", "msg No close!"} << KeyScriptStatus::NoClose;
    // A missing close parenthesis is no error, unlike a missing close brace. The modifiers come up
    // in the reverse of the order in which they went down.
    QTest::newRow("end inside a group releases held Shift and Ctrl")
        << QByteArray("^+(a") << QStringList{"down 0x11", "down 0x10"} + tap("0x41") + QStringList{"up 0x10", "up 0x11"}
        << KeyScriptStatus::Played;
    // The message quotes a capital X for the small x of the script, as the group is upper-cased
    // before its count is read. The count fails before the letter is pressed, and the b after the
    // group is never reached.
    QTest::newRow("count that is no number ends the run, Ctrl released")
        << QByteArray("^{a x}b") << QStringList{"down 0x11", "up 0x11", "error 'X' is not a valid integer value"}
        << KeyScriptStatus::BadRepeatCount;
    // The blank is taken as the divider between name and count, which leaves an empty count.
    QTest::newRow("blank without a count")
        << QByteArray("{ }") << QStringList{"error '' is not a valid integer value"} << KeyScriptStatus::BadRepeatCount;
    // -1 reads as an integer but is refused as a count, hence a different message from the one for
    // text that is no number.
    QTest::newRow("negative count")
        << QByteArray("{a -1}") << QStringList{"error '-1' is not a valid repeat count"}
        << KeyScriptStatus::BadRepeatCount;
    // A bad name presses no key and so does not use up the modifier: Ctrl stays down across the
    // message and covers the a.
    QTest::newRow("invalid name leaves Ctrl for the next key")
        << QByteArray("^{FOO}a") << QStringList{"down 0x11"} + invalid + tap("0x41") + QStringList{"up 0x11"}
        << KeyScriptStatus::Played;
    QTest::newRow("character without a key") << QByteArray("\x7f") << invalid << KeyScriptStatus::Played;
    QTest::newRow("byte that is not UTF-8") << QByteArray("\xff") << invalid << KeyScriptStatus::Played;
    // The two UTF-8 bytes make one character and so one tap, sent as a packet key with its code
    // point.
    QTest::newRow("character beyond the layout")
        << QByteArray("\xc3\xa9") << QStringList{"down 0xe7 U+00E9", "up 0xe7 U+00E9"} << KeyScriptStatus::Played;
    QTest::newRow("character beyond the layout in braces")
        << QByteArray("{\xe2\x82\xac 2}")
        << QStringList{"down 0xe7 U+20AC", "up 0xe7 U+20AC", "down 0xe7 U+20AC", "up 0xe7 U+20AC"}
        << KeyScriptStatus::Played;
    QTest::newRow("line feed is Ctrl+Enter")
        << QByteArray("\n") << QStringList{"down 0x11"} + enter + QStringList{"up 0x11"} << KeyScriptStatus::Played;
    // The length of 3 puts the NUL and the b into the array, so it is the parser that stops at the
    // NUL.
    QTest::newRow("script ends at NUL") << QByteArray("a\0b", 3) << tap("0x41") << KeyScriptStatus::Played;
}

void TestKeyScript::parse()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, events);
    QFETCH(KeyScriptStatus, status);
    // The size is passed along because a view built from the pointer alone would end at the first
    // NUL.
    const kest::KeyScriptRun run = kest::parseKeyScript(std::string_view(script.constData(), script.size()));
    QCOMPARE(describe(run), events);
    QCOMPARE(run.status, status);
}

void TestKeyScript::repeatCountsHaveALimit_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("presses");
    QTest::addColumn<KeyScriptStatus>("status");
    // The two groups press 65535 keys each, 131070 in all, which is the most a run may press.
    QTest::newRow("the largest count, twice") << QByteArray("{a 65535}{b 65535}") << 2 * 65535
                                              << KeyScriptStatus::Played;
    // The 131071st press stops the run, and those before it stay in the events.
    QTest::newRow("one key more") << QByteArray("{a 65535}{b 65535}c") << 2 * 65535 << KeyScriptStatus::TooManyKeys;
    // The x and the first group make 65536 presses, and 65535 more would be 131071. The second
    // group does not fit and is left out whole, not cut to the 65534 that remain.
    QTest::newRow("a count beyond what is left") << QByteArray("x{a 65535}{b 65535}") << 65536
                                                 << KeyScriptStatus::TooManyKeys;
    // 900 bytes that would press 6.5 million keys.
    QTest::newRow("a hundred largest counts") << QByteArray("{a 65535}").repeated(100) << 2 * 65535
                                              << KeyScriptStatus::TooManyKeys;
}

void TestKeyScript::repeatCountsHaveALimit()
{
    QFETCH(QByteArray, script);
    QFETCH(int, presses);
    QFETCH(KeyScriptStatus, status);
    const kest::KeyScriptRun run = kest::parseKeyScript(std::string_view(script.constData(), script.size()));
    QCOMPARE(run.status, status);
    int down = 0;
    // Counts downs alone and leaves out Shift (0x10), which a letter in braces brings along and
    // which is no press of its own.
    for (const kest::KeyScriptEvent& event : run.events)
        down += event.type == kest::KeyScriptEvent::Type::Key && !event.key.up && event.key.virtualKey != 0x10;
    QCOMPARE(down, presses);
    // A run that stops says why, last.
    QCOMPARE(kest::describeKeyScriptEvent(run.events.back()),
             std::string(status == KeyScriptStatus::Played ? "up 0x10" : "msg Too many keys!"));
}

void TestKeyScript::everyKeyNameIsFound_data()
{
    QTest::addColumn<QString>("name");
    // -1 stands for a name that is no key.
    QTest::addColumn<int>("virtualKey");
    // The first and last rows of the sorted table, the function keys' odd sort order, the rest.
    const QList<QPair<const char*, int>> rows = {
        {"BACKSPACE", 0x08}, {"BKSP", 0x08}, {"BREAK", 0x03}, {"BS", 0x08}, {"CAPSLOCK", 0x14},
        {"CLEAR", 0x0C}, {"DEL", 0x2E}, {"DELETE", 0x2E}, {"DOWN", 0x28}, {"END", 0x23}, {"ENTER", 0x0D},
        {"ESC", 0x1B}, {"ESCAPE", 0x1B}, {"F1", 0x70}, {"F10", 0x79}, {"F16", 0x7F}, {"F2", 0x71}, {"F9", 0x78},
        {"HELP", 0x2F}, {"HOME", 0x24}, {"INS", 0x2D}, {"LEFT", 0x25}, {"NUMLOCK", 0x90}, {"PGDN", 0x22},
        {"PGUP", 0x21}, {"PRTSC", 0x2A}, {"RIGHT", 0x27}, {"SCROLLLOCK", 0x91}, {"TAB", 0x09}, {"UP", 0x26},
    };
    for (const auto& [name, code] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << code;
    QTest::newRow("F17 is no key") << QStringLiteral("F17") << -1;
    // The lookup itself is case-sensitive. "{enter}" works in a script because the parser
    // upper-cases the group before looking the name up.
    QTest::newRow("names are upper case") << QStringLiteral("Enter") << -1;
}

void TestKeyScript::everyKeyNameIsFound()
{
    QFETCH(QString, name);
    QFETCH(int, virtualKey);
    QCOMPARE(kest::keyCodeForName(name.toStdString()), virtualKey);
}

void TestKeyScript::textTypesExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("syntax characters") << QStringLiteral("+^%~()[]{}");
    // Text that looks like key groups must come out as its characters: "{ENTER}" here is seven
    // characters, not a press of Enter.
    QTest::newRow("brace pairs") << QStringLiteral("{{}}{a}{ENTER}");
    QTest::newRow("a call of source") << QStringLiteral("source(\"C:/work/a b/(x)+{1}.R\")");
    QTest::newRow("every printable ASCII character") << [] {
        QString all;
        // Runs from the blank to the tilde, 95 characters. 0x7F stays out because the parser has
        // no key for it and would report it.
        for (char c = 0x20; c < 0x7F; ++c)
            all += QLatin1Char(c);
        return all;
    }();
    // The last character is a surrogate pair in the QString and must come through as one code
    // point.
    QTest::newRow("beyond the layout") << QStringLiteral("\u00e9\u20ac\U0001F600");
}

void TestKeyScript::textTypesExactly()
{
    QFETCH(QString, text);
    // The round trip goes from text to script to events and back to text, so the escaping is
    // judged by what gets typed and not by its exact form.
    const QString script = kest::keyScriptForText(text);
    const kest::KeyScriptRun run = kest::parseKeyScript(script.toStdString());
    QCOMPARE(run.status, KeyScriptStatus::Played);
    QCOMPARE(typedText(run), text);
}

void TestKeyScript::rStringLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << QStringLiteral("C:/work/a b.r") << QStringLiteral("\"C:/work/a b.r\"");
    // Both quotes inside the text get a backslash, so R reads a single string and not the end of
    // one call and the start of another.
    QTest::newRow("double quote cannot end the string")
        << QStringLiteral("a\"); unlink(\"x") << QStringLiteral("\"a\\\"); unlink(\\\"x\"");
    // The last backslash must be doubled too, or it would escape the closing quote and leave the
    // string open.
    QTest::newRow("backslash") << QStringLiteral("C:\\x\\") << QStringLiteral("\"C:\\\\x\\\\\"");
    QTest::newRow("line break stays on one line") << QStringLiteral("a\nb\r\tc") << QStringLiteral("\"a\\nb\\r\\tc\"");
    QTest::newRow("other control characters")
        << QStringLiteral("\x01\x7f\u0085") << QStringLiteral("\"\\u0001\\u007f\\u0085\"");
    // An R string cannot hold a NUL, so it is left out and not escaped.
    QTest::newRow("NUL dropped") << QString(QChar(0)) + QStringLiteral("a") << QStringLiteral("\"a\"");
    QTest::newRow("beyond ASCII as it is") << QStringLiteral("\u00e9\u20ac") << QStringLiteral("\"\u00e9\u20ac\"");
}

void TestKeyScript::rStringLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(kest::rStringLiteral(text), literal);
}

// No application object is made: the functions tested here need neither windows nor an event loop.
QTEST_APPLESS_MAIN(TestKeyScript)
#include "tst_keyscript.moc"
