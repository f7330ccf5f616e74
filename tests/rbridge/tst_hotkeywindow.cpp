// The hotkey window: the saved assignments, both ways of adding a hotkey, availability, removal,
// the key list and its messages, against in-memory hotkeys.
#include "base/IniFile.h"
#include "base/MessageBox.h"
#include "platform/null/NullGlobalHotkeys.h"
#include "rbridge/HotKeyText.h"
#include "rbridge/ufrmHotKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using kest::TfrmHotKeys;

namespace {

// Drives the hotkey window through its own buttons, table and key list, and checks each result in
// three places: the row's text, the list of hotkeys and the in-memory registrations. A test first
// prepares the settings file and the hotkeys held elsewhere, then calls create, because the window
// reads and registers the saved hotkeys as it is built. Message boxes are answered by a responder
// that collects them, so no test waits for a user.
constexpr unsigned kCtrlAlt = platform::ModCtrl | platform::ModAlt;

// A widget that notes the keys pressed in it.
class KeyCounter : public QWidget {
public:
    // Holds key codes without their modifiers, so F4 and Alt+F4 leave the same entry.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

} // namespace

class TestHotKeyWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readsTheSavedHotkeys();
    void layoutAndKeyList();
    void textMethod_data();
    void textMethod();
    void getMethod();
    void availability();
    void removeEmptiesItsRows();
    void removeThatFailsWarns();
    void clearAll();
    void altF4DoesNothing();

private:
    void create();
    // The name must be the object name of an existing button, as the lookup result is used
    // unchecked.
    void click(const char* button) { m_window->findChild<QPushButton*>(button)->click(); }
    QStringList listTexts() const;

    // One folder serves all tests of the run, which is why cleanup has to delete the settings
    // file.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::NullGlobalHotkeys> m_hotkeys;
    std::unique_ptr<TfrmHotKeys> m_window;
    QList<kest::MessageRequest> m_messages;
};

void TestHotKeyWindow::init()
{
    m_hotkeys = std::make_unique<platform::NullGlobalHotkeys>();
    m_messages.clear();
    // Answers every box with Ok at once, so a click returns and the test can look at the message.
    // It captures this test object, and cleanup takes it out again.
    kest::setMessageResponder([this](const kest::MessageRequest& request) {
        m_messages << request;
        return QMessageBox::Ok;
    });
}

void TestHotKeyWindow::cleanup()
{
    kest::setMessageResponder(nullptr);
    // The window was built with a reference to the hotkeys, so it has to go before they do.
    m_window.reset();
    m_hotkeys.reset();
    // A file left behind would give the next test's window saved hotkeys that it doesn't expect.
    QFile::remove(m_dir.filePath("Kest.ini"));
}

void TestHotKeyWindow::create()
{
    m_window = std::make_unique<TfrmHotKeys>(*m_hotkeys, m_dir.filePath("Kest.ini"));
}

QStringList TestHotKeyWindow::listTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_window->ListBox->count(); ++i)
        texts << m_window->ListBox->item(i)->text();
    return texts;
}

// The number after HK is the row. Of the six saved entries three survive: rows 0, 1 and 10. Row 2
// is held elsewhere, row 3 repeats row 0 and row 4 is unreadable, so those rows stay empty and the
// registrations number three.
void TestHotKeyWindow::readsTheSavedHotkeys()
{
    kest::IniFile ini(m_dir.filePath("Kest.ini"));
    ini.setText("[Kest-R hotkeys]\nHK0=Ctrl+Alt+Num 1\nHK1=ctrl+shift+f5\nHK2=Ctrl+Alt+Num 2\nHK3=Ctrl+Alt+Num 1\n"
                "HK4=not a key\nHK10=Win+Page Up\n");
    QVERIFY(ini.save());
    // Has to come before create, which tries to register the saved hotkeys straight away.
    m_hotkeys->setTaken(0x62, kCtrlAlt); // another program holds Ctrl+Alt+Num 2
    create();
    const auto texts = m_window->hotKeyTexts();
    QCOMPARE(texts[0], QStringLiteral("Ctrl+Alt+Num 1"));
    // The file has this one in lower case; the window shows the standard spelling, not the text it
    // read.
    QCOMPARE(texts[1], QStringLiteral("Ctrl+Shift+F5"));
    QCOMPARE(texts[2], QString());  // taken: skipped
    QCOMPARE(texts[3], QString());  // the same hotkey again cannot be registered twice
    QCOMPARE(texts[4], QString());
    QCOMPARE(texts[10], QStringLiteral("Win+Page Up"));
    QCOMPARE(listTexts(), (QStringList{"Ctrl+Alt+Num 1", "Ctrl+Shift+F5", "Win+Page Up"}));
    QCOMPARE(m_hotkeys->registered().size(), 3);
    // Saved hotkeys that can't be used are passed over without a message, unlike those the user
    // tries to add.
    QVERIFY(m_messages.isEmpty());
    // Every saved text reads back to the hotkey it names.
    for (const QString& text : texts)
        if (!text.isEmpty())
            QCOMPARE(kest::hotKeyText(kest::hotKeyFromText(text)), text);
}

