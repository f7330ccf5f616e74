// Console detection over one listing of the desktop's windows.
#include "rbridge/RConsoleDetector.h"

#include "rbridge/RConsoleTitles.h"

namespace kest {

// The titles' order outranks the windows' order: with titles A, B and windows listed as B, A, the
// window titled A is taken. Windows with a zero handle are passed over.
bool RConsoleDetector::FindRConsole()
{
    RWindowHandle = 0;
    const QList<platform::TopLevelWindow> windows = m_desktop.topLevelWindows();
    for (const QString& title : RConsoleTitles()) {
        for (const platform::TopLevelWindow& window : windows) {
            if (window.handle != 0 && window.title == title) {
                RWindowHandle = window.handle;
                RWindowTitle = title;
                return true;
            }
        }
    }
    return false;
}

} // namespace kest
