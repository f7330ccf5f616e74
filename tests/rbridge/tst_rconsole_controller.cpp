// The R console controller in a frame: what the detection ticks enable and show, the R menu and
// tool bar, starting and closing the preferred R program, the tool bar's saved place, and the
// global hotkeys running their rows' commands.
#include "FakeHost.h"
#include "RecordingDesktop.h"

#include "base/MessageBox.h"
#include "platform/null/NullGlobalHotkeys.h"
#include "rbridge/HotKeyText.h"
#include "rbridge/RConsoleController.h"
#include "rbridge/RToolBarDock.h"
#include "rbridge/ufrmHotKeys.h"
#include "base/StatusPanels.h"
#include <QToolBar>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using kest::RCommand;

namespace {

// Lists object names in their order with "-" for a separator, so one comparison checks the
// commands, their order and their grouping.
QStringList namesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* action : actions)
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

} // namespace

// Drives a real controller inside a fake frame, with a desktop that records what is typed and
// hotkeys pressed by call. A test first sets the host's settings and document, then calls
// create(), adds windows by title and mostly calls the detection tick itself instead of waiting
// for the timer. What the controller did is then read from the actions, the recorded steps and the
// host's counters.
class TestRConsoleController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuAndToolBarLayout();
    void hiddenUntilTheFirstTick();
    void ticksFollowTheConsole();
    void splusConsoleHasNoClearOrHelp();
    void resourcesHiddenNeverShow();
    void sendFileWaitsForAName();
    void statusShowsTheHotkeyOption();
    void commandsRunThroughTheirActions();
    void initiatePreferredRgui_data();
    void initiatePreferredRgui();
    void preferredRguiDefault_data();
    void preferredRguiDefault();
    void closeSendsTheRequestToTheWindowFound();
    void viewToolbarsRWritesAtOnce();
    void toolBarPlace();
    void hotKeyRows_data();
    void hotKeyRows();
    void hotKeyWaitsForTheModifiers();
    void consoleThroughTmuxStartsTheLauncherSo_data();
    void consoleThroughTmuxStartsTheLauncherSo();
    void focusBackAfterASend_data();
    void focusBackAfterASend();
    void removeAllObjectsAsksFirst_data();
    void removeAllObjectsAsksFirst();
    void tooltipsNameTheConsole();
    void hotKeysSurviveThroughTheSettings();

private:
    void create();
    platform::WindowHandle addConsole(const QString& title);
    // Finds an action by its object name, or null if there is none. A submenu such as menSendToR
    // shares its name with its action, and the type asked for decides which of the two is found.
    QAction* action(const QString& name) const { return m_host->frame.findChild<QAction*>(name); }

    // Declared ahead of the controller, which is built on a reference to the host, so the host is
    // destroyed after it.
    std::unique_ptr<FakeHost> m_host;
    // This pointer and the one below own nothing. They are null until create() sets them, and
    // dangle once the controller that owns both objects is gone.
    RecordingDesktop* m_desktop = nullptr;
    platform::NullGlobalHotkeys* m_hotkeys = nullptr;
    std::unique_ptr<kest::RConsoleController> m_controller;
    // Every message shown since init(), oldest first, recorded in place of a dialog.
    QList<kest::MessageRequest> m_messages;
    // The button that answers every message. init() sets it back to Ok, so a test chooses its own
    // answer afterwards.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

void TestRConsoleController::init()
{
    m_host = std::make_unique<FakeHost>();
    m_messages.clear();
    m_answer = QMessageBox::Ok;
    // Answers messages without opening a dialog, which would wait for a user. The function holds a
    // pointer to this object, so cleanup() takes it out again.
    kest::setMessageResponder([this](const kest::MessageRequest& request) {
        m_messages << request;
        return m_answer;
    });
}

// Builds the controller and applies the settings the host holds at that moment, so a test that
// depends on a setting at start must set it before this call.
void TestRConsoleController::create()
{
    auto desktop = std::make_unique<RecordingDesktop>();
    auto hotkeys = std::make_unique<platform::NullGlobalHotkeys>();
    // The plain pointers are taken before the move, which leaves both unique pointers empty.
    m_desktop = desktop.get();
    m_hotkeys = hotkeys.get();
    m_controller = std::make_unique<kest::RConsoleController>(*m_host, std::move(desktop), std::move(hotkeys));
    m_controller->applySettings();
}

void TestRConsoleController::cleanup()
{
    kest::setMessageResponder(nullptr);
    // The controller goes first because it refers to the host.
    m_controller.reset();
    m_host.reset();
}

// Adds a window to the fake desktop, so create() must have run. The controller learns of it at its
// next detection tick. The handle is what a test needs to remove the window or to recognise it.
platform::WindowHandle TestRConsoleController::addConsole(const QString& title)
{
    return m_desktop->windows.addWindow(title);
}

