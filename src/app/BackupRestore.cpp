// Backup and restore of Kest.ini and Shortcuts.kest.
#include "app/BackupRestore.h"

#include "app/SettingsStore.h"
#include "base/MessageBox.h"

#include <QDir>
#include <QFile>

namespace kest {
namespace {
// Saves the settings as a pair of .bkp files and brings such a pair back in two steps.
// backupOptions leaves the writing to the store and deletes both backups if that fails.
// restoreOptions does not touch the live files: it copies both backups through stage into the
// store's restore folder and reports success only when the whole pair is there. Both put the
// chosen folder through withSlash first, because file names are simply appended to it.
QString withSlash(const QString& folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

// Copies through a temporary name, so a staged file is complete or absent.
bool stage(const QString& from, const QString& to)
{
    const QString partial = to + ".part";
    // QFile::copy refuses to overwrite, so a .part left by an interrupted run would make each
    // later copy fail.
    QFile::remove(partial);
    if (!QFile::copy(from, partial))
        return false;
    // QFile::rename does not replace an existing file either. The old target goes only now, after
    // the copy has succeeded, so a failed copy leaves it in place.
    QFile::remove(to);
    return QFile::rename(partial, to);
}
} // namespace

void backupOptions(const SettingsStore& store, const KestSettings& settings, const QString& chosen)
{
    const QString folder = withSlash(chosen);
    if (store.writeBackup(folder, settings)) {
        ShowMessageBox(folder + "\r\r" + "The backup of the files Kest.ini and Shortcuts.kest" + "\r"
                           + "was done successfully in the path above!",
                       MessageKind::Information);
        return;
    }
    // Both names go, even if only one write failed, so no half pair stays behind for
    // restoreOptions to find.
    QFile::remove(folder + "Kest.bkp");
    QFile::remove(folder + "Shortcuts.bkp");
    ShowMessageBox(folder + "\r\r" + "Tha path above is no allowed for your system previleges." + "\r"
                       + "Kest.ini and Shortcuts.ini will not be saved!",
                   MessageKind::Error);
}

bool restoreOptions(const SettingsStore& store, const QString& chosen)
{
    const QString folder = withSlash(chosen);
    const QString restore = store.restoreFolder();
    // mkpath also succeeds when the folder already exists, as after an earlier restore in the same
    // session.
    if (!QDir().mkpath(restore)) {
        ShowMessageBox(QStringLiteral("The ini files was not successfully restored!"), MessageKind::Error);
        return false;
    }
    bool iniStaged = false, keysStaged = false;
    if (QFile::exists(folder + "Kest.bkp")) {
        iniStaged = stage(folder + "Kest.bkp", restore + "Kest.ini");
        if (!iniStaged)
            ShowMessageBox(QStringLiteral("The archive was not copied successfully!"), MessageKind::Information);
    } else {
        ShowMessageBox(folder + "\r\r" + "A backup (Kest.bkp) of the file Kest.ini was not found in the path above!",
                       MessageKind::Warning);
    }
    if (QFile::exists(folder + "Shortcuts.bkp")) {
        keysStaged = stage(folder + "Shortcuts.bkp", restore + "Shortcuts.kest");
        if (!keysStaged)
            ShowMessageBox(QStringLiteral("The archive was not copied successfully!"), MessageKind::Warning);
    } else {
        ShowMessageBox(folder + "\r\r" + "A backup (Shortcuts.bkp) of the file Shortcuts.kest" + "\r"
                           + "was not found in the path above!",
                       MessageKind::Warning);
    }
    // Each file is tried even if the other failed, so the user hears about both. With Kest.bkp
    // present and Shortcuts.bkp missing, iniStaged is true and keysStaged false: the restore
    // folder is removed, along with any pair staged earlier, and the result is false.
    if (iniStaged && keysStaged) {
        ShowMessageBox(QStringLiteral("The ini files was successfully restored.\rThe application must be restarted!"),
                       MessageKind::Warning);
        return true;
    }
    // A half-staged restore would be dropped at the next start anyway; drop it now.
    QDir(restore).removeRecursively();
    ShowMessageBox(QStringLiteral("The ini files was not successfully restored!"), MessageKind::Warning);
    return false;
}

} // namespace kest
