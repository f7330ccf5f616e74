// SettingsStore: reading and the full writes of the settings files.
#include "app/SettingsStore.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>

namespace kest {
namespace {
// Moves from over to, replacing to; false leaves both as they were.
bool replaceFile(const QString& from, const QString& to)
{
    if (!QFile::exists(from))
        return false;
    // The rename replaces an existing target in one step, so the old file stays whole until the
    // new one takes its name. Both paths must lie on the same file system.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
} // namespace

SettingsStore::SettingsStore(const QString& folder)
    : m_folder(folder.endsWith('/') ? folder : folder + '/')
{
}

SettingsStore::~SettingsStore()
{
    // The background thread works on this object, so it must end before the members go.
    finishBackgroundWrite();
}

void SettingsStore::writeStartupInBackground(const KestSettings& settings)
{
    // The earlier rewrite has to end before the next one starts, because both write the same
    // Kest.tmp.
    finishBackgroundWrite();
    // The settings are copied into the task, so the caller may change its own while the thread
    // runs.
    m_backgroundWrite = std::async(std::launch::async, [this, settings] { return writeStartup(settings); });
}

bool SettingsStore::finishBackgroundWrite() const
{
    // get() empties the future, so a result is reported once; a second call finds no valid future
    // and returns true.
    return !m_backgroundWrite.valid() || m_backgroundWrite.get();
}

QString SettingsStore::folderErrorText() const
{
    return m_folder + "\r\r" + "The path above is no allowed for your system previleges." + "\r"
        + "Kest.ini and Shortcuts.ini will not be saved!";
}

bool SettingsStore::ensureFolder()
{
    return QDir().mkpath(m_folder);
}

KestSettings SettingsStore::read()
{
    // Otherwise the Kest.tmp that the thread has just finished could be renamed here, and the
    // thread's own rename would then fail.
    finishBackgroundWrite();
    applyPendingRestore();
    // A complete Kest.tmp means a start-up rewrite was cut short before its rename.
    if (QFile::exists(tmpPath()))
        replaceFile(tmpPath(), iniPath());

    IniFile ini(iniPath());
    ini.load();
    KestSettings settings = readSettings(ini);

    m_shortcutsDamaged = false;
    QFile shortcuts(shortcutsPath());
    if (shortcuts.exists() && shortcuts.open(QIODevice::ReadOnly)) {
        const DecodedKeyBindings decoded = decodeKeyBindings(shortcuts.readAll());
        settings.keyBindings = decoded.bindings;
        // Bindings that could be decoded are already in the settings; the flag only records that
        // some were lost.
        m_shortcutsDamaged = !decoded.complete;
    }
    return settings;
}

void SettingsStore::applyPendingRestore()
{
    // A restore is pending when both staged files are there; a half-staged one is dropped.
    m_restoreFailures.clear();
    const QString restore = restoreFolder();
    if (!QDir(restore).exists())
        return;
    const QString stagedIni = restore + "Kest.ini", stagedKeys = restore + "Shortcuts.kest";
    if (QFile::exists(stagedIni) && QFile::exists(stagedKeys)) {
        if (!replaceFile(stagedIni, iniPath()))
            m_restoreFailures << QStringLiteral("The update of the file Kest.ini was not done successfully!");
        if (!replaceFile(stagedKeys, shortcutsPath()))
            m_restoreFailures << QStringLiteral("The update of the file Shortcuts.kest was not done successfully!");
    }
    // The staging folder goes whether or not the renames worked, so a restore is tried once and
    // not again at the next start.
    QDir(restore).removeRecursively();
}

bool SettingsStore::writeBackup(const QString& folder, const KestSettings& settings, QString* error) const
{
    finishBackgroundWrite();
    const QString base = folder.endsWith('/') ? folder : folder + '/';
    // Old backup files go first, so that a failure further down does not leave an earlier backup's
    // file beside a new one.
    QFile::remove(base + "Kest.bkp");
    QFile::remove(base + "Shortcuts.bkp");
    return startupRewrite(settings).saveAs(base + "Kest.bkp", error)
        && writeFileSafely(base + "Shortcuts.bkp", encodeKeyBindings(settings.keyBindings), error);
}

// Runs on the caller's thread or as the body of the background task. It therefore does not call
// finishBackgroundWrite, which from inside the task would wait for the task itself.
bool SettingsStore::writeStartup(const KestSettings& settings, QString* error)
{
    if (!ensureFolder()) {
        if (error)
            *error = folderErrorText();
        return false;
    }
    // Kest.tmp itself is written atomically, so a crash never leaves a partial one to recover.
    const IniFile rewrite = startupRewrite(settings);
    if (!rewrite.saveAs(tmpPath(), error)) {
        // A folder that refuses new files may still let the existing Kest.ini be rewritten.
        return QFile::exists(iniPath()) && rewrite.saveAs(iniPath(), error);
    }
    if (!replaceFile(tmpPath(), iniPath())) {
        if (error)
            *error = QStringLiteral("Cannot rename %1 to %2").arg(tmpPath(), iniPath());
        return false;
    }
    return true;
}

bool SettingsStore::writeClose(const KestSettings& settings, QString* error)
{
    finishBackgroundWrite();
    if (!ensureFolder()) {
        if (error)
            *error = folderErrorText();
        return false;
    }
    IniFile ini(iniPath());
    // Loading first is what keeps the sections that writeSettings does not touch.
    ini.load();
    writeSettings(ini, settings);
    // When Kest.ini cannot be saved, Shortcuts.kest is left as it was.
    if (!ini.save(error))
        return false;
    return writeFileSafely(shortcutsPath(), encodeKeyBindings(settings.keyBindings), error);
}

bool SettingsStore::writeToolBarPositions(const KestSettings& settings, const QString& file)
{
    finishBackgroundWrite();
    if (!ensureFolder())
        return false;
    IniFile ini(file.isEmpty() ? iniPath() : file);
    ini.load();
    writeToolBarDock(ini, "TBRMain", settings.rMainBar);
    writeToolBarDock(ini, "TBProject", settings.projectBar);
    return ini.save();
}

bool SettingsStore::writeRToolbarVisible(bool visible)
{
    finishBackgroundWrite();
    if (!ensureFolder())
        return false;
    IniFile ini(iniPath());
    ini.load();
    ini.writeBool("RToolbarTBRToolbar", "Visible", visible);
    return ini.save();
}

} // namespace kest
