// Macro events without a window: the action event's text and stream forms, truncated and
// damaged streams, finding the command on playback, and a whole macro's forms.
#include "macro/Macro.h"
#include "macro/uActionMacro.h"

#include <QBuffer>
#include <QtTest>

using namespace kest;

namespace {

// A command list that counts what it runs.
class FakeList : public MacroCommandList {
public:
    explicit FakeList(QStringList names) : m_names(std::move(names)) {}
    // Returns the list's own spelling, not the one asked for, so the log in ran shows which entry
    // matched. An empty string means that the list has no such command.
    QString commandNamed(const QString& name) const override
    {
        for (const QString& n : m_names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return n;
        return {};
    }
    void execute(const QString& name) override { ran << name; }
    // Holds one entry for each execution, so its size tells how often a repeated event ran.
    QStringList ran;

private:
    QStringList m_names;
};

// Records what a macro plays.
class FakeTarget : public MacroTarget {
public:
    void runEditorCommand(int command) override { log << QStringLiteral("command %1").arg(command); }
    void sendMessage(unsigned message, quint64 w, qint64 l) override { log << QStringLiteral("message %1 %2 %3").arg(message).arg(w).arg(l); }
    void sendTextMessage(unsigned message, quint64 w, const QByteArray& text) override
    {
        log << QStringLiteral("text %1 %2 %3").arg(message).arg(w).arg(QString::fromUtf8(text));
    }
    // The lists of the active window, as the test sets them. An event turns to these when the
    // lists it was recorded with are gone.
    QList<MacroCommandList*> activeCommandLists() override { return active; }
    QStringList log;
    QList<MacroCommandList*> active;
};

// Returns the full stream form of an event, starting with the two-byte command code that
// LoadFromStream() expects its caller to have read already.
QByteArray streamOf(const MacroEvent& event)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    event.SaveToStream(buffer);
    return buffer.data();
}

} // namespace

// Tests the action event alone first, in its text form, its stream form and its playback, and then
// inside a whole Macro together with the other kinds of event. FakeList and FakeTarget stand in
// for a window's commands and its editor, so what was played can be read from their logs.
class TestMacroEvents : public QObject {
    Q_OBJECT
private slots:
    void actionEventForms_data();
    void actionEventForms();
    void parseParameters_data();
    void parseParameters();
    void nameEndsAtTheFirstZeroByte();
    void truncatedStreams_data();
    void truncatedStreams();
    void playbackFindsTheCommand();
    void playbackAfterTheListsWent();
    void wholeMacroForms();
};

void TestMacroEvents::actionEventForms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stream");
    // The stream holds the command code, a four-byte length with the low byte first, the name with
    // its closing zero byte, and one byte for the count. The length includes the zero byte: 9 for
    // the eight letters of "actUpper".
    QTest::newRow("recorded once") << "actUpper" << 1 << "ecAction actUpper"
                                   << QByteArray::fromHex("e903" "09000000" "6163745570706572" "00" "01");
    QTest::newRow("three times") << "actUpper" << 3 << "ecAction actUpper 3"
                                 << QByteArray::fromHex("e903" "09000000" "6163745570706572" "00" "03");
    QTest::newRow("digits and underscores") << "act_Split2" << 1 << "ecAction act_Split2"
                                            << QByteArray::fromHex("e903" "0b000000" "6163745f53706c697432" "00" "01");
    // An empty name still has its zero byte, so the length is 1. The text form has two blanks, one
    // before the empty name and one before the count, and must read back as no name with count 3,
    // not as a name "3".
    QTest::newRow("no name, a count") << "" << 3 << "ecAction  3" << QByteArray::fromHex("e903" "01000000" "00" "03");
    // The count is stored in a single byte, so 255 is the highest value.
    QTest::newRow("largest count") << "a_1" << 255 << "ecAction a_1 255"
                                   << QByteArray::fromHex("e903" "04000000" "615f31" "00" "ff");
}

