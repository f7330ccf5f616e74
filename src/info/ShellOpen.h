// Handing a web address or a file to the desktop's opener (the user's browser, the program
// the desktop associates with the file), with the shell's result codes.
#pragma once

#include <QString>
#include <functional>

namespace kest {

// Opens `target` (a web address, or a local path); false when the desktop could not hand it on.
using Launcher = std::function<bool(const QString& target)>;

// Opens through the launcher in force: the desktop's (QDesktopServices, which runs xdg-open on
// X11 desktops) unless a test installed its own. Returns a value above 32 when handed on,
// otherwise 31 (no application takes it), the code ReportShellError names.
int shellOpen(const QString& target);

// Tests install a recorder instead of the desktop's opener; null restores it.
void setLauncher(Launcher launcher);

} // namespace kest