// No settings file exists here, so these are the window's own defaults.
void TestHotKeyWindow::layoutAndKeyList()
{
    create();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Kest-R hotkeys"));
    QVERIFY(m_window->isHidden());
    QCOMPARE(m_window->Edit1->text(), QStringLiteral("Ctrl+Alt+Num 1"));
    QVERIFY(m_window->findChild<QCheckBox*>("cbCtrl")->isChecked());
    QVERIFY(!m_window->findChild<QCheckBox*>("cbShift")->isChecked());
    QCOMPARE(m_window->strGrid->rowCount(), 12);
    QCOMPARE(m_window->strGrid->item(0, 0)->text(), QStringLiteral("Send: file"));
    QCOMPARE(m_window->strGrid->item(5, 0)->text(), QStringLiteral("Editor: line below and top"));
    QCOMPARE(m_window->strGrid->item(10, 0)->text(), QStringLiteral("R: help seleced word"));
    // The captions in the first column can't be selected; the other tests select cells in column
    // 1.
    QVERIFY(!(m_window->strGrid->item(3, 0)->flags() & Qt::ItemIsSelectable));
    QCOMPARE(m_window->SelectedHotKeyRow, 0);
    m_window->strGrid->setCurrentCell(6, 1);
    // Follows the table's current cell and decides which row the next assigned hotkey goes to.
    QCOMPARE(m_window->SelectedHotKeyRow, 6);

    QComboBox* keys = m_window->ComboBox1;
    QCOMPARE(keys->maxVisibleItems(), 12);
    QCOMPARE(keys->currentIndex(), 0);
    QCOMPARE(keys->itemText(0), QStringLiteral("Backspace"));
    QStringList names;
    for (int i = 0; i < keys->count(); ++i)
        names << keys->itemText(i);
    for (const char* name : {"Tab", "Enter", "Caps Lock", "Space", "A", "Z", "Num 1", "F5", "F24", "Num Lock",
                             "Scroll Lock", ";", "'"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
    QVERIFY(!names.contains(QStringLiteral("Clear"))); // code 12 lies outside the list's ranges
    // Passes if Shift is missing from the list; if it is there, it must come after Enter.
    QVERIFY(!names.contains(QStringLiteral("Shift")) || names.indexOf(QStringLiteral("Shift")) > names.indexOf(QStringLiteral("Enter")));
}

void TestHotKeyWindow::textMethod_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: assigned
    QTest::newRow("default text") << "Ctrl+Alt+Num 1" << "";
    QTest::newRow("not a hotkey") << "Ctrl+Banana" << "Ctrl+Banana doesn't appear to be a hotkey!";
    // This combination has to match the one textMethod marks as taken, where F9 is key 0x78.
    QTest::newRow("taken") << "Ctrl+Alt+F9" << "Ctrl+Alt+F9 couldn't be assigned to a hotkey!";
}

// The message column picks the branch. A success must show in the registration, row 3 and the
// list; a refusal gives exactly one warning and leaves the row and the list empty.
void TestHotKeyWindow::textMethod()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    m_hotkeys->setTaken(0x78, kCtrlAlt);
    create();
    m_window->strGrid->setCurrentCell(3, 1);
    m_window->Edit1->setText(text);
    click("btnTextToHotKey");
    if (message.isEmpty()) {
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_hotkeys->isRegistered(0x61, kCtrlAlt));
        QCOMPARE(m_window->hotKeyTexts()[3], text);
        QCOMPARE(listTexts(), QStringList{text});
    } else {
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, message);
        QCOMPARE(m_messages[0].kind, kest::MessageKind::Warning);
        QCOMPARE(m_window->hotKeyTexts()[3], QString());
        QVERIFY(listTexts().isEmpty());
    }
}

void TestHotKeyWindow::getMethod()
{
    create();
    // Ctrl is already ticked in a new window, so adding Shift and Win makes three modifiers.
    m_window->findChild<QCheckBox*>("cbShift")->setChecked(true);
    m_window->findChild<QCheckBox*>("cbWin")->setChecked(true);
    m_window->ComboBox1->setCurrentIndex(m_window->ComboBox1->findText("F5"));
    m_window->strGrid->setCurrentCell(8, 1);
    click("btnGetHotKey");
    QCOMPARE(m_window->hotKeyTexts()[8], QStringLiteral("Ctrl+Shift+Win+F5"));
    QVERIFY(m_hotkeys->isRegistered(0x74, platform::ModCtrl | platform::ModShift | platform::ModWin));

    // A second hotkey for the same row overwrites its text; the first stays registered and listed.
    m_window->ComboBox1->setCurrentIndex(m_window->ComboBox1->findText("F6"));
    click("btnGetHotKey");
    QCOMPARE(m_window->hotKeyTexts()[8], QStringLiteral("Ctrl+Shift+Win+F6"));
    QCOMPARE(listTexts(), (QStringList{"Ctrl+Shift+Win+F5", "Ctrl+Shift+Win+F6"}));

    // An index of -1 means no key is chosen, so the click has nothing to assign and only gives a
    // message.
    m_window->ComboBox1->setCurrentIndex(-1);
    click("btnGetHotKey");
    // When no message came, value(0) gives an empty request, so the comparison fails where an
    // index would run off the list.
    QCOMPARE(m_messages.value(0).text, QStringLiteral("No key selected from the list!"));
}

