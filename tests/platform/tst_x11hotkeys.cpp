// X11 global hotkeys and lock keys against a real X server, keys pressed through XTest.
#include "platform/desktop.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform;

// Checks global hotkeys and lock keys end to end: one connection registers a hotkey, and the
// shared desktop object sends the key events that should set it off. A test registers through
// createGlobalHotkeys(), attaches a signal spy, plays the combination with press() and waits in
// the event loop for the pressed signal. The desktop is created once, before the first test, and
// lock states live in the X server, so cleanup() switches both locks off after each test.
class TestX11Hotkeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void firesWhenPressed_data();
    void firesWhenPressed();
    void takenHotkeyIsRefused();
    void releasedHotkeyNoLongerFires();
    void lockStates_data();
    void lockStates();
    void heldModifiersAreSeen();

private:
    void press(int virtualKey, unsigned modifiers);
    std::unique_ptr<Desktop> m_desktop;
};

// Plays a full chord: modifiers down in list order, the key down and up, then modifiers up in
// reverse. Ctrl+Alt+K goes out as 0x11, 0x12, 0x4B down, then 0x4B, 0x12, 0x11 up. The second
// field of each key event is true for a release.
void TestX11Hotkeys::press(int virtualKey, unsigned modifiers)
{
    const QList<QPair<unsigned, int>> order = {
        {ModCtrl, 0x11}, {ModShift, 0x10}, {ModAlt, 0x12}, {ModWin, 0x5B}};
    for (const auto& [flag, code] : order)
        if (modifiers & flag)
            QVERIFY(m_desktop->sendKey({code, false, false, 0}));
    QVERIFY(m_desktop->sendKey({virtualKey, false, false, 0}));
    QVERIFY(m_desktop->sendKey({virtualKey, true, false, 0}));
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (modifiers & it->first)
            QVERIFY(m_desktop->sendKey({it->second, true, false, 0}));
    // Nothing may stay queued on the connection when the caller starts waiting for the signal.
    m_desktop->sync();
}

void TestX11Hotkeys::initTestCase()
{
    m_desktop = createDesktop();
    // A failure here stops the run before any test function, so none runs against another backend.
    QCOMPARE(m_desktop->backendName(), QStringLiteral("x11"));
}

void TestX11Hotkeys::cleanup()
{
    m_desktop->setNumLock(false);
    m_desktop->setCapsLock(false);
}

void TestX11Hotkeys::firesWhenPressed_data()
{
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<unsigned>("modifiers");
    QTest::addColumn<bool>("numLock");
    QTest::addColumn<bool>("capsLock");
    const unsigned ctrlAlt = ModCtrl | ModAlt;
    QTest::newRow("Ctrl+Alt+K") << 0x4B << ctrlAlt << false << false;
    // X counts the locks as modifiers and matches a key grab on the exact modifier state, so a
    // grab for Ctrl+Alt alone would miss this press.
    QTest::newRow("Ctrl+Alt+K, Num Lock on") << 0x4B << ctrlAlt << true << false;
    QTest::newRow("Ctrl+Alt+K, Caps Lock on") << 0x4B << ctrlAlt << false << true;
    QTest::newRow("Ctrl+Alt+K, both locks on") << 0x4B << ctrlAlt << true << true;
    QTest::newRow("Ctrl+Alt+Num 1, Num Lock on") << 0x61 << ctrlAlt << true << false;
    // The cast matters: QTest checks each value's type against its column, which is unsigned.
    QTest::newRow("Shift+F5") << 0x74 << unsigned(ModShift) << false << false;
    QTest::newRow("Shift+Space") << 0x20 << unsigned(ModShift) << false << false;
    QTest::newRow("Win+A") << 0x41 << unsigned(ModWin) << false << false;
}

