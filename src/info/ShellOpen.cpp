// The desktop's opener behind a replaceable launcher.
#include "info/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kest {
namespace {

// Opens a target through the launcher set by setLauncher, or through the desktop's opener when
// none is set, and turns the yes or no into a result code.
constexpr int kHandedOn = 42;
constexpr int kNoAssociation = 31;

Launcher& installedLauncher()
{
    static Launcher launcher;
    return launcher;
}

bool desktopOpen(const QString& target)
{
    // An absolute path becomes a file URL, so a "#" or "?" in a file name is not parsed as address
    // syntax.
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace

int shellOpen(const QString& target)
{
    const Launcher& launcher = installedLauncher();
    const bool handedOn = launcher ? launcher(target) : desktopOpen(target);
    return handedOn ? kHandedOn : kNoAssociation;
}

void setLauncher(Launcher launcher)
{
    installedLauncher() = std::move(launcher);
}

} // namespace kest
