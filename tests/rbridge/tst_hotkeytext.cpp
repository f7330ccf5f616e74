// Hotkey texts: what Kest.ini stores reads back to the same hotkey.
#include "platform/KeyInput.h"
#include "rbridge/HotKeyText.h"

#include <QSet>
#include <QTest>

using namespace platform;

// Checks the conversion between a hotkey number, which packs modifiers and a virtual key, and its
// text form. One table holds texts in their exact stored spelling and is checked in both
// directions, a loop does the same for every key code that has a name, and a second table holds
// spellings that are only read. In that last table 0 is the answer for text that names no hotkey.
class TestHotKeyText : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void everyNamedKeyRoundTrips();
    void read_data();
    void read();
};

// Each text must be spelled exactly as it is written out, since roundTrip compares it letter for
// letter.
void TestHotKeyText::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("modifiers");
    QTest::addColumn<int>("virtualKey");
    QTest::newRow("default of the text box") << QStringLiteral("Ctrl+Alt+Num 1") << unsigned(ModCtrl | ModAlt) << 0x61;
    // The order of the flags has no influence on the text: the modifiers come out as Ctrl, Shift,
    // Alt, Win.
    QTest::newRow("all four in their order")
        << QStringLiteral("Ctrl+Shift+Alt+Win+A") << unsigned(ModAlt | ModCtrl | ModShift | ModWin) << 0x41;
    QTest::newRow("function key alone") << QStringLiteral("F5") << 0u << 0x74;
    QTest::newRow("F24") << QStringLiteral("Shift+F24") << unsigned(ModShift) << 0x87;
    QTest::newRow("Page Up") << QStringLiteral("Shift+Page Up") << unsigned(ModShift) << 0x21;
    // The key's own name contains the separator, so a reader that split at every plus would lose
    // it.
    QTest::newRow("key name with a plus") << QStringLiteral("Ctrl+Num +") << unsigned(ModCtrl) << 0x6B;
    QTest::newRow("Num *") << QStringLiteral("Alt+Num *") << unsigned(ModAlt) << 0x6A;
    QTest::newRow("Space") << QStringLiteral("Ctrl+Space") << unsigned(ModCtrl) << 0x20;
    QTest::newRow("Insert") << QStringLiteral("Ctrl+Insert") << unsigned(ModCtrl) << 0x2D;
    QTest::newRow("Delete") << QStringLiteral("Ctrl+Alt+Delete") << unsigned(ModCtrl | ModAlt) << 0x2E;
    QTest::newRow("punctuation") << QStringLiteral("Win+/") << unsigned(ModWin) << 0xBF;
    // The last name is the key even when it is also a modifier's name: Ctrl becomes key 0x11 here
    // and only Shift remains as a modifier.
    QTest::newRow("a modifier as the key") << QStringLiteral("Shift+Ctrl") << unsigned(ModShift) << 0x11;
}

void TestHotKeyText::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(unsigned, modifiers);
    QFETCH(int, virtualKey);
    const quint32 hotKey = kest::combineHotKey(modifiers, virtualKey);
    // Writing and reading are checked separately, and then the number is taken apart, so that two
    // errors that cancel out still show.
    QCOMPARE(kest::hotKeyText(hotKey), text);
    QCOMPARE(kest::hotKeyFromText(text), hotKey);
    QCOMPARE(kest::hotKeyVirtualKey(hotKey), virtualKey);
    QCOMPARE(kest::hotKeyModifiers(hotKey), modifiers);
}

void TestHotKeyText::everyNamedKeyRoundTrips()
{
    QSet<QString> names;
    int named = 0;
    for (int virtualKey = 1; virtualKey <= 0xFF; ++virtualKey) {
        const QString name = kest::hotKeyKeyName(virtualKey);
        if (name.isEmpty())
            continue;
        ++named;
        // Reading ignores letter case, so two names that differ only in case would lead back to
        // the same key. The names are therefore compared in lower case.
        QVERIFY2(!names.contains(name.toLower()), qPrintable(name));
        names.insert(name.toLower());
        for (unsigned modifiers = 0; modifiers <= AllHotKeyModifiers; ++modifiers) {
            const quint32 hotKey = kest::combineHotKey(modifiers, virtualKey);
            QCOMPARE(kest::hotKeyFromText(kest::hotKeyText(hotKey)), hotKey);
        }
    }
    // Codes without a name are skipped above, so without this count the loop would also pass if
    // hardly any key had a name.
    QVERIFY(named > 100); // letters, digits, keypad, F1-F24 and the rest
    // A key without a name makes the whole text empty; no lone "Ctrl+" is left over.
    QCOMPARE(kest::hotKeyText(kest::combineHotKey(ModCtrl, 0xFF)), QString());
}

void TestHotKeyText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("hotKey");
    const quint32 ctrlAltNum1 = kest::combineHotKey(ModCtrl | ModAlt, 0x61);
    QTest::newRow("any letter case") << QStringLiteral("ctrl+ALT+num 1") << ctrlAltNum1;
    QTest::newRow("any modifier order") << QStringLiteral("Alt+Ctrl+Num 1") << ctrlAltNum1;
    QTest::newRow("blanks around") << QStringLiteral("  Ctrl+Alt+Num 1 ") << ctrlAltNum1;
    // Short key names are accepted when reading only; Insert is written out in full, as the table
    // above shows.
    QTest::newRow("short Ins") << QStringLiteral("Ctrl+Ins") << kest::combineHotKey(ModCtrl, 0x2D);
    QTest::newRow("short Del") << QStringLiteral("Del") << kest::combineHotKey(0, 0x2E);
    QTest::newRow("short PgDn") << QStringLiteral("Shift+PgDn") << kest::combineHotKey(ModShift, 0x22);
    QTest::newRow("empty") << QString() << quint32(0);
    QTest::newRow("modifiers only") << QStringLiteral("Ctrl+Alt+") << quint32(0);
    QTest::newRow("modifier twice") << QStringLiteral("Ctrl+Ctrl+A") << quint32(0);
    QTest::newRow("unknown key") << QStringLiteral("Ctrl+Foo") << quint32(0);
    QTest::newRow("unknown modifier") << QStringLiteral("Hyper+A") << quint32(0);
    // Blanks are dropped at the two ends of the text but not around the plus signs.
    QTest::newRow("blanks inside") << QStringLiteral("Ctrl + A") << quint32(0);
}

void TestHotKeyText::read()
{
    QFETCH(QString, text);
    QFETCH(quint32, hotKey);
    QCOMPARE(kest::hotKeyFromText(text), hotKey);
}

// The conversions are plain functions, so the test runs without an application object.
QTEST_APPLESS_MAIN(TestHotKeyText)
#include "tst_hotkeytext.moc"