void TestRConsoleController::menuAndToolBarLayout()
{
    // No tick is needed: the menus and the tool bar are complete as soon as the controller exists,
    // though still hidden.
    create();
    QCOMPARE(namesOf(m_host->rMenu()->actions()),
             (QStringList{"menRInitiateClose", "-", "menSendToR", "-", "menREditorCurrentLineToTop", "menRSetWorkingDirectory", "-",
                          "menControllingR", "-", "menRHotKeys", "-", "menRDPP"}));
    // Asks for the QMenu of this name, since the action sharing the name has no list of entries.
    QCOMPARE(namesOf(m_host->frame.findChild<QMenu*>("menRInitiateClose")->actions()),
             (QStringList{"menInitiateR", "menCloseR"}));
    QCOMPARE(namesOf(m_host->frame.findChild<QMenu*>("menSendToR")->actions()),
             (QStringList{"menSendToRFile", "menSendToRSelection", "menSendToRAll", "-", "menSendToRLine",
                          "menSendToRStatement", "menSendToRLinesToEndPage", "-", "menSendToRCursorToEndLine",
                          "menSendToRCursorToBegginingLine"}));
    QCOMPARE(namesOf(m_host->frame.findChild<QMenu*>("menControllingR")->actions()),
             (QStringList{"menRRPrintVariableContent", "menRRListVariableNames", "-", "menRListAllObjects",
                          "menRRemoveAllObjects", "-", "menRClearConsole", "menRCloseAllGraphicDevices",
                          "menRClearAll", "-", "menRREscape", "-", "menRRHelpSelectedWord", "menRRHelp"}));
    auto* bar = m_host->frame.findChild<QToolBar*>("TBRMain");
    QVERIFY(bar);
    QCOMPARE(bar->windowTitle(), QStringLiteral("R toolbar"));
    QCOMPARE(namesOf(bar->actions()),
             (QStringList{"TBRSendFile", "TBRSendSelection", "TBRSendAll", "-", "TBRSendLine", "TBRSendStatement", "TBRSendLineToEndPage",
                          "-", "TBRSetWorkingDirectory", "TBRCurrentLineToTop", "-", "TBRSendCursorToEndLine", "TBRSendCursorToBeginningLine",
                          "-", "TBRRPrintVariableContent", "TBRRListVariableNames", "-", "TBRListAllObjects",
                          "TBRRemoveAllObjects", "-", "TBRClearConsole", "TBRCloseAllGraphics", "TBRClearAll", "-",
                          "TBRREsc", "-", "TBRRHelpSelectedWord", "TBRRHelp"}));
    QCOMPARE(action("TBRSendCursorToBeginningLine")->toolTip(), QStringLiteral("Send cursor to beggining line"));
    QCOMPARE(action("TBRREsc")->toolTip(), QStringLiteral("R escape"));
    QCOMPARE(action("menSendToRCursorToEndLine")->text(), QStringLiteral("Cursor to &end line"));
    QCOMPARE(m_host->frame.findChild<QMenu*>("menRInitiateClose")->title(), QStringLiteral("Inititate / Close Rgui"));
    QVERIFY(m_host->toolBarsMenu()->actions().contains(action("menViewToolbarsR")));
    // Separators have no icon and are passed over; every real button must have one.
    for (QAction* button : bar->actions())
        QVERIFY(button->isSeparator() || !button->icon().isNull());
}

void TestRConsoleController::hiddenUntilTheFirstTick()
{
    // Nothing has run the event loop since the timer started, so this is the state before the
    // first tick.
    create();
    QVERIFY(!m_host->rMenu()->menuAction()->isVisible());
    QVERIFY(m_controller->toolBarDock()->isHidden());
    for (QAction* button : m_controller->toolBarDock()->bar()->actions())
        QVERIFY(button->isSeparator() || !button->isEnabled());
    // The detection timer runs from the start. The document timer waits until
    // activeDocumentChanged reports a document, and this test reports none.
    QCOMPARE(m_controller->timerRisRunning()->interval(), 150);
    QVERIFY(m_controller->timerRisRunning()->isActive());
    QVERIFY(!m_controller->timerKestToR()->isActive());

    // The first tick without a console: the menu shows, its commands stay off.
    QTRY_VERIFY(m_host->rMenu()->menuAction()->isVisible());
    QVERIFY(!m_controller->toolBarDock()->isHidden());
    // Starting R is the one R command of use without a console, so it is on while the others
    // checked here are off.
    QVERIFY(action("menInitiateR")->isEnabled());
    QVERIFY(!action("menCloseR")->isEnabled());
    QVERIFY(!action("menSendToR")->isEnabled());
    QVERIFY(!action("menControllingR")->isEnabled());
    QVERIFY(!action("menREditorCurrentLineToTop")->isEnabled());
    QCOMPARE(m_host->status[3], QString());
}

