// TfrmKestMain: the R console bridge's place in the frame.
#include "app/DocumentTabBar.h"
#include "app/FrameRConsoleHost.h"
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "editor/ufrmEditor.h"
#include "platform/null/NullDesktop.h"
#include "platform/null/NullGlobalHotkeys.h"
#include "rbridge/RConsoleController.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

namespace kest {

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
    return m_frame.m_toolBarsMenu;
}

KestSettings& FrameRConsoleHost::settings()
{
    return m_frame.m_settings;
}

QString FrameRConsoleHost::settingsFilePath() const
{
    return m_frame.m_store.iniPath();
}

bool FrameRConsoleHost::writeToolBarPositions()
{
    return m_frame.m_store.writeToolBarPositions(m_frame.m_settings);
}

bool FrameRConsoleHost::writeRToolbarVisible(bool visible)
{
    return m_frame.m_store.writeRToolbarVisible(visible);
}

int FrameRConsoleHost::documentCount() const
{
    return m_frame.m_tabs->count();
}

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

void FrameRConsoleHost::bringToFront()
{
    m_frame.bringToFront();
}

void FrameRConsoleHost::showApplicationOptions()
{
    if (QAction* options = m_frame.action("actShowAppOptions"); options && options->isEnabled())
        options->trigger();
}

void TfrmKestMain::createRConsole()
{
    // Other programs' windows are reached through the display our own windows are on; on any
    // other platform (offscreen tests) there is no console to find and no key to send.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    std::unique_ptr<platform::Desktop> desktop =
        x11 ? platform::createDesktop() : std::make_unique<platform::NullDesktop>();
    std::unique_ptr<platform::GlobalHotkeys> hotkeys =
        x11 ? platform::createGlobalHotkeys() : std::make_unique<platform::NullGlobalHotkeys>();
    m_rHost = std::make_unique<FrameRConsoleHost>(*this);
    m_rConsole = new RConsoleController(*m_rHost, std::move(desktop), std::move(hotkeys), this);
    connect(this, &TfrmKestMain::activeDocumentChanged, m_rConsole,
            [this](TfrmEditor* document) { m_rConsole->activeDocumentChanged(document != nullptr); });
}

QMenu* TfrmKestMain::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (m_rConsole) {
        if (!menu)
            menu = new QMenu(this);
        m_rConsole->addToPopupMenu(menu);
    }
    return menu;
}

} // namespace kest