void TestMacroEvents::actionEventForms()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QByteArray, stream);
    TActionMacroEvent event;
    event.Initialize(MacroCode::Action, QChar(), name);
    QCOMPARE(event.RepeatCount, quint8(1)); // every event starts at 1
    event.RepeatCount = quint8(count);
    QCOMPARE(event.AsText(), text);
    QCOMPARE(streamOf(event), stream);

    // The text form reads back (what follows the command's name), and so does the stream form
    // (what follows the command code).
    TActionMacroEvent parsed;
    parsed.ParseParameters(text.mid(QStringLiteral("ecAction").size()));
    QCOMPARE(parsed.ActionName, name);
    QCOMPARE(int(parsed.RepeatCount), count);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    // Steps over the command code, which LoadFromStream() does not read.
    buffer.seek(2);
    TActionMacroEvent loaded;
    QVERIFY(loaded.LoadFromStream(buffer));
    QCOMPARE(loaded.ActionName, name);
    QCOMPARE(int(loaded.RepeatCount), count);
    // The event must consume exactly its own bytes, or the next event in a macro would be read
    // from the wrong place.
    QVERIFY(buffer.atEnd());
}

void TestMacroEvents::parseParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::newRow("leading blanks") << "   actUpper" << "actUpper" << 1;
    QTest::newRow("count with blanks around") << " act_2x   7  " << "act_2x" << 7;
    // The hyphen ends the name, and the "-3" that follows is not taken as a count.
    QTest::newRow("name stops at other characters") << "actUpper-3" << "actUpper" << 1;
    QTest::newRow("not a number") << "actUpper many" << "actUpper" << 1;
    QTest::newRow("zero") << "actUpper 0" << "actUpper" << 1;
    // 256 does not fit in the count's byte. Like zero and text that is no number, it gives the
    // default of 1 and is not wrapped or clipped.
    QTest::newRow("beyond a byte") << "actUpper 256" << "actUpper" << 1;
    QTest::newRow("nothing") << "" << "" << 1;
}

void TestMacroEvents::parseParameters()
{
    QFETCH(QString, text);
    TActionMacroEvent event;
    // A value other than 1 shows that ParseParameters() sets the count itself when the text has no
    // usable one.
    event.RepeatCount = 9;
    event.ParseParameters(text);
    QTEST(event.ActionName, "name");
    QTEST(int(event.RepeatCount), "count");
}

void TestMacroEvents::nameEndsAtTheFirstZeroByte()
{
    // The length of 7 covers "abc", the zero byte and "xyz". The name stops at the zero, yet the
    // seven bytes must still be consumed, or the count would be read from the "x" instead of the
    // final 02.
    QByteArray stream = QByteArray::fromHex("07000000" "616263" "00" "78797a" "02");
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    TActionMacroEvent event;
    QVERIFY(event.LoadFromStream(buffer));
    QCOMPARE(event.ActionName, QStringLiteral("abc"));
    QCOMPARE(event.RepeatCount, quint8(2));
}

void TestMacroEvents::truncatedStreams_data()
{
    QTest::addColumn<QByteArray>("stream");
    // This is an event without its command code: 4 bytes of length, 9 of name and 1 of count.
    // Cutting it at 2, 7 and 13 bytes ends the stream inside each of these parts in turn.
    const QByteArray whole = QByteArray::fromHex("09000000" "6163745570706572" "00" "01");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("inside the length") << whole.left(2);
    QTest::newRow("inside the name") << whole.left(7);
    QTest::newRow("without the count") << whole.left(whole.size() - 1);
    // The length is the largest signed 32-bit value while only two bytes follow, so the load must
    // fail on what is really there.
    QTest::newRow("length beyond the stream") << QByteArray::fromHex("ffffff7f" "61" "01");
}

void TestMacroEvents::truncatedStreams()
{
    QFETCH(QByteArray, stream);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    TActionMacroEvent event;
    QVERIFY(!event.LoadFromStream(buffer));

    // A whole macro of that event: refused with a message, the macro as it was.
    Macro macro;
    QString error;
    // The macro starts with a different command, so a refused load that had already replaced or
    // cleared its events would show in AsText().
    QVERIFY(macro.loadFromText(QStringLiteral("ecAction actLower"), &error));
    // A macro's stream begins with the number of events, here one, followed by the command code
    // and then the damaged event.
    QByteArray macroStream = QByteArray::fromHex("01000000" "e903") + stream;
    QBuffer macroBuffer(&macroStream);
    macroBuffer.open(QIODevice::ReadOnly);
    QVERIFY(!macro.loadFromStream(macroBuffer, &error));
    QVERIFY(error.contains(QLatin1String("cut short")));
    QCOMPARE(macro.AsText(), QStringLiteral("ecAction actLower"));
}