void TestRConsoleController::ticksFollowTheConsole()
{
    m_host->document = std::make_unique<FakeDocument>();
    create();
    // The document alone is not enough: without a console the send commands stay off.
    m_controller->timerRisRunningTick();
    QVERIFY(!action("TBRSendLine")->isEnabled());

    // The new window changes nothing by itself; the actions follow at the tick after it.
    const platform::WindowHandle console = addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    // A sample of menu entries and tool bar buttons, document and console commands alike. QVERIFY2
    // prints the name of the one that fails.
    for (const char* name : {"menSendToR", "menSendToRLine", "TBRSendLine", "menREditorCurrentLineToTop",
                             "menControllingR", "menRListAllObjects", "TBRClearConsole", "TBRRHelp", "menCloseR"})
        QVERIFY2(action(name)->isEnabled(), name);
    // Start and close exclude each other: with a console found, just the close entry is on.
    QVERIFY(!action("menInitiateR")->isEnabled());
    QVERIFY(!action("TBRSendFile")->isEnabled()); // an untitled document
    QCOMPARE(m_controller->detector().RWindowHandle, console);

    // The loss of the window is noticed in the same way, at the next tick.
    m_desktop->windows.removeWindow(console);
    m_controller->timerRisRunningTick();
    for (const char* name : {"menSendToR", "TBRSendLine", "menControllingR", "TBRClearConsole", "menCloseR"})
        QVERIFY2(!action(name)->isEnabled(), name);
    QVERIFY(action("menInitiateR")->isEnabled());

    // With no document the document commands stay off while the console commands work.
    m_host->document.reset();
    addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    // Selection and word help need a document to take their text from; listing objects and plain
    // help do not.
    QVERIFY(!action("TBRSendSelection")->isEnabled());
    QVERIFY(!action("menRRHelpSelectedWord")->isEnabled());
    QVERIFY(action("TBRListAllObjects")->isEnabled());
    QVERIFY(action("menRRHelp")->isEnabled());
}

void TestRConsoleController::splusConsoleHasNoClearOrHelp()
{
    m_host->document = std::make_unique<FakeDocument>();
    create();
    addConsole(QStringLiteral("S-PLUS - [Commands]"));
    m_controller->timerRisRunningTick();
    // The title alone marks the window as S-PLUS, which turns off clearing the console and plain
    // help in the menu and on the bar.
    for (const char* name : {"menRClearConsole", "menRRHelp", "TBRClearConsole", "TBRRHelp"})
        QVERIFY2(!action(name)->isEnabled(), name);
    // These stay on, among them Clear all and help on the selected word, so the exception must not
    // spread to their neighbours.
    for (const char* name : {"menRListAllObjects", "TBRClearAll", "TBRREsc", "menSendToRSelection", "menRRHelpSelectedWord"})
        QVERIFY2(action(name)->isEnabled(), name);
}

void TestRConsoleController::resourcesHiddenNeverShow()
{
    // Set before create(), so the controller starts with its resources hidden.
    m_host->settingsValue.app.RResourcesVisible = false;
    m_host->document = std::make_unique<FakeDocument>();
    create();
    // The first round has no console and the second adds one; neither the tick nor the console may
    // bring the menu or the bar into view.
    for (bool console : {false, true}) {
        if (console)
            addConsole(QStringLiteral("RGui"));
        m_controller->timerRisRunningTick();
        QVERIFY(!m_host->rMenu()->menuAction()->isVisible());
        QVERIFY(!action("menViewToolbarsR")->isVisible());
        QVERIFY(m_controller->toolBarDock()->isHidden());
    }
    // Hidden, the document commands still follow the console, for the hotkeys.
    QVERIFY(action("menSendToRLine")->isEnabled());
}

void TestRConsoleController::sendFileWaitsForAName()
{
    m_host->document = std::make_unique<FakeDocument>();
    create();
    // Reports that a document is active, which starts the document timer.
    m_controller->activeDocumentChanged(true);
    QVERIFY(m_controller->timerKestToR()->isActive());
    addConsole(QStringLiteral("R Console"));
    // The order matters: the document tick notes whether the file has a name, and the detection
    // tick then sets the actions from that note and the console.
    m_controller->timerKestToRTick();
    m_controller->timerRisRunningTick();
    QVERIFY(!action("menSendToRFile")->isEnabled());

    // No tick is called by hand this time. Both timers must fire for the name to reach the action,
    // so the check waits.
    m_host->document->name = QStringLiteral("/work/saved.R");
    QTRY_VERIFY(action("menSendToRFile")->isEnabled());
    QVERIFY(action("TBRSendFile")->isEnabled());

    // The last document gone: the document timer stops and forgets the name.
    m_host->document.reset();
    m_controller->activeDocumentChanged(false);
    QVERIFY(!m_controller->timerKestToR()->isActive());
    QVERIFY(!m_controller->ActiveFileHasName);
    m_controller->timerRisRunningTick();
    QVERIFY(!action("menSendToRFile")->isEnabled());
}