// The probe tells free, taken and unreadable apart. Text that can be read is repeated in its
// standard spelling, so ctrl+alt+f9 comes back as Ctrl+Alt+F9, while unreadable text is repeated
// as typed.
void TestHotKeyWindow::availability()
{
    m_hotkeys->setTaken(0x78, kCtrlAlt);
    create();
    const struct { const char* text; const char* message; } cases[] = {
        {"Ctrl+Alt+F8", "Ctrl+Alt+F8 is available for registration!"},
        {"ctrl+alt+f9", "Ctrl+Alt+F9 is NOT available for registration!"},
        {"nothing", "nothing doesn't appear to be a hotkey!"},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        m_window->Edit1->setText(QString::fromLatin1(c.text));
        click("btnTestHotKey");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QString::fromLatin1(c.message));
    }
    // Only the last case's message is left at this point, the one for unreadable text.
    QCOMPARE(m_messages[0].kind, kest::MessageKind::Warning);
    // The probe is released again.
    QVERIFY(m_hotkeys->registered().isEmpty());
}

void TestHotKeyWindow::removeEmptiesItsRows()
{
    create();
    m_window->strGrid->setCurrentCell(2, 1);
    // Goes to the row made current just before, so the cell has to be set ahead of each
    // assignment.
    m_window->AssignHotKey(kest::combineHotKey(kCtrlAlt, 0x61));
    m_window->strGrid->setCurrentCell(7, 1);
    m_window->AssignHotKey(kest::combineHotKey(kCtrlAlt, 0x62));
    m_window->ListBox->setCurrentRow(0);
    // Makes sure the selected entry is the hotkey of row 2 before it is removed; the checks below
    // depend on it.
    QCOMPARE(m_window->ListBox->currentItem()->text(), QStringLiteral("Ctrl+Alt+Num 1"));
    click("btnRemove");
    QCOMPARE(m_window->hotKeyTexts()[2], QString());
    QCOMPARE(m_window->hotKeyTexts()[7], QStringLiteral("Ctrl+Alt+Num 2"));
    QCOMPARE(listTexts(), QStringList{"Ctrl+Alt+Num 2"});
    QVERIFY(!m_hotkeys->isRegistered(0x61, kCtrlAlt));
    QVERIFY(m_messages.isEmpty());
}

// When the hotkey can't be unregistered, the user gets a warning and the list keeps its entry, but
// the row's text is emptied all the same.
void TestHotKeyWindow::removeThatFailsWarns()
{
    create();
    m_window->strGrid->setCurrentCell(4, 1);
    m_window->AssignHotKey(kest::combineHotKey(kCtrlAlt, 0x61));
    // Empties the registrations directly, so the window still lists a hotkey that no longer
    // exists.
    m_hotkeys->unregisterAll(); // gone behind the window's back
    m_window->ListBox->setCurrentRow(0);
    click("btnRemove");
    QCOMPARE(m_messages.value(0).text, QStringLiteral("Ctrl+Alt+Num 1 couldn't be removed!"));
    QCOMPARE(m_window->hotKeyTexts()[4], QString());
    QCOMPARE(listTexts(), QStringList{"Ctrl+Alt+Num 1"});
}

void TestHotKeyWindow::clearAll()
{
    create();
    for (int row : {0, 5, 10}) {
        m_window->strGrid->setCurrentCell(row, 1);
        // Adding the row gives three different keys, 0x70, 0x75 and 0x7A, so no assignment is
        // refused as a duplicate.
        m_window->AssignHotKey(kest::combineHotKey(platform::ModCtrl, 0x70 + row));
    }
    click("btnClearAll");
    QVERIFY(listTexts().isEmpty());
    QVERIFY(m_hotkeys->registered().isEmpty());
    for (const QString& text : m_window->hotKeyTexts())
        QVERIFY(text.isEmpty());
}

// The keys go to a separate widget, not to the hotkey window. It receives Alt+F4 until the window
// exists and no longer afterwards, so the window's block reaches beyond its own controls. Plain F4
// still arrives, so the block depends on Alt.
void TestHotKeyWindow::altF4DoesNothing()
{
    KeyCounter widget;
    widget.show();
    QTest::keyClick(&widget, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(widget.keys.contains(Qt::Key_F4));
    // The first press must be forgotten, or the check after create would find it.
    widget.keys.clear();
    create();
    QTest::keyClick(&widget, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!widget.keys.contains(Qt::Key_F4));
    QTest::keyClick(&widget, Qt::Key_F4);
    QVERIFY(widget.keys.contains(Qt::Key_F4));
}

// The window and its controls are widgets, so the test needs a full application object.
QTEST_MAIN(TestHotKeyWindow)
#include "tst_hotkeywindow.moc"
