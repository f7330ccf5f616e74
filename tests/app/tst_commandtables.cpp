// The command tables of the frame and the documents against the registry, the stable editor
// command numbers, and the document commands following the active document.
#include "app/DocumentTabBar.h"
#include "app/FileController.h"
#include "app/OptionsController.h"
#include "app/ProjectController.h"
#include "app/ToolsController.h"
#include "app/ViewController.h"
#include "app/WindowController.h"
#include "commands/CommandRegistry.h"
#include "commands/EditorCommands.h"
#include "editor/DocumentCommands.h"
#include "editor/EditorTestKit.h"
#include "info/InfoController.h"

#include <QAction>
#include <QMenu>

using namespace kest;
using namespace kest::testkit;

// Compares the static menu, bar and key tables with the commands a running frame registers, then
// drives the shared document commands through open documents. The data-driven slots run once for
// each row of their _data twin. Every slot that needs the program builds its own local Frame over
// m_syn, so open documents and the active one do not carry over from slot to slot. The numbering
// slots need no Frame, as EditorCommand and DocumentCommands answer through static functions. A
// command's object name ties it all together: the tables list it, the registry is asked for it and
// the documents hand out the action behind it.
class TestCommandTables : public QObject {
    Q_OBJECT
private slots:
    void everyTableNamesRegisteredCommands_data();
    void everyTableNamesRegisteredCommands();
    void commandsAreFoundByTheirOwnNames();
    void editorCommandNumbersStayAndHaveNames_data();
    void editorCommandNumbersStayAndHaveNames();
    void documentCommandsFollowTheActiveDocument();
    void documentCommandsRestWithoutDocument();

private:
    // Handed to each Frame. As a member it outlives them, since they are locals of the slots.
    TdmSyn m_syn;
};

// Turns each table into a plain list of names under a row label, so a failure tells which menu or
// bar is wrong. The tables are static and need no Frame here. A new table is checked only once it
// has a row in this list.
void TestCommandTables::everyTableNamesRegisteredCommands_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("File menu") << commandNames(FileController::fileMenuTable());
    QTest::newRow("file bar") << commandNames(FileController::fileBarTable());
    QTest::newRow("Window menu") << commandNames(WindowController::windowMenuTable());
    QTest::newRow("View menu") << commandNames(ViewController::viewMenuTable());
    QTest::newRow("tools bar") << commandNames(ViewController::toolsBarTable());
    QTest::newRow("Options menu") << commandNames(OptionsController::optionsMenuTable());
    QTest::newRow("R menu") << commandNames(OptionsController::rMenuTable());
    QTest::newRow("settings bar") << commandNames(OptionsController::settingsBarTable());
    QTest::newRow("Search menu") << commandNames(ToolsController::searchMenuTable());
    QTest::newRow("Projects menu") << commandNames(ProjectController::projectsMenuTable());
    QTest::newRow("project pop-up") << commandNames(ProjectController::popupMenuTable());
    QTest::newRow("project bar") << commandNames(ProjectController::toolBarTable());
    QTest::newRow("Tools menu") << commandNames(ToolsController::toolsMenuTable());
    QTest::newRow("Help menu") << commandNames(InfoController::helpMenuTable());
    QTest::newRow("Web menu") << commandNames(InfoController::webMenuTable());
    QTest::newRow("search bar") << commandNames(ToolsController::searchBarTable());
    QTest::newRow("filter bar") << commandNames(ToolsController::filterBarTable());
    QTest::newRow("macro bar") << commandNames(ToolsController::macroBarTable());
    QTest::newRow("document File menu") << commandNames(DocumentCommands::fileMenuTable());
    QTest::newRow("document Edit menu") << commandNames(DocumentCommands::editMenuTable());
    QTest::newRow("document Format menu") << commandNames(DocumentCommands::formatMenuTable());
    QTest::newRow("document Search menu") << commandNames(DocumentCommands::searchMenuTable());
    QTest::newRow("view pop-up") << commandNames(DocumentCommands::contextMenuTable());
    // The key table yields pairs of number and name, so its names are gathered by hand into the
    // same list form the other rows have.
    QStringList keyCommands;
    for (const auto& [number, name] : DocumentCommands::keyCommands())
        keyCommands << QString::fromLatin1(name);
    QTest::newRow("key-table commands") << keyCommands;
}