void TestRConsoleController::statusShowsTheHotkeyOption()
{
    create();
    // The option is switched through the button of the hotkey window, which must write it to the
    // host's settings at once.
    auto* active = m_controller->hotKeyWindow()->findChild<QAbstractButton*>("rbActive");
    QVERIFY(active);
    active->click();
    QVERIFY(m_host->settingsValue.app.KestRHotKeysActive);
    m_controller->timerRisRunningTick();
    QCOMPARE(m_host->status[3], QString()); // only while a console is found
    const platform::WindowHandle console = addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    QCOMPARE(m_host->status[3], QStringLiteral("Kest-R hotkeys active"));
    // With the console still there, switching off changes the text and does not empty it.
    m_controller->hotKeyWindow()->findChild<QAbstractButton*>("rbInactive")->click();
    m_controller->timerRisRunningTick();
    QCOMPARE(m_host->status[3], QStringLiteral("Kest-R hotkeys inactive"));
    // Without a console the panel is empty again, whatever the option says.
    m_desktop->windows.removeWindow(console);
    m_controller->timerRisRunningTick();
    QCOMPARE(m_host->status[3], QString());
}

void TestRConsoleController::commandsRunThroughTheirActions()
{
    m_host->document = std::make_unique<FakeDocument>();
    // Two lines, so the cursor has somewhere to go after the first is sent.
    m_host->document->primary.setText(QStringLiteral("x <- 1\ny <- 2\n"));
    create();
    addConsole(QStringLiteral("R Console"));
    // The tick finds the console and turns the commands on before they are triggered.
    m_controller->timerRisRunningTick();
    // A tick that comes due during a command's pauses waits for the command.
    QSignalSpy ticks(m_controller->timerRisRunning(), &QTimer::timeout);
    m_desktop->clear();
    action("TBRSendLine")->trigger();
    QVERIFY(m_desktop->listings > 0);
    // The line goes out with its line break, which makes the console run it.
    QCOMPARE(m_desktop->pastes, QStringList{"x <- 1\n"});
    action("menRListAllObjects")->trigger();
    // Just the last step is compared, since other steps may come before the typing.
    QCOMPARE(m_desktop->steps().constLast(), QStringLiteral("keys <C-u>ls()<ENTER>"));
    action("menREditorCurrentLineToTop")->trigger();
    int line = 0, index = 0;
    m_host->document->primary.getCursorPosition(&line, &index);
    // Lines count from 0. The cursor began on the first line, the one that was pasted, and stands
    // on the second after the commands.
    QCOMPARE(line, 1);
}

void TestRConsoleController::focusBackAfterASend_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("broughtToFront");
    QTest::newRow("off: the console keeps the focus") << false << "TBRSendLine" << 0;
    QTest::newRow("on, a send") << true << "TBRSendLine" << 1;
    QTest::newRow("on, a control command") << true << "menRListAllObjects" << 1;
    // This command moves the editor's own view and sends nothing to the console, so there is no
    // focus to fetch back.
    QTest::newRow("on, nothing sent") << true << "menREditorCurrentLineToTop" << 0;
}

void TestRConsoleController::focusBackAfterASend()
{
    QFETCH(bool, option);
    QFETCH(QString, action);
    QFETCH(int, broughtToFront);
    // The option must be in place before create().
    m_host->settingsValue.app.FocusEditorAfterSend = option;
    m_host->document = std::make_unique<FakeDocument>();
    m_host->document->primary.setText(QStringLiteral("x <- 1\n"));
    create();
    addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    // The column variable named action hides the member function of the same name, so the call
    // needs this->.
    this->action(action)->trigger();
    QCOMPARE(m_host->broughtToFront, broughtToFront);
}

void TestRConsoleController::removeAllObjectsAsksFirst_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("asked, yes") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("asked, no") << true << int(QMessageBox::No) << false;
    // The answer is No, yet the objects are removed, which proves that no question is asked with
    // the option off.
    QTest::newRow("option off") << false << int(QMessageBox::No) << true;
}

