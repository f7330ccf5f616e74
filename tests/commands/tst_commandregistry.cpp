// The command registry: actions from their rows, checked and case-insensitive lookups, the
// enabling rules and aliases.
#include "commands/CommandRegistry.h"
#include "commands/MenuTable.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace kest;

// Checks the registry that turns command rows into QActions and finds them again by name. Each
// test builds its own registry on a fresh widget, adds a few commands and looks at the actions
// that come back. Lookups cover added, adopted and alias actions as well as the editor's own
// commands. Enabling is driven by telling the registry whether documents are open. The last test
// builds a menu from a table that refers to commands by name, so those commands are added first.
class TestCommandRegistry : public QObject {
    Q_OBJECT
private slots:
    void actionComesFromItsRow();
    void lookupByName_data();
    void lookupByName();
    void lookupCoversEditorCommands_data();
    void lookupCoversEditorCommands();
    void enablingRules_data();
    void enablingRules();
    void aliasRunsAndFollowsItsTarget();
    void menuFromTable();
};

void TestCommandRegistry::actionComesFromItsRow()
{
    QWidget window;
    CommandRegistry commands(&window);
    // The shortcut text holds several key sequences separated by semicolons; their order is kept,
    // and Qt treats the first as the primary one.
    QAction* upper = commands.add({.name = "actUpper", .caption = "Uppercase", .hint = "Uppercase word",
                                   .shortcuts = "Alt+U; Ctrl+Alt+J", .checkable = true, .checked = true});
    QCOMPARE(upper->objectName(), QStringLiteral("actUpper"));
    QCOMPARE(upper->text(), QStringLiteral("Uppercase"));
    QCOMPARE(upper->toolTip(), QStringLiteral("Uppercase word"));
    QCOMPARE(upper->shortcuts(), (QList<QKeySequence>{QKeySequence("Alt+U"), QKeySequence("Ctrl+Alt+J")}));
    QVERIFY(upper->isCheckable() && upper->isChecked());
    // Window commands work wherever the focus is in the window; focus-scoped ones only inside
    // the widget their owner gives them.
    QVERIFY(window.actions().contains(upper));
    QAction* find = commands.add({.name = "Find", .caption = "Find", .shortcuts = "Ctrl+F", .focusScoped = true});
    QVERIFY(!window.actions().contains(find));
    QCOMPARE(find->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    // The list follows the order of adding and includes focus-scoped commands, even though those
    // are not attached to the window.
    QCOMPARE(commands.commands(), (QList<QAction*>{upper, find}));
}

void TestCommandRegistry::lookupByName_data()
{
    QTest::addColumn<QString>("name");
    // contains() matches the exact spelling only, while find() ignores letter case. "ACTUPPER" is
    // therefore found but not contained.
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("found");
    QTest::newRow("own spelling") << "actUpper" << true << true;
    QTest::newRow("other letter case") << "ACTUPPER" << false << true;
    QTest::newRow("adopted command") << "menSendToRFile" << true << true;
    QTest::newRow("adopted, lower case") << "mensendtorfile" << false << true;
    // Names are not trimmed, so a trailing blank makes a different name even for the
    // case-insensitive lookup.
    QTest::newRow("trailing blank") << "actUpper " << false << false;
    QTest::newRow("unknown") << "actNoSuchCommand" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestCommandRegistry::lookupByName()
{
    QFETCH(QString, name);
    QFETCH(bool, exact);
    QFETCH(bool, found);
    QWidget window;
    CommandRegistry commands(&window);
    QAction* upper = commands.add({.name = "actUpper", .caption = "Uppercase"});
    auto* adopted = new QAction("File", &window);
    // An adopted action has no row to take a name from; its object name is what lookups go by, so
    // it is set before adopt().
    adopted->setObjectName("menSendToRFile");
    commands.adopt(adopted);
    QAction* hit = commands.find(name);
    QCOMPARE(hit != nullptr, found);
    if (found)
        QCOMPARE(hit, name.compare("actUpper", Qt::CaseInsensitive) == 0 ? upper : adopted);
    QCOMPARE(commands.contains(name), exact);
    // command() is asked only for names spelled exactly as registered, and must then return the
    // same action as find().
    if (exact)
        QCOMPARE(commands.command(name), hit);
}

void TestCommandRegistry::lookupCoversEditorCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isAction");
    QTest::addColumn<int>("editorCommand"); // -1: none
    QTest::newRow("command") << "actupper" << true << -1;
    QTest::newRow("editor command") << "ecLeft" << false << 1;
    QTest::newRow("editor command, upper case") << "ECSELLEFT" << false << 101;
    // ecNone is a known command with the value 0, so the result must hold a 0 and not be empty,
    // which would show as -1 below.
    QTest::newRow("ecNone") << "ecNone" << false << 0;
    QTest::newRow("unknown") << "ecNoSuchKey" << false << -1;
}

void TestCommandRegistry::lookupCoversEditorCommands()
{
    QFETCH(QString, name);
    QFETCH(bool, isAction);
    QFETCH(int, editorCommand);
    QWidget window;
    CommandRegistry commands(&window);
    commands.add({.name = "actUpper", .caption = "Uppercase"});
    const NamedCommand found = commands.lookup(name);
    QCOMPARE(found.action != nullptr, isAction);
    QCOMPARE(found.editorCommand.value_or(-1), editorCommand);
}

void TestCommandRegistry::enablingRules_data()
{
    // The rule travels through the test table as an int and is cast back to Enabling where it is
    // used.
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("documentsOpen");
    QTest::addColumn<bool>("afterLastClosed");
    QTest::newRow("always") << int(Enabling::Always) << true << true << true;
    QTest::newRow("pending") << int(Enabling::Pending) << false << false << false;
    QTest::newRow("with documents") << int(Enabling::WithDocuments) << false << true << false;
    // Opening documents does not enable such a command, since that is left to its owner, but
    // closing the last one does disable it.
    QTest::newRow("by owner") << int(Enabling::ByOwner) << false << false << false;
}

void TestCommandRegistry::enablingRules()
{
    QFETCH(int, rule);
    QFETCH(bool, atStart);
    QFETCH(bool, documentsOpen);
    QFETCH(bool, afterLastClosed);
    QWidget window;
    CommandRegistry commands(&window);
    QAction* action = commands.add({.name = "cmd", .caption = "Command", .enabling = Enabling(rule)});
    QCOMPARE(action->isEnabled(), atStart);
    commands.setDocumentsOpen(true);
    QCOMPARE(action->isEnabled(), documentsOpen);
    // Without this step the action would still be disabled from the start, and the last check
    // could not show that closing the documents switches it off.
    if (Enabling(rule) == Enabling::ByOwner)
        action->setEnabled(true); // the owner's own rule, while documents are open
    commands.setDocumentsOpen(false);
    QCOMPARE(action->isEnabled(), afterLastClosed);
}

void TestCommandRegistry::aliasRunsAndFollowsItsTarget()
{
    QWidget window;
    CommandRegistry commands(&window);
    int runs = 0;
    // ByOwner makes the target start disabled, so the alias has to start disabled too, though its
    // own row sets no rule.
    QAction* saveAll = commands.add({.name = "actSaveAll", .caption = "Save all", .icon = "document-save",
                                     .enabling = Enabling::ByOwner},
                                    [&runs] { ++runs; });
    QAction* alias = commands.addAlias({.name = "menSaveAll", .caption = "Save all"}, "actSaveAll");
    QVERIFY(!alias->isEnabled());
    saveAll->setEnabled(true);
    QVERIFY(alias->isEnabled());
    // The alias has no handler of its own: triggering it must run the target's handler, exactly
    // once.
    alias->trigger();
    QCOMPARE(runs, 1);
    // The alias's row names no icon, so it has to take over the target's; copies of one QIcon
    // share a cache key.
    QCOMPARE(alias->icon().cacheKey(), saveAll->icon().cacheKey());
    // Looking up the alias's name returns the alias itself, not the action it stands for.
    QCOMPARE(commands.find("MENSAVEALL"), alias);
}

void TestCommandRegistry::menuFromTable()
{
    QWidget window;
    CommandRegistry commands(&window);
    commands.add({.name = "actNew", .caption = "&New"});
    commands.add({.name = "actExit", .caption = "E&xit"});
    const MenuItem table = submenu("menFile", "&File", {
        item("actNew"), submenu("menRecentFiles", "Recent files"), separator(), item("actExit"),
    });
    QMenu* menu = buildMenu(table, commands, &window);
    QCOMPARE(menu->objectName(), QStringLiteral("menFile"));
    QCOMPARE(menu->title(), QStringLiteral("&File"));
    const QList<QAction*> entries = menu->actions();
    QCOMPARE(entries.size(), 4);
    // The menu holds the registry's own action, not a copy, so its enabled state and shortcuts
    // stay those of the command.
    QCOMPARE(entries[0], commands.command("actNew"));
    QCOMPARE(entries[1]->menu(), submenuOf(menu, "menRecentFiles"));
    QVERIFY(entries[2]->isSeparator());
    QCOMPARE(entries[3], commands.command("actExit"));
    // Only command items are listed: the separator and the names of the menus themselves are left
    // out.
    QCOMPARE(commandNames(table), (QStringList{"actNew", "actExit"}));
}

// These tests create widgets, which need a QApplication; a main function without a GUI would not
// do here.
QTEST_MAIN(TestCommandRegistry)
#include "tst_commandregistry.moc"