void TestCommandTables::everyTableNamesRegisteredCommands()
{
    QFETCH(QStringList, names);
    Frame frame(m_syn);
    // An empty list would pass the loop below without a single check.
    QVERIFY(!names.isEmpty());
    // The first missing name ends the row, and the message is that name.
    for (const QString& name : std::as_const(names))
        QVERIFY2(frame.main()->commands().contains(name), qPrintable(name));
}

// Takes every registered action through both lookups: command() with the exact name and find()
// with the upper-case one. Both must return the very same action object.
void TestCommandTables::commandsAreFoundByTheirOwnNames()
{
    Frame frame(m_syn);
    const CommandRegistry& commands = frame.main()->commands();
    // Names that differ only in letter case fall together here: "Find" and "FIND" would leave one
    // entry for two actions, and the size comparison after the loop would fail.
    QSet<QString> folded;
    for (QAction* action : commands.commands()) {
        const QString name = action->objectName();
        // There is no name to report when this fails, so the message shows the action's text.
        QVERIFY2(!name.isEmpty(), qPrintable(action->text()));
        QCOMPARE(commands.command(name), action);
        QCOMPARE(commands.find(name.toUpper()), action);
        folded << name.toCaseFolded();
    }
    QCOMPARE(folded.size(), commands.commands().size());
    // The R bridge's commands are registered too, under their own names.
    QVERIFY(commands.contains("TBRSendLine") && commands.contains("menSendToRFile"));
}

// The numbers are written out as literals, not taken from the code under test, so renumbering a
// command fails here. Stored key files hold the bare number, and a changed one would make an old
// shortcut run another command.
void TestCommandTables::editorCommandNumbersStayAndHaveNames_data()
{
    // Numbers stored in Shortcuts.kest files.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("ecLeft") << "ecLeft" << 1;
    QTest::newRow("ecSelLeft") << "ecSelLeft" << 101;
    QTest::newRow("ecSelectAll") << "ecSelectAll" << 199;
    QTest::newRow("ecGotoMarker9") << "ecGotoMarker9" << 310;
    QTest::newRow("ecDeleteLastChar") << "ecDeleteLastChar" << 501;
    QTest::newRow("ecUndo") << "ecUndo" << 601;
    QTest::newRow("ecBlockIndent") << "ecBlockIndent" << 610;
    QTest::newRow("ecUpperCase") << "ecUpperCase" << 620;
    QTest::newRow("ecAutoCompletion") << "ecAutoCompletion" << 650;
}

// Checks the mapping both ways: "ecUndo" and "ecundo" both give 601, and 601 gives back "ecUndo"
// in its proper case.
void TestCommandTables::editorCommandNumbersStayAndHaveNames()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(EditorCommand::numberOf(name), number);
    QCOMPARE(EditorCommand::numberOf(name.toLower()), number);
    QCOMPARE(EditorCommand::nameOf(number), name);
    // Every command the default key table binds and every key-table document command has a name.
    for (const KeyBinding& binding : EditorCommand::defaultBindings())
        QVERIFY2(!EditorCommand::nameOf(binding.command).isEmpty(), qPrintable(QString::number(binding.command)));
    // The number has no name when this fails, so the message is the document command bound to it.
    // Neither loop uses the fetched row; they simply run again with each one.
    for (const auto& [keyNumber, documentCommand] : DocumentCommands::keyCommands())
        QVERIFY2(!EditorCommand::nameOf(keyNumber).isEmpty(), documentCommand);
}

