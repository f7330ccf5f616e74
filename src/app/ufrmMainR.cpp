// TfrmKestMain: the R console bridge's place in the frame.
#include "app/DocumentTabBar.h"
#include "app/FrameRConsoleHost.h"
#include "app/SettingsStore.h"
#include "app/ViewController.h"
#include "app/ufrmMain.h"
#include "commands/CommandRegistry.h"
#include "editor/ufrmEditor.h"
#include "platform/desktop.h"
#include "rbridge/RConsoleController.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace kest {

// Lets the R console controller work on the frame through FrameRConsoleHost, whose methods pass
// requests on to the frame's settings, store, tabs, status bar and actions. The setters for
// settings change only the values in memory; the write methods go to the store. createRConsole
// builds the host, then the controller on top of it, and registers the controller's commands. From
// then on createPopupMenu adds the controller's entries to the frame's menu.
QMainWindow* FrameRConsoleHost::frameWindow()
{
    return &m_frame;
}

QMenu* FrameRConsoleHost::rMenu()
{
    return m_frame.m_rMenu;
}

QMenu* FrameRConsoleHost::toolBarsMenu()
{
    return m_frame.m_view->toolBarsMenu();
}

const AppSettings& FrameRConsoleHost::appSettings() const
{
    return m_frame.m_settings.app;
}

bool FrameRConsoleHost::rToolbarVisible() const
{
    return m_frame.m_settings.RToolbarVisible;
}

const ToolBarDock& FrameRConsoleHost::rToolBarPlace() const
{
    return m_frame.m_settings.rMainBar;
}

void FrameRConsoleHost::setRguiPreferred(const QString& program)
{
    m_frame.m_settings.app.RguiPreferred = program;
}

void FrameRConsoleHost::setHotKeysActive(bool active)
{
    m_frame.m_settings.app.KestRHotKeysActive = active;
}

void FrameRConsoleHost::setHotKeys(const HotKeyTexts& texts)
{
    m_frame.m_settings.hotKeys = texts;
}

void FrameRConsoleHost::setRToolbarVisible(bool visible)
{
    m_frame.m_settings.RToolbarVisible = visible;
}

void FrameRConsoleHost::setRToolBarPlace(const ToolBarDock& place)
{
    m_frame.m_settings.rMainBar = place;
}

QString FrameRConsoleHost::settingsFilePath() const
{
    return m_frame.m_store.iniPath();
}

bool FrameRConsoleHost::writeToolBarPositions()
{
    return m_frame.m_store.writeToolBarPositions(m_frame.m_settings);
}

// Stores the value given here and leaves m_settings.RToolbarVisible as it is; setRToolbarVisible
// changes that one.
bool FrameRConsoleHost::writeRToolbarVisible(bool visible)
{
    return m_frame.m_store.writeRToolbarVisible(visible);
}

int FrameRConsoleHost::documentCount() const
{
    return m_frame.m_tabs->count();
}

// The one m_document is pointed at the active editor on every call, so a pointer returned earlier
// follows the latest call too. Without an editor it is set to null before nullptr is returned.
RDocument* FrameRConsoleHost::activeRDocument()
{
    TfrmEditor* editor = m_frame.activeDocument();
    m_document.setEditor(editor);
    return editor ? &m_document : nullptr;
}

void FrameRConsoleHost::setStatusText(int panel, const QString& text)
{
    m_frame.setStatusText(panel, text);
}

QString FrameRConsoleHost::statusText(int panel) const
{
    return m_frame.statusText(panel);
}

void FrameRConsoleHost::setStatusToolTip(int panel, const QString& text)
{
    // Labels are found by object name, panel 2 as stbPanel2; when there is none, the text is
    // dropped.
    if (auto* label = m_frame.statusBar()->findChild<QLabel*>(QStringLiteral("stbPanel%1").arg(panel)))
        label->setToolTip(text);
}

void FrameRConsoleHost::bringToFront()
{
    m_frame.bringToFront();
}

void FrameRConsoleHost::showApplicationOptions()
{
    if (QAction* options = m_frame.action("actShowAppOptions"); options->isEnabled())
        options->trigger();
}

void TfrmKestMain::createRConsole()
{
    // The host comes first, as the controller is built on a reference to it.
    m_rHost = std::make_unique<FrameRConsoleHost>(*this);
    m_rConsole = new RConsoleController(*m_rHost, platform::createDesktop(), platform::createGlobalHotkeys(), this);
    for (QAction* command : m_rConsole->commands())
        m_commands->adopt(command);
    // With m_rConsole as the context object, Qt drops this connection when the controller is
    // destroyed.
    connect(this, &TfrmKestMain::activeDocumentChanged, m_rConsole,
            [this](TfrmEditor* document) { m_rConsole->activeDocumentChanged(document != nullptr); });
}

QMenu* TfrmKestMain::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (m_rConsole) {
        // QMainWindow returns null when it has no tool bars or dock widgets; the R entries then
        // need a menu made here.
        if (!menu)
            menu = new QMenu(this);
        m_rConsole->addToPopupMenu(menu);
    }
    return menu;
}

} // namespace kest
