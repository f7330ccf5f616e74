// Key scripts played through the desktop seam, with their messages in message boxes.
#include "rbridge/KeyPlayer.h"

#include "base/MessageBox.h"
#include "platform/EventWait.h"
#include "rbridge/KeyScript.h"

namespace kest {

// Parses a whole script first, then plays its events in order on the desktop, so nothing is sent
// before the parse has ended, and a script that ends early still plays the events before its
// fault. Syncs after a key, before a box and at the end decide when the keys reach the display.
bool KeyPlayer::SendKeys(const QString& script, bool wait)
{
    const KeyScriptRun run = parseKeyScript(script.toStdString());
    for (const KeyScriptEvent& event : run.events) {
        switch (event.type) {
        case KeyScriptEvent::Type::Key:
            m_desktop.sendKey(event.key);
            if (wait)
                m_desktop.sync();
            break;
        case KeyScriptEvent::Type::ToggleNumLock:
            m_desktop.setNumLock(!m_desktop.numLock());
            break;
        case KeyScriptEvent::Type::Message:
            m_desktop.sync(); // what came before the box is typed before it shows
            ShowMessageBox(QString::fromStdString(event.text), MessageKind::Warning, QMessageBox::Ok,
                           QString::fromLatin1(KeyScriptCaption));
            break;
        case KeyScriptEvent::Type::Error:
            m_desktop.sync();
            ShowMessageBox(QString::fromStdString(event.text), MessageKind::Error, QMessageBox::Ok);
            break;
        }
    }
    // Without waiting, this one sync pushes out the keys sent since the last box.
    if (!wait && !run.events.empty())
        m_desktop.sync();
    return run.succeeded();
}

bool KeyPlayer::ActivateWindow(platform::WindowHandle window)
{
    // Handle 0 is answered here and never reaches the desktop.
    return window != 0 && m_desktop.activateWindow(window);
}

void KeyPlayer::Wait(int ms)
{
    platform::pauseWithoutInput(ms);
}

} // namespace kest
