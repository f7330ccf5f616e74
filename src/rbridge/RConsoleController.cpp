// RConsoleController: actions, menus, tool bar, the detection ticks and the hotkey presses.
#include "rbridge/RConsoleController.h"

#include "base/AppSettings.h"
#include "base/Folders.h"
#include "base/IniFile.h"
#include "base/MessageBox.h"
#include "base/StatusPanels.h"
#include "base/ToolBarDock.h"
#include "platform/EventWait.h"
#include "rbridge/HotKeyText.h"
#include "rbridge/RCommandRules.h"
#include "rbridge/DisplayChoice.h"
#include "rbridge/RConsoleHost.h"
#include "rbridge/RConsoleTitles.h"
#include "rbridge/SideBySide.h"
#include "rbridge/RDocument.h"
#include "rbridge/RIcons.h"
#include "rbridge/RToolBarDock.h"
#include "rbridge/ShellErrorReport.h"
#include "rbridge/ShellStart.h"
#include "rbridge/ufrmHotKeys.h"

#include <QAction>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QKeySequence>
#include <QMainWindow>
#include <QScreen>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <iterator>

namespace kest {
namespace {

// Connects the editor's R menu, tool bar and global hotkeys to an R console and keeps their state
// in step with it. Two 150 ms timers call findConsole, which points m_session at a tmux console or
// a window, and applyStates then puts the outcome of rCommandStates on the actions. Menu items,
// buttons and hotkeys all end in run, which calls the session. The m_busy flag, held by Busy,
// keeps ticks from changing the session's console during a command and makes hotkeys queue.
// applySettings has to run before hotkeys work or a moved tool bar is saved.
enum class Group { Document, SendFile, Console };

// One row makes two separate actions, a menu item and a tool bar button. The names become their
// object names, and the group picks which state of RCommandStates enables both.
struct CommandInfo {
    RCommand command;
    const char* menuName;
    const char* caption;
    const char* toolName;
    const char* hint;
    RIcon icon;
    Group group;
    // Affects the tool bar only; createMenus lays out its own separators.
    bool separatorAfterButton;
};

// In tool-bar order.
const CommandInfo kCommands[] = {
    {RCommand::SendFile, "menSendToRFile", "File", "TBRSendFile", "Send file", RIcon::SendFile, Group::SendFile, false},
    {RCommand::SendSelection, "menSendToRSelection", "Selection", "TBRSendSelection", "Send selection",
     RIcon::SendSelection, Group::Document, false},
    {RCommand::SendAll, "menSendToRAll", "All", "TBRSendAll", "Send all", RIcon::SendAll, Group::Document, true},
    {RCommand::SendLine, "menSendToRLine", "Line", "TBRSendLine", "Send line", RIcon::SendLine, Group::Document, false},
    {RCommand::SendStatement, "menSendToRStatement", "S&tatement", "TBRSendStatement", "Send statement",
     RIcon::SendStatement, Group::Document, false},
    {RCommand::SendLinesToEndPage, "menSendToRLinesToEndPage", "Lines to end page", "TBRSendLineToEndPage",
     "Send lines to end page", RIcon::SendLinesToEndPage, Group::Document, true},
    {RCommand::SetWorkingDirectory, "menRSetWorkingDirectory", "Set working directory to the document's folder",
     "TBRSetWorkingDirectory", "Set working directory to the document's folder", RIcon::SetWorkingDirectory,
     Group::SendFile, false},
    {RCommand::CurrentLineToTop, "menREditorCurrentLineToTop", "Editor: current line to top", "TBRCurrentLineToTop",
     "Editor: current line to top", RIcon::CurrentLineToTop, Group::Document, true},
    {RCommand::SendCursorToEndLine, "menSendToRCursorToEndLine", "Cursor to &end line", "TBRSendCursorToEndLine",
     "Send cursor to end line", RIcon::SendCursorToEndLine, Group::Document, false},
    {RCommand::SendCursorToBeginningLine, "menSendToRCursorToBegginingLine", "Cursor to &beginning line",
     "TBRSendCursorToBeginningLine", "Send cursor to beggining line", RIcon::SendCursorToBeginningLine,
     Group::Document, true},
    {RCommand::PrintVariableContent, "menRRPrintVariableContent", "Print content of selected variable",
     "TBRRPrintVariableContent", "Print content of selected variable", RIcon::PrintVariableContent, Group::Document,
     false},
    {RCommand::ListVariableNames, "menRRListVariableNames", "List names of selected variable", "TBRRListVariableNames",
     "List names of selected variable", RIcon::ListVariableNames, Group::Document, true},
    {RCommand::ListAllObjects, "menRListAllObjects", "List all objects", "TBRListAllObjects", "List all objects",
     RIcon::ListAllObjects, Group::Console, false},
    {RCommand::RemoveAllObjects, "menRRemoveAllObjects", "Remove all objects", "TBRRemoveAllObjects",
     "Remove all objects", RIcon::RemoveAllObjects, Group::Console, true},
    {RCommand::ClearConsole, "menRClearConsole", "Clear console", "TBRClearConsole", "Clear console",
     RIcon::ClearConsole, Group::Console, false},
    {RCommand::CloseAllGraphicDevices, "menRCloseAllGraphicDevices", "Close all graphic devices",
     "TBRCloseAllGraphics", "Close all graphic devices", RIcon::CloseAllGraphics, Group::Console, false},
    {RCommand::ClearAll, "menRClearAll", "Clear all", "TBRClearAll", "Clear all", RIcon::ClearAll, Group::Console, true},
    {RCommand::Escape, "menRREscape", "Escape", "TBRREsc", "R escape", RIcon::Escape, Group::Console, true},
    {RCommand::HelpSelectedWord, "menRRHelpSelectedWord", "Help on selected word", "TBRRHelpSelectedWord",
     "Help on selected word", RIcon::HelpSelectedWord, Group::Document, false},
    {RCommand::Help, "menRRHelp", "Help", "TBRRHelp", "R help", RIcon::Help, Group::Console, false},
};

// The command of each hotkey row, and whether the row waits for its menu item to be enabled.
struct HotKeyRow {
    RCommand command;
    // True skips the command while its menu item is disabled. False calls run whatever the item
    // shows, so the session then has to cope without a console.
    bool gated;
};
// The index is the row number that rowsOf returns in runHotKey, so the order must match the hotkey
// window's rows: row 8, for instance, lists all objects. A row left out would still compile,
// zero-filled, and run the command whose value is 0.
const HotKeyRow kHotKeyRows[HotKeyCount] = {
    {RCommand::SendFile, true},
    {RCommand::SendSelection, true},
    {RCommand::SendAll, true},
    {RCommand::SendLine, true},
    {RCommand::SendLinesToEndPage, true},
    {RCommand::CurrentLineToTop, true},
    {RCommand::PrintVariableContent, true},
    {RCommand::ListVariableNames, true},
    {RCommand::ListAllObjects, false},
    {RCommand::CloseAllGraphicDevices, false},
    {RCommand::HelpSelectedWord, true},
    {RCommand::SendStatement, true},
};

// How long a hotkey's command waits for the user to let go of its modifiers: held keys would
// combine with the typed ones.
constexpr int kModifierReleaseTimeoutMs = 5000;
// How long a paste waits beyond its pause for a busy console to fetch the text.
constexpr int kPasteFetchTimeoutMs = 3000;

} // namespace

// Marks a command (or a hotkey's wait) in progress: the detection ticks and further hotkeys,
// which the pauses of a command would otherwise let in, wait until it ends.
struct RConsoleController::Busy {
    // Busy objects must not nest, because the destructor clears the flag instead of restoring its
    // earlier value. That is why run returns when the flag is set, and why runHotKey ends its own
    // Busy before it calls run.
    explicit Busy(RConsoleController& c) : controller(c) { controller.m_busy = true; }
    ~Busy()
    {
        controller.m_busy = false;
        // The zero timer starts the queued hotkeys from the event loop, after the current command
        // has left the stack. With the controller as context, the call is dropped if the
        // controller is destroyed first.
        if (!controller.m_pendingHotKeys.isEmpty())
            QTimer::singleShot(0, &controller, &RConsoleController::runPendingHotKeys);
    }
    RConsoleController& controller;
};

// Members are initialised in the order the class declares them, not in the order of this list.
// m_desktop therefore has to be declared before m_detector and m_session, which are both built
// from *m_desktop.
RConsoleController::RConsoleController(RConsoleHost& host, std::unique_ptr<platform::Desktop> desktop,
                                       std::unique_ptr<platform::GlobalHotkeys> hotkeys, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_desktop(std::move(desktop))
    , m_hotkeys(std::move(hotkeys))
    , m_detector(*m_desktop)
    , m_session(*m_desktop)
{
    setObjectName("RConsoleController");
    // Consoles on a real display fetch pasted text from us: wait for them where they are slow.
    if (m_desktop->backendName() == QLatin1String("x11"))
        m_session.setPasteFetchTimeout(kPasteFetchTimeoutMs);
    // Without an X display no console window can be found or typed into.
    m_onlyTmux = m_desktop->backendName() == QLatin1String("null") && onlyTmuxConsoles(QProcessEnvironment::systemEnvironment());
    m_session.setReport([this](const QString& text) { m_host.setStatusText(StatusPanel::TipDetail, text); });
    // The actions have to exist before the next three calls: offerOnlyTmux changes the text of
    // m_initiate, and the menus and the tool bar fetch their entries through menuAction and
    // toolBarAction, which return null until the lists are filled.
    createActions();
    if (m_onlyTmux)
        offerOnlyTmux();
    createMenus();
    createToolBar();
    // Hidden and disabled until the first tick has looked for a console.
    m_host.rMenu()->menuAction()->setVisible(false);
    m_viewToolbarsR->setVisible(false);
    m_popViewToolbarsR->setVisible(false);

    // This timer runs for the controller's whole life, since it also has to notice a console that
    // appears or goes away while no document is open. timerKestToR below is only prepared here;
    // activeDocumentChanged starts and stops it.
    m_timerRisRunning = new QTimer(this);
    m_timerRisRunning->setObjectName("timerRisRunning");
    m_timerRisRunning->setInterval(150);
    connect(m_timerRisRunning, &QTimer::timeout, this, &RConsoleController::timerRisRunningTick);
    m_timerRisRunning->start();
    m_timerKestToR = new QTimer(this);
    m_timerKestToR->setObjectName("timerKestToR");
    m_timerKestToR->setInterval(150);
    connect(m_timerKestToR, &QTimer::timeout, this, &RConsoleController::timerKestToRTick);

    // Saving the R tool bar's place once a drag has settled, not at every step of it.
    m_placeWrite = new QTimer(this);
    // Each moved signal restarts the single shot, so only the last one counts: moves at 0, 100 and
    // 200 ms lead to one call of toolBarMoved at about 450 ms.
    m_placeWrite->setSingleShot(true);
    m_placeWrite->setInterval(250);
    connect(m_placeWrite, &QTimer::timeout, this, &RConsoleController::toolBarMoved);
    connect(m_dock, &RToolBarDock::moved, m_placeWrite, qOverload<>(&QTimer::start));

    connect(m_hotkeys.get(), &platform::GlobalHotkeys::pressed, this, &RConsoleController::onHotKeyPressed);
}

// Defined here, where the included headers make the types complete, because a unique_ptr can only
// delete a complete type.
RConsoleController::~RConsoleController() = default;

QString RConsoleController::defaultRguiPreferred()
{
    // The parts are joined without a separator, so installFolder has to end in one.
    return installFolder() + QStringLiteral("bin/kest-r-console");
}

QAction* RConsoleController::newAction(const QString& name, const QString& text)
{
    // The frame window is the parent and so owns the action; m_commands and the other members only
    // point to it.
    auto* action = new QAction(text, m_host.frameWindow());
    action->setObjectName(name);
    m_commands << action;
    return action;
}

void RConsoleController::createActions()
{
    // Both lists are indexed by the value of the RCommand, not by the row in kCommands. With the
    // 20 rows here each value has to lie between 0 and 19, so a new command needs its own row or
    // the lists become too short for it.
    m_menuActions.resize(std::size(kCommands));
    m_toolBarActions.resize(std::size(kCommands));
    for (const CommandInfo& info : kCommands) {
        QAction* item = newAction(QString::fromLatin1(info.menuName), QString::fromLatin1(info.caption));
        item->setIcon(rIcon(info.icon));
        QAction* button = newAction(QString::fromLatin1(info.toolName), QString::fromLatin1(info.hint));
        button->setIcon(rIcon(info.icon));
        button->setToolTip(QString::fromLatin1(info.hint));
        for (QAction* action : {item, button}) {
            // Both actions stay disabled until applyStates enables their group, so no command can
            // be triggered from them before a tick has found a console.
            action->setEnabled(false);
            connect(action, &QAction::triggered, this, [this, command = info.command] { run(command); });
        }
        m_menuActions[static_cast<int>(info.command)] = item;
        m_toolBarActions[static_cast<int>(info.command)] = button;
    }
    // The editor binds no Ctrl+Enter: R users run the statement at the caret with it.
    menuAction(RCommand::SendStatement)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_initiate = newAction("menInitiateR", QStringLiteral("Initiate preferred Rgui"));
    connect(m_initiate, &QAction::triggered, this, &RConsoleController::InitiatePreferredRgui);
    m_close = newAction("menCloseR", QStringLiteral("Close preferred Rgui"));
    m_close->setEnabled(false);
    connect(m_close, &QAction::triggered, this, &RConsoleController::ClosePreferredRgui);
    m_hotKeysItem = newAction("menRHotKeys", QStringLiteral("HotKeys of R"));
    connect(m_hotKeysItem, &QAction::triggered, this, [this] {
        // The window is created in applySettings; until then the item does nothing.
        if (!m_hotKeyWindow)
            return;
        m_hotKeyWindow->show();
        m_hotKeyWindow->raise();
        m_hotKeyWindow->activateWindow();
    });
    m_viewToolbarsR = newAction("menViewToolbarsR", QStringLiteral("R"));
    m_popViewToolbarsR = newAction("popViewToolbarsR", QStringLiteral("R"));
    for (QAction* toggle : {m_viewToolbarsR, m_popViewToolbarsR}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
        // The signal is triggered, not toggled: setToolbarChecks calls setChecked, which would
        // fire toggled and so start toggleRToolbar again.
        connect(toggle, &QAction::triggered, this, &RConsoleController::toggleRToolbar);
    }
}

void RConsoleController::offerOnlyTmux()
{
    // The consoles found by title and the global hotkeys need X; the launcher's tmux console is
    // what Initiate starts.
    m_initiate->setText(QStringLiteral("Initiate R console through tmux"));
    const QString why = QString::fromLatin1(OnlyTmuxMessage);
    m_initiate->setStatusTip(why);
    m_hotKeysItem->setEnabled(false);
    m_hotKeysItem->setStatusTip(why);
}

void RConsoleController::createMenus()
{
    QMenu* r = m_host.rMenu();
    // Everything is inserted ahead of the item that was first in the menu, so the R entries lead
    // in the order they are added. For an empty menu this is null, and Qt then appends instead.
    QAction* before = r->actions().isEmpty() ? nullptr : r->actions().constFirst();
    auto submenu = [&](const char* name, const QString& caption) {
        auto* menu = new QMenu(caption, r);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        r->insertMenu(before, menu);
        r->insertSeparator(before);
        return menu;
    };
    m_initiateClose = submenu("menRInitiateClose", QStringLiteral("Inititate / Close Rgui"));
    m_initiateClose->addAction(m_initiate);
    m_initiateClose->addAction(m_close);

    m_sendToR = submenu("menSendToR", QStringLiteral("Send to R"));
    m_sendToR->menuAction()->setEnabled(false);
    for (RCommand command : {RCommand::SendFile, RCommand::SendSelection, RCommand::SendAll})
        m_sendToR->addAction(menuAction(command));
    m_sendToR->addSeparator();
    m_sendToR->addAction(menuAction(RCommand::SendLine));
    m_sendToR->addAction(menuAction(RCommand::SendStatement));
    m_sendToR->addAction(menuAction(RCommand::SendLinesToEndPage));
    m_sendToR->addSeparator();
    m_sendToR->addAction(menuAction(RCommand::SendCursorToEndLine));
    m_sendToR->addAction(menuAction(RCommand::SendCursorToBeginningLine));

    r->insertAction(before, menuAction(RCommand::CurrentLineToTop));
    r->insertAction(before, menuAction(RCommand::SetWorkingDirectory));
    r->insertSeparator(before);

    m_controllingR = submenu("menControllingR", QStringLiteral("Controlling R"));
    m_controllingR->menuAction()->setEnabled(false);
    // The inner lists are the blocks of the submenu. The loop puts a separator before each block
    // but the first, so five blocks get four separators and none stands at either end.
    const QList<QList<RCommand>> groups = {
        {RCommand::PrintVariableContent, RCommand::ListVariableNames},
        {RCommand::ListAllObjects, RCommand::RemoveAllObjects},
        {RCommand::ClearConsole, RCommand::CloseAllGraphicDevices, RCommand::ClearAll},
        {RCommand::Escape},
        {RCommand::HelpSelectedWord, RCommand::Help},
    };
    for (const QList<RCommand>& group : groups) {
        if (!m_controllingR->actions().isEmpty())
            m_controllingR->addSeparator();
        for (RCommand command : group)
            m_controllingR->addAction(menuAction(command));
    }

    r->insertAction(before, m_hotKeysItem);
    // Divides the R entries from the items that were there before. A menu that began empty has
    // nothing below to divide.
    if (before)
        r->insertSeparator(before);

    m_host.toolBarsMenu()->addAction(m_viewToolbarsR);
}

void RConsoleController::createToolBar()
{
    m_dock = new RToolBarDock(*m_host.frameWindow());
    for (const CommandInfo& info : kCommands) {
        m_dock->bar()->addAction(toolBarAction(info.command));
        if (info.separatorAfterButton)
            m_dock->bar()->addSeparator();
    }
}

QAction* RConsoleController::menuAction(RCommand command) const
{
    // value returns null for an index outside the list, where operator[] would be undefined
    // behaviour. Callers use the pointer without a check, so they rely on createActions having
    // run.
    return m_menuActions.value(static_cast<int>(command));
}

QAction* RConsoleController::toolBarAction(RCommand command) const
{
    return m_toolBarActions.value(static_cast<int>(command));
}

void RConsoleController::addToPopupMenu(QMenu* menu)
{
    if (menu)
        menu->addAction(m_popViewToolbarsR);
}

// Settings.

void RConsoleController::applySettings()
{
    // The ini file is read directly because the question is whether the key exists at all. Only
    // when hasKey finds none does the bundled launcher become the preferred program, so a stored
    // choice is not replaced.
    IniFile ini(m_host.settingsFilePath());
    ini.load();
    if (!ini.hasKey(QStringLiteral("App Settings"), QStringLiteral("RguiPreferred")))
        m_host.setRguiPreferred(defaultRguiPreferred());

    setToolbarChecks(m_host.rToolbarVisible());
    // Without a stored place the bar stays where RToolBarDock put it.
    if (m_host.rToolBarPlace().present)
        m_dock->applyPlace(m_host.rToolBarPlace());

    m_hotKeyWindow = std::make_unique<TfrmHotKeys>(*m_hotkeys, m_host.settingsFilePath(), m_host.frameWindow());
    m_hotKeyWindow->setActiveOption(m_host.appSettings().KestRHotKeysActive);
    connect(m_hotKeyWindow.get(), &TfrmHotKeys::activeOptionChosen, this,
            [this](bool active) { m_host.setHotKeysActive(active); });
    // Set last, so that toolBarMoved cannot write the bar's start-up place over the stored one
    // before the settings have been read.
    m_placeReady = true;
}

void RConsoleController::collectSettings()
{
    // Without the window applySettings has not run, and the host keeps the hotkey texts it already
    // has.
    if (m_hotKeyWindow)
        m_host.setHotKeys(m_hotKeyWindow->hotKeyTexts());
    const ToolBarDock& before = m_host.rToolBarPlace();
    // The stored visibility is read before the place is replaced below. If no place was ever
    // stored, the bar counts as visible, so closing before the first tick does not save it as
    // hidden.
    const bool visible = before.present ? before.visible : true;
    ToolBarDock place = m_dock->place();
    // Before the first tick the bar is hidden only because R has not been looked for yet.
    if (!m_timerRisRunning->property("kestTicked").toBool())
        place.visible = visible;
    m_host.setRToolBarPlace(place);
}

void RConsoleController::setToolbarChecks(bool on)
{
    m_viewToolbarsR->setChecked(on);
    m_popViewToolbarsR->setChecked(on);
}

void RConsoleController::toggleRToolbar()
{
    // The place is stored before the visibility flips, so it records the bar as it still stands.
    // Nothing here shows or hides the bar: the next timerRisRunningTick passes the new value
    // through applyStates, normally within 150 ms.
    m_host.setRToolBarPlace(m_dock->place());
    m_host.writeToolBarPositions();
    const bool visible = !m_host.rToolbarVisible();
    m_host.setRToolbarVisible(visible);
    setToolbarChecks(visible);
    m_host.writeRToolbarVisible(visible);
}

void RConsoleController::toolBarMoved()
{
    if (!m_placeReady)
        return;
    const ToolBarDock place = m_dock->place();
    // A drag that ends where it began, or a move caused by applyPlace, gives the stored place
    // again and needs no write.
    if (place == m_host.rToolBarPlace())
        return;
    m_host.setRToolBarPlace(place);
    m_host.writeToolBarPositions();
}

// Detection.

void RConsoleController::activeDocumentChanged(bool documentActive)
{
    // The timer keeps running while any document is open, even if none is active.
    if (documentActive || m_host.documentCount() > 0) {
        // Starting a running timer would begin its interval again, so quick switches between
        // documents could keep putting off the tick.
        if (!m_timerKestToR->isActive())
            m_timerKestToR->start();
    } else {
        m_timerKestToR->stop();
        // With the timer stopped no tick would reset the flag, and the value of the last document
        // would stay.
        ActiveFileHasName = false;
    }
}

void RConsoleController::timerRisRunningTick()
{
    if (m_busy)
        return;
    // collectSettings reads this property to tell a bar hidden by a tick from one that is still in
    // its start-up state. It is set before applyStates, which may show the bar.
    m_timerRisRunning->setProperty("kestTicked", true);
    applyStates(findConsole());
}

void RConsoleController::timerKestToRTick()
{
    if (m_busy)
        return;
    // Without a console the name is not looked up, and ActiveFileHasName keeps its last value;
    // rCommandStates reads it only when a console was found.
    if (!findConsole())
        return;
    RDocument* document = m_host.activeRDocument();
    ActiveFileHasName = document && document->DocumentName().left(2) != QLatin1String("Un");
}

bool RConsoleController::findConsole()
{
    // Both timers come through here, so an answer about tmux is reused for 100 ms. If one tick
    // looks at 0 ms, another at 60 ms takes the same answer and one at 150 ms looks again. The
    // clock is invalid until its first start, which forces the first look.
    if (!m_tmuxLooked.isValid() || m_tmuxLooked.elapsed() >= 100) {
        m_tmuxRunning = m_tmux.running();
        m_tmuxLooked.start();
    }
    // A running tmux console wins over any window, and the title search is then skipped. The
    // session gets handle 0, since it reaches this console through m_tmux and not through a
    // window.
    if (m_tmuxRunning) {
        m_session.setTmux(&m_tmux);
        m_session.setConsole(0, QStringLiteral("R Console"));
        return true;
    }
    // The tmux pointer has to be cleared first, or the session would go on using a tmux console
    // that has ended. The detector's handle and title are passed on even when the search fails, so
    // the session follows the detector in both cases.
    m_session.setTmux(nullptr);
    const bool found = m_detector.FindRConsole();
    m_session.setConsole(m_detector.RWindowHandle, m_detector.RWindowTitle);
    return found;
}

// Needs findConsole to have run just before, because the console title is taken from the session.
// The order inside matters too: whole groups are set first, and the exceptions after them.
void RConsoleController::applyStates(bool consoleFound)
{
    const AppSettings& app = m_host.appSettings();
    RConsoleFacts facts;
    facts.consoleFound = consoleFound;
    facts.consoleTitle = m_session.RWindowTitle();
    facts.documentOpen = m_host.documentCount() > 0;
    facts.activeFileHasName = ActiveFileHasName;
    facts.resourcesVisible = app.RResourcesVisible;
    facts.toolbarVisible = m_host.rToolbarVisible();
    facts.hotKeysActive = app.KestRHotKeysActive;
    const RCommandStates states = rCommandStates(facts);

    auto enable = [this](Group group, std::optional<bool> on) {
        // An empty optional means leave alone, which differs from false: these actions keep the
        // state of an earlier tick.
        if (!on)
            return;
        for (const CommandInfo& info : kCommands) {
            if (info.group != group)
                continue;
            menuAction(info.command)->setEnabled(*on);
            toolBarAction(info.command)->setEnabled(*on);
        }
        // A submenu's own entry follows its group, so a disabled group cannot be opened. SendFile
        // has no submenu of its own and is handled further down.
        if (group == Group::Document)
            m_sendToR->menuAction()->setEnabled(*on);
        if (group == Group::Console)
            m_controllingR->menuAction()->setEnabled(*on);
    };
    enable(Group::Document, states.documentCommands);
    enable(Group::SendFile, states.sendFile);
    enable(Group::Console, states.consoleCommands);
    // Has to follow the Console group, which contains both commands and would overwrite this. On
    // an S-PLUS console the group is enabled first, and then Clear console and Help are disabled
    // again.
    if (states.clearAndHelp) {
        for (RCommand command : {RCommand::ClearConsole, RCommand::Help}) {
            menuAction(command)->setEnabled(*states.clearAndHelp);
            toolBarAction(command)->setEnabled(*states.clearAndHelp);
        }
    }
    // Send file sits in the Send to R submenu, which must open for it even without other items.
    if (menuAction(RCommand::SendFile)->isEnabled())
        m_sendToR->menuAction()->setEnabled(true);

    m_host.rMenu()->menuAction()->setVisible(states.rMenusVisible);
    m_viewToolbarsR->setVisible(states.rMenusVisible);
    m_popViewToolbarsR->setVisible(states.rMenusVisible);
    // Acts only when the bar is in the wrong state: hidden but wanted, or shown but not wanted. If
    // hidden is true and toolBarShown is true, the bar is shown; if they differ, the bar is
    // already right and the tick leaves it alone.
    if (m_dock->isHidden() == states.toolBarShown)
        m_dock->setVisible(states.toolBarShown);

    if (consoleFound)
        m_host.setStatusText(StatusPanel::HotKeys, states.statusText);
    else if (!m_host.statusText(StatusPanel::HotKeys).isEmpty())
        m_host.setStatusText(StatusPanel::HotKeys, QString());

    m_initiate->setEnabled(states.initiateEnabled);
    m_close->setEnabled(states.closeEnabled);
    describeConsole(consoleFound);
}

QString RConsoleController::consoleDescription()
{
    if (m_session.tmux()) {
        const qint64 pid = m_tmux.panePid();
        // The three values go into one arg call, which replaces the markers in a single pass. In a
        // chain of calls, a %2 or %3 inside the socket path would be taken for a marker. The
        // window text below does the same for its title.
        return QStringLiteral("R console: tmux session \"%1\" on %2%3")
            .arg(TmuxConsole::sessionName(), m_tmux.socketPath(),
                 pid > 0 ? QStringLiteral(", R process %1").arg(pid) : QString());
    }
    const QString& title = m_session.RWindowTitle();
    // The first matching test decides, so a title that passes more than one is named by the
    // earliest.
    const QString kind = isSplusConsole(title)       ? QStringLiteral("S-PLUS console")
                         : isCorvantaConsole(title) ? QStringLiteral("Corvanta console")
                         : isMdiConsole(title)      ? QStringLiteral("MDI console")
                                                    : QStringLiteral("console window");
    const qint64 process = m_desktop->windowProcess(m_session.RWindowHandle());
    return QStringLiteral("R console: \"%1\", %2 found by its title (window 0x%3%4)")
        .arg(title, kind, QString::number(m_session.RWindowHandle(), 16),
             process > 0 ? QStringLiteral(", process %1").arg(process) : QString());
}

void RConsoleController::describeConsole(bool consoleFound)
{
    // The identity is a cheap key for the console: empty for none, a fixed word for tmux,
    // otherwise handle and title. The fuller description asks for process numbers, so it is built
    // only when this key changes and not on every tick.
    const QString identity = !consoleFound ? QString()
                             : m_session.tmux() ? QStringLiteral("tmux")
                                                : QStringLiteral("%1 %2").arg(m_session.RWindowHandle()).arg(m_session.RWindowTitle());
    if (identity == m_describedConsole)
        return;
    m_describedConsole = identity;
    const QString text = consoleFound ? consoleDescription() : QString();
    m_dock->bar()->setToolTip(text);
    m_host.setStatusToolTip(StatusPanel::HotKeys, text);
}

// Commands.

void RConsoleController::run(RCommand command)
{
    // A menu or button command that arrives during another is dropped, not queued. Waiting steps
    // of a command may process events, so this can happen.
    if (m_busy)
        return;
    Busy busy(*this);
    RDocument* document = m_host.activeRDocument();
    // Takes the session method as a member pointer, so the check for a missing document stands in
    // one place. Without an active document these commands do nothing.
    auto withDocument = [&](void (RConsoleSession::*step)(RDocument&)) {
        if (document)
            (m_session.*step)(*document);
    };
    // Asked with busy already set, so no tick can switch the session to another console while the
    // question is open. It is skipped when there is no console, as nothing could be removed. Any
    // answer but Yes returns before the focus guard exists, so focusBack does not run.
    if ((command == RCommand::RemoveAllObjects || command == RCommand::ClearAll) && m_session.hasConsole()
        && m_host.appSettings().ConfirmRemoveAllObjects
        && ShowMessageBox(QString::fromLatin1(RemoveAllObjectsQuestion), MessageKind::Confirmation,
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The editor takes the focus back once the command is through, where the user wants it so.
    const auto focusBack = qScopeGuard([this, command] {
        if (m_host.appSettings().FocusEditorAfterSend && !m_session.tmux() && m_session.hasConsole()
            && command != RCommand::CurrentLineToTop)
            m_host.bringToFront();
    });
    switch (command) {
    case RCommand::SendFile: withDocument(&RConsoleSession::SendFile); break;
    case RCommand::SendSelection: withDocument(&RConsoleSession::SendSelection); break;
    case RCommand::SendAll: withDocument(&RConsoleSession::SendAll); break;
    case RCommand::SendLine: withDocument(&RConsoleSession::SendLine); break;
    case RCommand::SendStatement: withDocument(&RConsoleSession::SendStatement); break;
    case RCommand::SendLinesToEndPage: withDocument(&RConsoleSession::SendLinesToEndPage); break;
    case RCommand::SendCursorToEndLine: withDocument(&RConsoleSession::SendCursorToEndLine); break;
    case RCommand::SendCursorToBeginningLine: withDocument(&RConsoleSession::SendCursorToBeginningLine); break;
    case RCommand::SetWorkingDirectory: withDocument(&RConsoleSession::SetWorkingDirectory); break;
    case RCommand::CurrentLineToTop: withDocument(&RConsoleSession::CurrentLineToTop); break;
    case RCommand::PrintVariableContent: withDocument(&RConsoleSession::PrintVariableContent); break;
    case RCommand::ListVariableNames: withDocument(&RConsoleSession::ListVariableNames); break;
    case RCommand::HelpSelectedWord: withDocument(&RConsoleSession::HelpSelectedWord); break;
    // From here on the commands need no document and go straight to the session, so they also work
    // with no document open.
    case RCommand::ListAllObjects: m_session.ListAllObjects(); break;
    case RCommand::RemoveAllObjects: m_session.RemoveAllObjects(); break;
    case RCommand::ClearConsole: m_session.ClearConsole(); break;
    case RCommand::CloseAllGraphicDevices: m_session.CloseAllGraphicDevices(); break;
    case RCommand::ClearAll: m_session.ClearAll(); break;
    case RCommand::Escape: m_session.Escape(); break;
    case RCommand::Help: m_session.Help(); break;
    }
}

void RConsoleController::InitiatePreferredRgui()
{
    const AppSettings& app = m_host.appSettings();
    if (m_onlyTmux) {
        // No other console can be driven here, whatever program is preferred.
        if (!m_onlyTmuxTold) {
            // Set before the message opens, so the explanation appears once in this controller's
            // life, while each later use just starts the launcher.
            m_onlyTmuxTold = true;
            ShowMessageBox(QString::fromLatin1(OnlyTmuxMessage), MessageKind::Information);
        }
        // startProgram reports failure by a result of 32 or less: 2 goes to ReportShellError,
        // while 33 counts as started.
        if (const int result = startProgram(defaultRguiPreferred(), {QStringLiteral("--tmux")}); result <= 32)
            ReportShellError(result);
        return;
    }
    if (app.RguiPreferred.isEmpty()) {
        const auto answer = ShowMessageBox(QStringLiteral("The preferred Rgui was not defined.\rDo you desire to make this now?"),
                                           MessageKind::Confirmation, QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // After the options window closes the method goes on and starts whatever program app now
        // names, so the user need not choose the command again.
        m_host.showApplicationOptions();
    }
    // Only our launcher knows the tmux console.
    const bool launcher = QFileInfo(app.RguiPreferred).fileName() == QLatin1String("kest-r-console");
    // The condition is both parts together, the option and our launcher. Any other program is
    // started without arguments, even with the option on.
    const int result = startProgram(app.RguiPreferred, app.ConsoleThroughTmux && launcher ? QStringList{QStringLiteral("--tmux")}
                                                                                          : QStringList{});
    if (result <= 32)
        ReportShellError(result);
}

void RConsoleController::placeSideBySide()
{
    // The console found by title, or the terminal window a tmux console runs in.
    platform::WindowHandle console = m_detector.RWindowHandle;
    // A tmux console has no handle from the detector, so the window is looked up by its title.
    if (!console)
        console = m_desktop->findWindow(QStringLiteral("R Console"));
    if (!console) {
        m_host.setStatusText(StatusPanel::TipDetail, QStringLiteral("No R console window to place beside the editor"));
        return;
    }
    QMainWindow* frame = m_host.frameWindow();
    const SideBySide places = sideBySide(frame->screen()->availableGeometry());
    // Leaves the maximised or full-screen state first, since in those states the window would not
    // take the geometry set below.
    frame->showNormal();
    // The frame's decoration stays inside its half.
    const QRect outer = frame->frameGeometry(), inner = frame->geometry();
    // setGeometry sets the area inside the decoration, so the decoration's widths are taken off
    // the target. With the outer corner at (100, 100) and the inner at (104, 130), the left margin
    // is 4 and the top 30, and the inner area starts that far inside the half.
    const QMargins decoration(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                              outer.bottom() - inner.bottom());
    frame->setGeometry(places.editor.marginsRemoved(decoration));
    const QRect right = places.console;
    if (!m_desktop->moveResizeWindow(console, right.x(), right.y(), right.width(), right.height()))
        m_host.setStatusText(StatusPanel::TipDetail, QStringLiteral("The R console window could not be moved"));
}

void RConsoleController::ClosePreferredRgui()
{
    // Closes the console the last look found, with tmux first as in findConsole. The tmux branch
    // ends it through m_tmux, as there is no window handle to close. With neither, nothing
    // happens.
    if (m_session.tmux())
        m_tmux.kill();
    else if (m_detector.RWindowHandle)
        m_desktop->closeWindow(m_detector.RWindowHandle);
}

// Hotkeys.

void RConsoleController::onHotKeyPressed(int virtualKey, unsigned modifiers)
{
    if (m_busy) {
        // Key and modifiers are kept together, as the modifiers may be up again by the time the
        // entry runs. Entries run in the order they were pressed.
        m_pendingHotKeys << qMakePair(virtualKey, modifiers);
        return;
    }
    runHotKey(virtualKey, modifiers);
}

void RConsoleController::runPendingHotKeys()
{
    // The flag is tested on every round because this can be called while another command is
    // waiting with events running. What is left stays queued, and the end of that command starts
    // this again. A further call that finds the list empty does nothing.
    while (!m_pendingHotKeys.isEmpty() && !m_busy) {
        // Taken out before it runs, so a nested call cannot run the same entry twice.
        const auto [virtualKey, modifiers] = m_pendingHotKeys.takeFirst();
        runHotKey(virtualKey, modifiers);
    }
}

void RConsoleController::runHotKey(int virtualKey, unsigned modifiers)
{
    // Inactive: the key stays registered and is swallowed.
    if (!m_host.appSettings().KestRHotKeysActive || !m_hotKeyWindow)
        return;
    {
        // Holds off ticks and queues further hotkeys during the wait. The block must end before
        // the loop below, because run returns at once while the flag is set.
        Busy busy(*this);
        // If a modifier is still down after the 5 seconds, the hotkey is given up and nothing is
        // typed.
        if (!platform::waitWithoutInput([this] { return !m_desktop->modifierKeysDown(); }, kModifierReleaseTimeoutMs))
            return;
        m_host.bringToFront();
    }
    // The pressed key is turned into text and matched against the rows' texts. More than one row
    // may carry the same key, and each of them then runs in turn.
    for (int row : m_hotKeyWindow->rowsOf(hotKeyText(combineHotKey(modifiers, virtualKey)))) {
        const HotKeyRow& target = kHotKeyRows[row];
        // The enabled state comes from the last tick before the wait, since ticks are skipped
        // while busy. It is read again for each row, just before that row's command.
        if (!target.gated || menuAction(target.command)->isEnabled())
            run(target.command);
    }
}

} // namespace kest