void TestMacroEvents::playbackFindsTheCommand()
{
    // The first list holding the name, without regard to letter case, runs it repeat-count times.
    FakeList edit({"EditUndo", "actUpper"});
    FakeList format({"ACTUPPER", "actLower"});
    TActionMacroEvent event;
    event.ActionName = QStringLiteral("ActUpper");
    event.RepeatCount = 2;
    // The order matters: both lists match "ActUpper" when case is ignored, and only the first may
    // run it.
    event.ActionLists = {&edit, &format};
    FakeTarget target;
    event.Playback(target);
    QCOMPARE(edit.ran, QStringList({"actUpper", "actUpper"}));
    QVERIFY(format.ran.isEmpty());

    // A name no list has does nothing.
    event.ActionName = QStringLiteral("actGone");
    event.Playback(target);
    QCOMPARE(edit.ran.size(), 2);
    QVERIFY(format.ran.isEmpty());
}

void TestMacroEvents::playbackAfterTheListsWent()
{
    TActionMacroEvent event;
    event.ActionName = QStringLiteral("actUpper");
    {
        auto* recorded = new FakeList({"actUpper"});
        event.ActionLists = {recorded};
        // The entry in ActionLists must notice the deletion and not dangle, because playback looks
        // at it next and then falls back to the target's active lists.
        delete recorded; // its window closed
    }
    FakeList active({"actUpper"});
    FakeTarget target;
    target.active = {&active};
    event.Playback(target);
    QCOMPARE(active.ran, QStringList({"actUpper"}));

    // No active window either: nothing runs, nothing breaks.
    target.active.clear();
    event.Playback(target);
    QCOMPARE(active.ran.size(), 1);
}

void TestMacroEvents::wholeMacroForms()
{
    // Every kind of event through the text form and the stream form, then played.
    const QString text = QStringLiteral("ecChar \"a\\\"b\\n\"\n"
                                        "ecLeft 3\n"
                                        "ecAction actUpper\n"
                                        "ecMessage 2011 4 0\n"
                                        "ecMessage 2003 5 \"x y\" 2");
    Macro macro;
    QString error;
    QVERIFY2(macro.loadFromText(text, &error), qPrintable(error));
    QCOMPARE(macro.count(), 5);
    QCOMPARE(macro.AsText(), text);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    macro.saveToStream(buffer);
    // The buffer is closed and opened again so that reading starts at the first byte.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    Macro loaded;
    QVERIFY2(loaded.loadFromStream(buffer, &error), qPrintable(error));
    QCOMPARE(loaded.AsText(), text);

    FakeList lists({"actUpper"});
    FakeTarget target;
    target.active = {&lists};
    // The result counts repetitions, not events: one text, three moves, one action, one message
    // and two text messages make 8 steps. The target's log has only seven entries, as the action
    // goes to the command list.
    QCOMPARE(loaded.play(target, [](int) { return true; }), 1 + 3 + 1 + 1 + 2);
    QCOMPARE(target.log, QStringList({"text 2170 0 a\"b\n", "command 1", "command 1", "command 1", "message 2011 4 0",
                                      "text 2003 5 x y", "text 2003 5 x y"}));
    QCOMPARE(lists.ran, QStringList({"actUpper"}));

    // A line naming no command is refused with its number; the macro stays.
    QVERIFY(!loaded.loadFromText(QStringLiteral("ecLeft\necNoSuchThing 2"), &error));
    QVERIFY(error.contains(QLatin1String("Line 2")));
    // The valid "ecLeft" on the first line must not get in either: the text is accepted as a whole
    // or not at all.
    QCOMPARE(loaded.count(), 5);

    // keepGoing stops the macro after the step it answers false for.
    target.log.clear();
    // The callback gets the number of steps done so far and answers false at 2. That is the first
    // of the three "ecLeft" repetitions, so playback can stop in the middle of a repeated event.
    QCOMPARE(loaded.play(target, [](int steps) { return steps < 2; }), 2);
    QCOMPARE(target.log.size(), 2);
}

// No window is created here, so the tests run on a core application and need no display.
QTEST_GUILESS_MAIN(TestMacroEvents)
#include "tst_macroevents.moc"
