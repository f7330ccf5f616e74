// Install and data folder lookup.
#include "base/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace kest {
namespace {
QString g_installOverride;

QString withSlash(QString path)
{
    if (!path.endsWith('/'))
        path += '/';
    return path;
}
} // namespace

QString installFolder()
{
    if (!g_installOverride.isEmpty())
        return withSlash(g_installOverride);
    // applicationDirPath resolves symlinks (/proc/self/exe), so a PATH link finds the real tree.
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return withSlash(dir.absolutePath());
}

QString dataFolder()
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + "/.config";
    return withSlash(config + "/Kest");
}

void setInstallFolderForTesting(const QString& folder)
{
    g_installOverride = folder;
}

} // namespace kest