void TestRConsoleController::removeAllObjectsAsksFirst()
{
    QFETCH(bool, ask);
    QFETCH(int, answer);
    QFETCH(bool, removed);
    m_host->settingsValue.app.ConfirmRemoveAllObjects = ask;
    // init() has already set the answer to Ok, so the row's answer is put in here.
    m_answer = QMessageBox::StandardButton(answer);
    create();
    addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    m_desktop->clear();
    action("menRRemoveAllObjects")->trigger();
    // One question with the option on and none with it off.
    QCOMPARE(m_messages.size(), ask ? 1 : 0);
    if (ask) {
        QCOMPARE(m_messages[0].text, QString::fromLatin1(kest::RemoveAllObjectsQuestion));
        QCOMPARE(m_messages[0].kind, kest::MessageKind::Confirmation);
    }
    // The typed command must be among the steps exactly when the row says the objects are removed.
    QCOMPARE(m_desktop->steps().contains(QStringLiteral("keys <C-u>rm(list=ls(all=TRUE))<ENTER>")), removed);
}

void TestRConsoleController::tooltipsNameTheConsole()
{
    create();
    const platform::WindowHandle console = addConsole(QStringLiteral("RGui"));
    m_controller->timerRisRunningTick();
    // The handle is written in hexadecimal. The title "RGui" makes it an MDI console, while "R
    // Console" further down is described as a console window.
    const QString expected = QStringLiteral("R console: \"RGui\", MDI console found by its title (window 0x%1)").arg(console, 0, 16);
    QCOMPARE(m_controller->toolBarDock()->bar()->toolTip(), expected);
    // The status panel shows the same description as the bar.
    QCOMPARE(m_host->statusTips[kest::StatusPanel::HotKeys], expected);
    // A console that names its process: a new window, so a new description.
    m_desktop->windows.removeWindow(console);
    // Set before the window is added, so that it belongs to this process and the description ends
    // with the number.
    m_desktop->windowsProcess = 4242;
    const platform::WindowHandle named = addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    QCOMPARE(m_controller->toolBarDock()->bar()->toolTip(),
             QStringLiteral("R console: \"R Console\", console window found by its title (window 0x%1, process 4242)").arg(named, 0, 16));
    // With the console gone both tips must be emptied, or they would name a window that no longer
    // exists.
    m_desktop->windows.removeWindow(named);
    m_controller->timerRisRunningTick();
    QCOMPARE(m_controller->toolBarDock()->bar()->toolTip(), QString());
    QCOMPARE(m_host->statusTips[kest::StatusPanel::HotKeys], QString());
}

void TestRConsoleController::initiatePreferredRgui_data()
{
    QTest::addColumn<QString>("preferred"); // "script": a program that writes started.txt
    QTest::addColumn<int>("answer");        // to the question about an empty path
    QTest::addColumn<QString>("chosen");    // what the options dialog sets
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("error");
    // The options dialog would set a working program here. That nothing starts shows that No ends
    // the matter before the dialog.
    QTest::newRow("empty, No") << "" << int(QMessageBox::No) << "script" << false << "";
    QTest::newRow("empty, Yes, chosen") << "" << int(QMessageBox::Yes) << "script" << true << "";
    QTest::newRow("empty, Yes, still empty")
        << "" << int(QMessageBox::Yes) << "" << false << "The specified file was not found!";
    QTest::newRow("set") << "script" << int(QMessageBox::Ok) << "" << true << "";
    // A path whose folder is missing gives a different message from the empty path in the row
    // before.
    QTest::newRow("missing folder") << "/nowhere/at/all/R" << int(QMessageBox::Ok) << "" << false
                                    << "The specified path was not found!";
}

