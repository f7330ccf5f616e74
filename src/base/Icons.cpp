// Themed icons with fallbacks.
#include "base/Icons.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QStyle>

namespace kest {

// Settles which icon theme the program uses and turns icon names into pictures. setUpIconTheme
// keeps a theme that is already named, unless it is hicolor, and otherwise switches to a listed
// theme whose folder exists; when none does, nothing changes. themedIcon asks the theme current at
// the time of the call, so icons fetched before the setup come from the earlier theme.
void setUpIconTheme()
{
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    for (const QString& theme : {QStringLiteral("Tango"), QStringLiteral("oxygen"), QStringLiteral("breeze"),
                                 QStringLiteral("Adwaita")}) {
        // The search paths are the inner loop, so the order of themes outranks the order of
        // folders: Tango in the last path still beats breeze in the first.
        for (const QString& base : QIcon::themeSearchPaths()) {
            if (QDir(base + '/' + theme).exists()) {
                QIcon::setThemeName(theme);
                return;
            }
        }
    }
}

QIcon themedIcon(const QString& name)
{
    if (name.isEmpty())
        return QIcon();
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    static const QHash<QString, QStyle::StandardPixmap> fallbacks = {
        {"document-new", QStyle::SP_FileIcon},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"document-save-as", QStyle::SP_DialogSaveButton},
        {"view-refresh", QStyle::SP_BrowserReload},
        {"application-exit", QStyle::SP_DialogCloseButton},
        {"window-close", QStyle::SP_TitleBarCloseButton},
        {"edit-find", QStyle::SP_FileDialogContentsView},
        {"go-jump", QStyle::SP_ArrowForward},
        {"media-playback-start", QStyle::SP_MediaPlay},
        {"media-record", QStyle::SP_DialogYesButton},
        {"media-playback-stop", QStyle::SP_MediaStop},
        {"help-about", QStyle::SP_MessageBoxInformation},
        {"folder", QStyle::SP_DirIcon},
        {"go-previous", QStyle::SP_ArrowLeft},
        {"go-next", QStyle::SP_ArrowRight},
    };
    const auto it = fallbacks.constFind(name);
    // The application style exists only with a QApplication, so without one even a listed name
    // gives the empty icon.
    if (it != fallbacks.constEnd() && qApp)
        return QApplication::style()->standardIcon(it.value());
    return QIcon();
}

} // namespace kest