// Gives two documents opposite states and switches between them. Document a has line selection and
// no changes, b has normal selection and becomes modified, so the checked and enabled states show
// which document the commands stand for.
void TestCommandTables::documentCommandsFollowTheActiveDocument()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    TfrmEditor* a = frame.open("a.r", "abc\n");
    // Must come before b is opened: the action is shared and acts on whichever document is active.
    a->command("actLineSelect")->trigger();
    TfrmEditor* b = frame.open("b.r", "xyz\n");
    // One command for every document, the one the menus hold.
    QAction* upper = main->commands().command("actUpper");
    // Compares pointers: an equal but separate action for each document would fail.
    QCOMPARE(a->command("actUpper"), upper);
    QCOMPARE(b->command("actUpper"), upper);
    QVERIFY(submenuOf(main->documentCommands().formatMenu(), "menFormatWord")->actions().contains(upper));
    // Its shortcut lives in the active document only.
    QVERIFY(b->actions().contains(upper));
    // The check on b alone would not show that the action was taken away from a.
    QVERIFY(!a->actions().contains(upper));

    // A macro finds it by name in any letter case; it acts on the active document.
    main->commands().find("ACTUPPER")->trigger();
    QCOMPARE(b->synEditor()->text(), QStringLiteral("XYZ\n"));
    QCOMPARE(a->synEditor()->text(), QStringLiteral("abc\n"));
    // Upper-casing modified b, so saving is on; a is still unmodified, which the same command
    // shows after the switch.
    QVERIFY(main->commands().command("FileSaveCmd")->isEnabled());
    QVERIFY(main->commands().command("actNormalSelect")->isChecked());

    // The other document brings its own state back.
    main->tabs()->setCurrentIndex(main->tabs()->tabOfDocument(a));
    // Polls with the event loop running, so the test does not depend on the activation being
    // immediate.
    QTRY_COMPARE(main->activeDocument(), a);
    QVERIFY(!main->commands().command("FileSaveCmd")->isEnabled());
    QVERIFY(main->commands().command("actLineSelect")->isChecked());
    // The pointer fetched while b was active now changes a, and b keeps its text.
    upper->trigger();
    QCOMPARE(a->synEditor()->text().left(3), QStringLiteral("ABC"));
    QCOMPARE(b->synEditor()->text(), QStringLiteral("XYZ\n"));
    QVERIFY(main->commands().command("FileSaveCmd")->isEnabled());

    main->tabs()->setCurrentIndex(main->tabs()->tabOfDocument(b));
    QTRY_COMPARE(main->activeDocument(), b);
    QVERIFY(main->commands().command("actNormalSelect")->isChecked());
    QVERIFY(b->actions().contains(upper) && !a->actions().contains(upper));

    // Closing the active document hands the commands to the one that comes forward.
    b->grantClose();
    main->commands().command("menFileClose")->trigger();
    QTRY_COMPARE(main->documentCommands().target(), a);
    QVERIFY(main->commands().command("actLineSelect")->isChecked());
    QVERIFY(a->actions().contains(upper));
}

// Looks at the same actions in three phases: before any document, with one open, and after all are
// closed.
void TestCommandTables::documentCommandsRestWithoutDocument()
{
    Frame frame(m_syn);
    TfrmKestMain* main = frame.main();
    // Fetched once and used again after closeAll(), so the actions have to live as long as the
    // frame, not as long as a document.
    const QList<QAction*> documentCommands = main->documentCommands().commands();
    QVERIFY(!documentCommands.isEmpty());
    for (QAction* command : documentCommands)
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    frame.open("a.r", "x\n");
    // Shows that opening a document did enable something; otherwise the last loop would also pass
    // for commands that never came on.
    QVERIFY(main->commands().command("Find")->isEnabled());
    main->closeAll();
    for (QAction* command : documentCommands)
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    QCOMPARE(main->documentCommands().target(), nullptr);
}

// Supplies main() with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestCommandTables)
#include "tst_commandtables.moc"