void TestRConsoleController::initiatePreferredRgui()
{
    QFETCH(QString, preferred);
    QFETCH(int, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, started);
    QFETCH(QString, error);
    // The started program proves itself by writing this file into the host's folder.
    const QString marker = m_host->folder.filePath(QStringLiteral("started.txt"));
    const QString script = m_host->folder.filePath(QStringLiteral("rgui.sh"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
    file.close();
    // Without the execute permission the script could not be started as a program.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    // The rows cannot know the script's path, which depends on the host's folder, so they say
    // "script" and it is replaced here.
    auto resolve = [&](const QString& value) { return value == QLatin1String("script") ? script : value; };

    // The empty key counts as a choice. Without the key the controller would fill in the console
    // launcher, and the path would never be empty.
    m_host->writeIni("[App Settings]\nRguiPreferred=\n");
    create();
    // Set after create(): the program is read when the action runs.
    m_host->settingsValue.app.RguiPreferred = resolve(preferred);
    // Plays the user's part in the options dialog by storing the row's choice.
    m_host->optionsDialog = [&](kest::KestSettings& s) { s.app.RguiPreferred = resolve(chosen); };
    m_answer = QMessageBox::StandardButton(answer);
    action("menInitiateR")->trigger();

    // An empty path leads to the question first. It is checked and then taken off the list, so
    // whatever is left below must be an error message.
    if (preferred.isEmpty()) {
        QCOMPARE(m_messages.value(0).text, QStringLiteral("The preferred Rgui was not defined.\rDo you desire to make this now?"));
        QCOMPARE(m_messages.value(0).kind, kest::MessageKind::Confirmation);
        QCOMPARE(m_host->optionsShown, answer == QMessageBox::Yes ? 1 : 0);
        m_messages.removeFirst();
    }
    // The program runs as a process of its own and writes its file some time after the action
    // returns, so the test waits for it.
    if (started)
        QTRY_VERIFY(QFile::exists(marker));
    else
        QVERIFY(!QFile::exists(marker));
    QCOMPARE(m_messages.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) {
        QCOMPARE(m_messages[0].text, error);
        QCOMPARE(m_messages[0].kind, kest::MessageKind::Error);
    }
}

void TestRConsoleController::consoleThroughTmuxStartsTheLauncherSo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("arguments");
    // The argument needs both the launcher's name and the option; either one alone adds nothing.
    QTest::newRow("launcher, option on") << "kest-r-console" << true << "--tmux";
    QTest::newRow("launcher, option off") << "kest-r-console" << false << "";
    QTest::newRow("another program, option on") << "my-rgui" << true << "";
}

void TestRConsoleController::consoleThroughTmuxStartsTheLauncherSo()
{
    QFETCH(QString, program);
    QFETCH(bool, option);
    QFETCH(QString, arguments);
    const QString marker = m_host->folder.filePath(QStringLiteral("arguments.txt"));
    // The script takes the row's program name but lies in the host's folder, so the launcher must
    // be recognised by its file name and not by its full path.
    const QString script = m_host->folder.filePath(program);
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes all arguments on one line. Without arguments the file still gets a line break.
    file.write(QStringLiteral("#!/bin/sh\necho \"$*\" > '%1'\n").arg(marker).toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    create();
    m_host->settingsValue.app.RguiPreferred = script;
    m_host->settingsValue.app.ConsoleThroughTmux = option;
    action("menInitiateR")->trigger();
    // Reads the file afresh at each call and gives an empty text until it exists, so the
    // comparison below can repeat it.
    auto written = [&] {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The line break tells a program started without arguments from one not started yet: the first
    // gives "\n", the second an empty text.
    QTRY_COMPARE(written(), arguments + '\n');
}

void TestRConsoleController::preferredRguiDefault_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("expected"); // "launcher": the console launcher's path
    // No RguiPreferred entry at all means the launcher, whether the file lacks the key or there is
    // no file.
    QTest::newRow("no key") << QByteArray("[App Settings]\nLastPath=/tmp\n") << "launcher";
    QTest::newRow("no file") << QByteArray() << "launcher";
    // A key that is there but empty is kept as it is and not replaced by the launcher.
    QTest::newRow("empty key") << QByteArray("[App Settings]\nRguiPreferred=\n") << "";
    QTest::newRow("a path") << QByteArray("[App Settings]\nRguiPreferred=/usr/bin/R\n") << "/usr/bin/R";
}

void TestRConsoleController::preferredRguiDefault()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, expected);
    // An empty row writes no file and leaves the host with the settings it was made with.
    if (!ini.isEmpty()) {
        m_host->writeIni(ini);
        kest::IniFile file(m_host->settingsFilePath());
        file.load();
        // The settings must be read before create(), which applies them and fills in the default.
        m_host->settingsValue = kest::readSettings(file);
    }
    create();
    const QString launcher = kest::RConsoleController::defaultRguiPreferred();
    QVERIFY(launcher.endsWith(QLatin1String("/bin/kest-r-console")));
    QCOMPARE(m_host->settingsValue.app.RguiPreferred, expected == QLatin1String("launcher") ? launcher : expected);
}

void TestRConsoleController::closeSendsTheRequestToTheWindowFound()
{
    create();
    action("menCloseR")->trigger(); // nothing found: nothing to close
    QVERIFY(!m_desktop->steps().join(' ').contains(QLatin1String("close")));
    // A graphics device's title is enough for the RGui window to be found. The request must name
    // this very handle.
    const platform::WindowHandle device = addConsole(QStringLiteral("RGui - [R Graphics: Device 2 (ACTIVE)]"));
    m_controller->timerRisRunningTick();
    QVERIFY(action("menCloseR")->isEnabled());
    action("menCloseR")->trigger();
    QVERIFY(m_desktop->steps().contains(QStringLiteral("close %1").arg(device)));
    // The close takes the window away, so this tick finds none and turns the entry off.
    m_controller->timerRisRunningTick();
    QVERIFY(!action("menCloseR")->isEnabled());
}

