// RConsoleController: the R menu, the R tool bar, the two detection timers, the start and stop
// of the preferred R program, and the global hotkeys, for the main window that creates it.
#pragma once

#include "platform/desktop.h"
#include "rbridge/RConsoleDetector.h"
#include "rbridge/RConsoleSession.h"
#include "rbridge/TmuxConsole.h"

#include <QElapsedTimer>

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <memory>

class QAction;
class QMenu;
class QTimer;

namespace kest {

class RConsoleHost;
class RToolBarDock;
class TfrmHotKeys;

// The commands of the R menu and the R tool bar.
enum class RCommand {
    SendFile, SendSelection, SendAll, SendLine, SendLinesToEndPage, SendCursorToEndLine,
    SendCursorToBeginningLine, CurrentLineToTop, PrintVariableContent, ListVariableNames,
    ListAllObjects, RemoveAllObjects, ClearConsole, CloseAllGraphicDevices, ClearAll, Escape,
    HelpSelectedWord, Help, SendStatement, SetWorkingDirectory,
};

inline constexpr const char* RemoveAllObjectsQuestion =
    "Remove all objects from the R workspace?\rThis cannot be undone.";

inline constexpr const char* OnlyTmuxMessage =
    "There is no X display: R consoles are found and driven through tmux only, and the console launcher starts one.";

class RConsoleController : public QObject {
    Q_OBJECT
public:
    // Builds the R menu's items, View, Toolbars, R and the R tool bar in the host's frame, all
    // disabled with the R menu hidden until the first detection tick, and starts timerRisRunning.
    RConsoleController(RConsoleHost& host, std::unique_ptr<platform::Desktop> desktop,
                       std::unique_ptr<platform::GlobalHotkeys> hotkeys, QObject* parent = nullptr);
    ~RConsoleController() override;

    // After the settings are read: the R tool bar's place and check marks, the preferred R
    // program's default (the console launcher, when the file has no RguiPreferred key), and the
    // hotkey window, created hidden, with its option set from KestRHotKeysActive.
    void applySettings();
    // Before every full write: the hotkey texts from the hotkey window, the R tool bar's place.
    void collectSettings();

    // The active document changed (null: none is active). The document timer runs while
    // documents are open; when the last one is gone it stops and ActiveFileHasName is cleared.
    void activeDocumentChanged(bool documentActive);
    // Adds View, Toolbars, R to the tool-bar band's context menu.
    void addToPopupMenu(QMenu* menu);

    // Runs a command as its menu item does.
    void run(RCommand command);
    void InitiatePreferredRgui();
    // The frame on the left half of its screen, the console window on the right half.
    void placeSideBySide();
    void ClosePreferredRgui();
    // View, Toolbars, R.
    void toggleRToolbar();
    // The detection ticks (also run by the timers).
    void timerRisRunningTick();
    void timerKestToRTick();

    // The preferred R program when the settings name none: the console launcher we ship.
    static QString defaultRguiPreferred();

    bool ActiveFileHasName = false;

    platform::Desktop& desktop() const { return *m_desktop; }
    platform::GlobalHotkeys& hotkeys() const { return *m_hotkeys; }
    RConsoleDetector& detector() { return m_detector; }
    RConsoleSession& session() { return m_session; }
    TmuxConsole& tmuxConsole() { return m_tmux; }
    TfrmHotKeys* hotKeyWindow() const { return m_hotKeyWindow.get(); }
    RToolBarDock* toolBarDock() const { return m_dock; }
    QTimer* timerRisRunning() const { return m_timerRisRunning; }
    QTimer* timerKestToR() const { return m_timerKestToR; }
    // The menu item and the tool-bar button of a command.
    QAction* menuAction(RCommand command) const;
    QAction* toolBarAction(RCommand command) const;
    // Every action the controller made, each named; the frame registers them as its commands.
    QList<QAction*> commands() const { return m_commands; }

private:
    struct Busy;
    void createActions();
    void offerOnlyTmux();
    void createMenus();
    void createToolBar();
    QAction* newAction(const QString& name, const QString& text);
    void applyStates(bool consoleFound);
    // The tmux console when its session runs, else the window found by title; tells the session.
    bool findConsole();
    // The tooltips that name the console found (title, kind, process); empty for none.
    QString consoleDescription();
    void describeConsole(bool consoleFound);
    void setToolbarChecks(bool on);
    void onHotKeyPressed(int virtualKey, unsigned modifiers);
    void runHotKey(int virtualKey, unsigned modifiers);
    void runPendingHotKeys();
    void toolBarMoved();

    RConsoleHost& m_host;
    std::unique_ptr<platform::Desktop> m_desktop;
    std::unique_ptr<platform::GlobalHotkeys> m_hotkeys;
    RConsoleDetector m_detector;
    RConsoleSession m_session;
    TmuxConsole m_tmux;
    QElapsedTimer m_tmuxLooked; // both timers tick together: one look serves them
    bool m_tmuxRunning = false;
    QString m_describedConsole; // the console the tooltips name, as "kind handle title"
    bool m_onlyTmux = false;     // no X display: the tmux console is the only kind there is
    bool m_onlyTmuxTold = false;
    std::unique_ptr<TfrmHotKeys> m_hotKeyWindow;
    QTimer* m_timerRisRunning = nullptr;
    QTimer* m_timerKestToR = nullptr;
    QTimer* m_placeWrite = nullptr;
    RToolBarDock* m_dock = nullptr;
    QMenu* m_sendToR = nullptr;
    QMenu* m_controllingR = nullptr;
    QMenu* m_initiateClose = nullptr;
    QList<QAction*> m_commands;
    QList<QAction*> m_menuActions;    // by RCommand
    QList<QAction*> m_toolBarActions; // by RCommand
    QAction* m_initiate = nullptr;
    QAction* m_close = nullptr;
    QAction* m_hotKeysItem = nullptr;
    QAction* m_viewToolbarsR = nullptr;
    QAction* m_popViewToolbarsR = nullptr;
    bool m_busy = false;
    bool m_placeReady = false;
    QList<QPair<int, unsigned>> m_pendingHotKeys;
};

} // namespace kest