void TestX11Hotkeys::firesWhenPressed()
{
    QFETCH(int, virtualKey);
    QFETCH(unsigned, modifiers);
    QFETCH(bool, numLock);
    QFETCH(bool, capsLock);
    auto hotkeys = createGlobalHotkeys();
    QVERIFY(hotkeys->registerHotkey(virtualKey, modifiers));
    QVERIFY(hotkeys->isRegistered(virtualKey, modifiers));
    // Locks change after registration, so one registration has to serve every lock state.
    QVERIFY(m_desktop->setNumLock(numLock));
    QVERIFY(m_desktop->setCapsLock(capsLock));
    QSignalSpy pressed(hotkeys.get(), &GlobalHotkeys::pressed);
    press(virtualKey, modifiers);
    QTRY_COMPARE_WITH_TIMEOUT(pressed.count(), 1, 30000);
    QCOMPARE(pressed[0][0].toInt(), virtualKey);
    // The signal reports the modifiers as registered: with both locks on it still carries just
    // Ctrl and Alt.
    QCOMPARE(pressed[0][1].toUInt(), modifiers);
}

void TestX11Hotkeys::takenHotkeyIsRefused()
{
    // Two objects are two connections: to the server, two programs.
    auto first = createGlobalHotkeys();
    auto second = createGlobalHotkeys();
    const unsigned ctrlAlt = ModCtrl | ModAlt;
    QVERIFY(first->registerHotkey(0x4C, ctrlAlt));
    QVERIFY(!first->registerHotkey(0x4C, ctrlAlt));
    QVERIFY(!first->isAvailable(0x4C, ctrlAlt));
    QVERIFY(!second->registerHotkey(0x4C, ctrlAlt));
    QVERIFY(!second->isAvailable(0x4C, ctrlAlt));
    // Registration is tracked per object: the combination is taken, yet not by this one.
    QVERIFY(!second->isRegistered(0x4C, ctrlAlt));
    QVERIFY(!first->registerHotkey(0x4C, 0x10)); // no such modifier flag

    first->unregisterAll();
    QVERIFY(!first->isRegistered(0x4C, ctrlAlt));
    QVERIFY(second->isAvailable(0x4C, ctrlAlt));
    QVERIFY(second->registerHotkey(0x4C, ctrlAlt));
    QVERIFY(second->unregisterHotkey(0x4C, ctrlAlt));
    // Giving up a hotkey that is no longer held reports false.
    QVERIFY(!second->unregisterHotkey(0x4C, ctrlAlt));
}

void TestX11Hotkeys::releasedHotkeyNoLongerFires()
{
    auto hotkeys = createGlobalHotkeys();
    const unsigned ctrlAlt = ModCtrl | ModAlt;
    QVERIFY(hotkeys->registerHotkey(0x4B, ctrlAlt));
    QVERIFY(hotkeys->registerHotkey(0x4A, ctrlAlt));
    QVERIFY(hotkeys->unregisterHotkey(0x4B, ctrlAlt));
    QSignalSpy pressed(hotkeys.get(), &GlobalHotkeys::pressed);
    press(0x4B, ctrlAlt);
    press(0x4A, ctrlAlt);
    // Presses arrive in order: once J is seen, a K would have been too.
    QTRY_COMPARE_WITH_TIMEOUT(pressed.count(), 1, 30000);
    // Had K fired, its 0x4B would stand first here.
    QCOMPARE(pressed[0][0].toInt(), 0x4A);
}

void TestX11Hotkeys::lockStates_data()
{
    QTest::addColumn<bool>("caps");
    QTest::newRow("Caps Lock") << true;
    QTest::newRow("Num Lock") << false;
}

void TestX11Hotkeys::lockStates()
{
    QFETCH(bool, caps);
    auto state = [&] { return caps ? m_desktop->capsLock() : m_desktop->numLock(); };
    auto set = [&](bool on) { return caps ? m_desktop->setCapsLock(on) : m_desktop->setNumLock(on); };
    // On first, then off: whatever the starting state, at least one real switch is seen.
    QVERIFY(set(true));
    QVERIFY(state());
    QVERIFY(set(false));
    QVERIFY(!state());
}

void TestX11Hotkeys::heldModifiersAreSeen()
{
    // Relies on earlier tests having released their modifiers, as press() does.
    QVERIFY(!m_desktop->modifierKeysDown());
    QVERIFY(m_desktop->sendKey({0x11, false, false, 0}));
    m_desktop->sync();
    QVERIFY(m_desktop->modifierKeysDown());
    QVERIFY(m_desktop->sendKey({0x11, true, false, 0}));
    m_desktop->sync();
    QVERIFY(!m_desktop->modifierKeysDown());
}

QTEST_GUILESS_MAIN(TestX11Hotkeys)
#include "tst_x11hotkeys.moc"