void TestRConsoleController::viewToolbarsRWritesAtOnce()
{
    create();
    m_controller->timerRisRunningTick();
    QVERIFY(!m_controller->toolBarDock()->isHidden());
    action("menViewToolbarsR")->trigger();
    // The setting, its write and both check marks change within the trigger, before any tick.
    QVERIFY(!m_host->settingsValue.RToolbarVisible);
    QCOMPARE(m_host->visibleWrites, QList<bool>{false});
    QCOMPARE(m_host->positionWrites, 1);
    QVERIFY(!action("menViewToolbarsR")->isChecked());
    QVERIFY(!action("popViewToolbarsR")->isChecked());
    // The bar follows at the next tick.
    QVERIFY(!m_controller->toolBarDock()->isHidden());
    m_controller->timerRisRunningTick();
    QVERIFY(m_controller->toolBarDock()->isHidden());

    // The other menu entry does the same work, so the first one's check mark must follow it.
    action("popViewToolbarsR")->trigger();
    QCOMPARE(m_host->visibleWrites, (QList<bool>{false, true}));
    QVERIFY(action("menViewToolbarsR")->isChecked());

    // Read back: the check marks come from the setting.
    cleanup();
    // init() makes a new host with fresh settings, so the hidden state is set by hand before the
    // second controller is made.
    init();
    m_host->settingsValue.RToolbarVisible = false;
    create();
    QVERIFY(!action("menViewToolbarsR")->isChecked());
    QVERIFY(!action("popViewToolbarsR")->isChecked());
}

