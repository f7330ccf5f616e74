// SettingsStore: the files of the data folder — Kest.ini with its start-up rewrite through
// Kest.tmp, Shortcuts.kest, and a pending restore.
#pragma once

#include "base/KestSettings.h"

#include <QString>
#include <QStringList>

#include <future>

namespace kest {

class SettingsStore {
public:
    // folder: the data folder (with or without a trailing "/").
    explicit SettingsStore(const QString& folder);
    ~SettingsStore(); // after a background rewrite has finished
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString folder() const { return m_folder; }
    QString iniPath() const { return m_folder + "Kest.ini"; }
    QString tmpPath() const { return m_folder + "Kest.tmp"; }
    QString shortcutsPath() const { return m_folder + "Shortcuts.kest"; }
    QString restoreFolder() const { return m_folder + "Restore/"; }

    // Applies a pending restore, recovers a left-over Kest.tmp, then reads Kest.ini and
    // Shortcuts.kest (defaults for whatever is missing or damaged; keyBindings stays empty when
    // there is no Shortcuts.kest).
    KestSettings read();
    // True when the last read found a damaged Shortcuts.kest (what was valid was kept).
    bool shortcutsDamaged() const { return m_shortcutsDamaged; }
    // Warnings of the last read's restore (a staged file that could not replace the live one).
    const QStringList& restoreFailures() const { return m_restoreFailures; }

    // A backup: the settings as the start-up rewrite writes them into folder/Kest.bkp and the
    // key bindings into folder/Shortcuts.bkp.
    bool writeBackup(const QString& folder, const KestSettings& settings, QString* error = nullptr) const;

    // Creates the data folder when missing; false when it cannot be created.
    bool ensureFolder();

    // The start-up rewrite: a fresh Kest.tmp, complete before it is renamed to Kest.ini.
    bool writeStartup(const KestSettings& settings, QString* error = nullptr);
    // The same on a thread of its own: its flush to the disk can take a good part of a start.
    // Every other read and write of the store waits for it first.
    void writeStartupInBackground(const KestSettings& settings);
    // Waits for a background rewrite; its result (true when none ran).
    bool finishBackgroundWrite() const;
    // The close-time write into Kest.ini (sections it does not write are kept) and Shortcuts.kest.
    bool writeClose(const KestSettings& settings, QString* error = nullptr);
    // Immediate writes of the tool-bar positions and the R tool bar's visibility.
    bool writeToolBarPositions(const KestSettings& settings, const QString& file = QString());
    bool writeRToolbarVisible(bool visible);

    // The message shown when the data folder cannot be created.
    QString folderErrorText() const;

private:
    void applyPendingRestore();

    QString m_folder;
    mutable std::future<bool> m_backgroundWrite;
    bool m_shortcutsDamaged = false;
    QStringList m_restoreFailures;
};

} // namespace kest
