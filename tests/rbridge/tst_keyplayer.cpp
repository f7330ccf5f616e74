// The key player against the recording desktop: what reaches the seam and what the user is shown.
#include "base/MessageBox.h"
#include "platform/null/NullDesktop.h"
#include "rbridge/KeyPlayer.h"

#include <QTest>

// Plays key scripts into an in-memory desktop and compares the key events, the sync calls and the
// messages that come out. Most tests build their own desktop and player, run one script and read
// the desktop's log afterwards. Errors in a script reach the user as message boxes, which a
// responder collects and answers with Ok.
class TestKeyPlayer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysAndMessagesInOrder();
    void waitSyncsEveryKey_data();
    void waitSyncsEveryKey();
    void numLockToggledThroughTheSeam();
    void emptyScriptSendsNothing();
    void badRepeatCountShowsItsError();
    void activateWindow();

private:
    QList<kest::MessageRequest> m_messages;
};

void TestKeyPlayer::init()
{
    m_messages.clear();
    kest::setMessageResponder([this](const kest::MessageRequest& request) {
        m_messages << request;
        return QMessageBox::Ok;
    });
}

void TestKeyPlayer::cleanup()
{
    kest::setMessageResponder(nullptr);
}

// The letter goes out first, then the empty braces raise the first box. Ctrl is pressed next, and
// the missing closing brace ends the script: Ctrl is released before the second box shows, so the
// user doesn't face it with a key held down. One error doesn't stop the script, but the result is
// still false.
void TestKeyPlayer::keysAndMessagesInOrder()
{
    platform::NullDesktop desktop;
    kest::KeyPlayer player(desktop);
    // The box shows between the keys: what came before it is out when it appears.
    kest::setMessageResponder([&](const kest::MessageRequest& request) {
        m_messages << request;
        desktop.sendKey(platform::KeyInput{0xFF, false, false, 0}); // marks the box's place
        return QMessageBox::Ok;
    });
    QVERIFY(!player.SendKeys(QStringLiteral("a{}^{HOME"), false));
    QStringList keys;
    for (const platform::KeyInput& key : desktop.keys())
        keys << QString::fromStdString(platform::describeKeyInput(key));
    QCOMPARE(keys, (QStringList{"down 0x41", "up 0x41", "down 0xff", "down 0x11", "up 0x11", "down 0xff"}));
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages[0].text, QStringLiteral("Invalid key name!"));
    QCOMPARE(m_messages[1].text, QStringLiteral("No close!"));
    for (const kest::MessageRequest& message : std::as_const(m_messages)) {
        QCOMPARE(message.caption, QStringLiteral("SendKeys Routine"));
        QCOMPARE(message.kind, kest::MessageKind::Warning);
        QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

// With waiting on, a sync follows each press and each release; with it off, a single sync closes
// the script.
void TestKeyPlayer::waitSyncsEveryKey_data()
{
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("wait") << true << QStringList{"down 0x41", "sync", "up 0x41", "sync"};
    QTest::newRow("no wait") << false << QStringList{"down 0x41", "up 0x41", "sync"};
}

void TestKeyPlayer::waitSyncsEveryKey()
{
    QFETCH(bool, wait);
    QFETCH(QStringList, calls);
    platform::NullDesktop desktop;
    kest::KeyPlayer player(desktop);
    QVERIFY(player.SendKeys(QStringLiteral("a"), wait));
    QCOMPARE(desktop.calls(), calls);
}

void TestKeyPlayer::numLockToggledThroughTheSeam()
{
    platform::NullDesktop desktop;
    kest::KeyPlayer player(desktop);
    QVERIFY(player.SendKeys(QStringLiteral("{NUMLOCK}")));
    QVERIFY(desktop.numLock());
    // The name may be in lower case. The lock is on at this point, and five toggles leave it off,
    // as a single one would.
    QVERIFY(player.SendKeys(QStringLiteral("{numlock 5}")));
    QVERIFY(!desktop.numLock());
    // The lock is switched as a state, so no key event may appear in the log.
    QVERIFY(desktop.keys().isEmpty());
}

void TestKeyPlayer::emptyScriptSendsNothing()
{
    platform::NullDesktop desktop;
    kest::KeyPlayer player(desktop);
    QVERIFY(!player.SendKeys(QString()));
    // Not even the closing sync is sent for an empty script, although the result is false and no
    // message appears.
    QVERIFY(desktop.calls().isEmpty());
    QVERIFY(m_messages.isEmpty());
}

// The count is read after Shift has gone down. The error ends the script, so neither a nor b is
// typed and the two logged events are Shift's press and release. The message shows the count in
// upper case.
void TestKeyPlayer::badRepeatCountShowsItsError()
{
    platform::NullDesktop desktop;
    kest::KeyPlayer player(desktop);
    QVERIFY(!player.SendKeys(QStringLiteral("+{a 1x}b")));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("'1X' is not a valid integer value"));
    QCOMPARE(m_messages[0].kind, kest::MessageKind::Error);
    const QList<platform::KeyInput> keys = desktop.keys();
    QCOMPARE(keys.size(), 2);
    QVERIFY(keys.last().up); // Shift is not left down
}

void TestKeyPlayer::activateWindow()
{
    platform::NullDesktop desktop;
    kest::KeyPlayer player(desktop);
    const platform::WindowHandle console = desktop.addWindow(QStringLiteral("R Console"));
    QVERIFY(player.ActivateWindow(console));
    QCOMPARE(desktop.activeWindow(), console);
    // Handle 0 and the handle of a window that has since gone are both refused.
    QVERIFY(!player.ActivateWindow(0));
    desktop.removeWindow(console);
    QVERIFY(!player.ActivateWindow(console));
}

// The in-memory desktop needs no real windows, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestKeyPlayer)
#include "tst_keyplayer.moc"
