// Finding the R console among the desktop's top-level windows.
#pragma once

#include "platform/desktop.h"

#include <QString>

namespace kest {

class RConsoleDetector {
public:
    explicit RConsoleDetector(platform::Desktop& desktop) : m_desktop(desktop) {}

    // Lists the desktop's windows once and takes the first title of RConsoleTitles() that one of
    // them carries exactly (the frontmost such window). Sets RWindowHandle (0 when none) and,
    // on success only, RWindowTitle.
    bool FindRConsole();

    platform::WindowHandle RWindowHandle = 0;
    // The title matched last; a search that finds nothing leaves it.
    QString RWindowTitle;

private:
    platform::Desktop& m_desktop;
};

} // namespace kest