void TestRConsoleController::toolBarPlace()
{
    kest::ToolBarDock floating;
    floating.present = true;
    // "+" in place of a dock's name means that the bar floats.
    floating.dockedTo = QStringLiteral("+");
    floating.lastDock = QStringLiteral("TBRDockBotton");
    floating.floatLeft = 120;
    floating.floatTop = 90;
    floating.floatRightX = 300;
    // The saved place must be in the settings before create(), which applies it.
    m_host->settingsValue.rMainBar = floating;
    create();
    m_host->frame.show();
    // The tick brings the bar into view; until then it is hidden.
    m_controller->timerRisRunningTick();
    kest::RToolBarDock* dock = m_controller->toolBarDock();
    QVERIFY(dock->isFloating());
    // Reading the place back must give what was put in, including the last dock, which a floating
    // bar keeps for later.
    kest::ToolBarDock place = dock->place();
    QCOMPARE(place.dockedTo, QStringLiteral("+"));
    QCOMPARE(place.lastDock, QStringLiteral("TBRDockBotton"));
    QCOMPARE(place.floatRightX, 300);

    // Docking it writes the place.
    const int writes = m_host->positionWrites;
    kest::ToolBarDock bottom;
    bottom.present = true;
    bottom.dockedTo = QStringLiteral("TBRDockBotton");
    dock->applyPlace(bottom);
    QVERIFY(!dock->isFloating());
    QCOMPARE(m_host->frame.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    // The write follows the docking through the event loop, so it is waited for and not expected
    // at once.
    QTRY_VERIFY(m_host->positionWrites > writes);
    kest::IniFile ini(m_host->settingsFilePath());
    ini.load();
    QCOMPARE(ini.readString("RToolbarTBRMain", "DockedTo"), QStringLiteral("TBRDockBotton"));
    QCOMPARE(ini.readInteger("RToolbarTBRMain", "Rev", 0), 2000);
    // The place applied last sets no right edge. The 300 of the floating place must survive the
    // docking.
    QCOMPARE(ini.readInteger("RToolbarTBRMain", "FloatRightX", 0), 300);

    // An empty DockedTo leaves the bar where it is.
    dock->applyPlace(kest::ToolBarDock{});
    QCOMPARE(m_host->frame.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    // Copies the bar's present place into the host's settings. The empty place applied just before
    // must have left no trace there.
    m_controller->collectSettings();
    QCOMPARE(m_host->settingsValue.rMainBar.dockedTo, QStringLiteral("TBRDockBotton"));
    QVERIFY(m_host->settingsValue.rMainBar.visible);
}

void TestRConsoleController::hotKeyRows_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("lastStep"); // empty: nothing typed
    // The line needs no Enter key, since its pasted text ends in a line break. The statement in
    // the last row is followed by ENTER.
    QTest::newRow("send line") << true << 3 << true << "keys <C-u><C-v>";
    QTest::newRow("inactive") << false << 3 << true << "";
    // Row 0 sends the file, which takes a document; row 8 lists the objects and works without one.
    QTest::newRow("send file without a document") << true << 0 << false << "";
    QTest::newRow("list all objects without a document") << true << 8 << false << "keys <C-u>ls()<ENTER>";
    QTest::newRow("graphics off") << true << 9 << true << "keys <C-u>graphics.off()<ENTER>";
    // The cursor stands at the start of "x <- 1", so the word is x.
    QTest::newRow("help on the word") << true << 10 << true << "keys <C-u>help(\"x\")<ENTER>";
    QTest::newRow("send statement") << true << 11 << true << "keys <C-u><C-v><ENTER>";
}

void TestRConsoleController::hotKeyRows()
{
    QFETCH(bool, active);
    QFETCH(int, row);
    QFETCH(bool, document);
    QFETCH(QString, lastStep);
    if (document) {
        m_host->document = std::make_unique<FakeDocument>();
        m_host->document->primary.setText(QStringLiteral("x <- 1\n"));
    }
    m_host->settingsValue.app.KestRHotKeysActive = active;
    create();
    addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    kest::TfrmHotKeys* window = m_controller->hotKeyWindow();
    // AssignHotKey gives the key to the selected row, so the row must be chosen first.
    window->SelectedHotKeyRow = row;
    // Code 0x61 is the 1 of the number pad, which the settings write as "Num 1".
    window->AssignHotKey(kest::combineHotKey(platform::ModCtrl | platform::ModAlt, 0x61));
    QVERIFY(m_messages.isEmpty());
    m_desktop->clear();

    // The press must be accepted even when the option is off: the key stays registered and just
    // its command does not run.
    QVERIFY(m_hotkeys->press(0x61, platform::ModCtrl | platform::ModAlt));
    // That nothing happens cannot be waited for, so the test gives the command 300 ms in which to
    // show itself.
    if (lastStep.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(m_desktop->steps().isEmpty());
        // An active hotkey brings the editor to the front even if its command then has nothing to
        // send. An inactive one leaves the editor where it is.
        QCOMPARE(m_host->broughtToFront, active ? 1 : 0);
    } else {
        // While no step is recorded the index is -1, for which value() gives an empty text, so the
        // check can be repeated until the typing arrives.
        QTRY_COMPARE(m_desktop->steps().value(m_desktop->steps().size() - 1), lastStep);
        QCOMPARE(m_host->broughtToFront, 1);
    }
}

void TestRConsoleController::hotKeyWaitsForTheModifiers()
{
    m_host->settingsValue.app.KestRHotKeysActive = true;
    create();
    addConsole(QStringLiteral("R Console"));
    m_controller->timerRisRunningTick();
    // Row 8 lists all objects and needs no document, and this test has none.
    m_controller->hotKeyWindow()->SelectedHotKeyRow = 8;
    m_controller->hotKeyWindow()->AssignHotKey(kest::combineHotKey(platform::ModCtrl, 'L'));
    // As if the user still held the hotkey's Ctrl. Keys typed now would reach the console combined
    // with it.
    m_desktop->windows.setModifierKeysDown(true);
    m_desktop->clear();
    m_hotkeys->press('L', platform::ModCtrl);
    // Pressed twice while the first waits: the second runs after it. The keys are let go from
    // inside the wait, which runs the event loop.
    QTimer::singleShot(50, this, [this] { m_hotkeys->press('L', platform::ModCtrl); });
    // A value no recording gives, so the check at the end fails if the timer never ran.
    QStringList beforeRelease{"unset"};
    // Notes the steps before letting go of the keys. Both presses, at once and at 50 ms, have had
    // their chance to type by then, and the second must not be lost or run inside the first.
    QTimer::singleShot(400, this, [&] {
        beforeRelease = m_desktop->steps();
        m_desktop->windows.setModifierKeysDown(false);
    });
    // Two typed commands, one for each press, both after the release at 400 ms.
    QTRY_COMPARE(m_desktop->steps().count(QStringLiteral("keys <C-u>ls()<ENTER>")), 2);
    QCOMPARE(beforeRelease, QStringList());
}

void TestRConsoleController::hotKeysSurviveThroughTheSettings()
{
    // An empty entry, a proper one, one in lower case with its modifiers in another order, and one
    // that names no key.
    m_host->writeIni("[Kest-R hotkeys]\nHK0=\nHK3=Ctrl+Alt+Num 1\nHK8=shift+ctrl+F5\nHK9=Ctrl+Nonsense\n");
    create();
    const auto texts = m_controller->hotKeyWindow()->hotKeyTexts();
    QCOMPARE(texts[3], QStringLiteral("Ctrl+Alt+Num 1"));
    // The text is read without regard to case or order and comes back in one fixed form.
    QCOMPARE(texts[8], QStringLiteral("Ctrl+Shift+F5"));
    // A text that names no key leaves the row without a hotkey.
    QCOMPARE(texts[9], QString());
    // The key is registered from the settings alone; no press of a button in the hotkey window is
    // needed.
    QVERIFY(m_hotkeys->isRegistered(0x61, platform::ModCtrl | platform::ModAlt));
    m_controller->collectSettings();
    // The settings take over the window's texts, so the next save writes the fixed form.
    QCOMPARE(m_host->settingsValue.hotKeys, texts);
}

// Makes an application object, which the menus, the tool bar and the timers need.
QTEST_MAIN(TestRConsoleController)
#include "tst_rconsole_controller.moc"
