// Backup of the settings into a folder the user picks, and a restore staged for the next start.
#pragma once

#include <QString>

namespace kest {

class SettingsStore;
struct KestSettings;

// Writes folder/Kest.bkp and folder/Shortcuts.bkp from the settings in memory and tells the
// user how it went.
void backupOptions(const SettingsStore& store, const KestSettings& settings, const QString& folder);

// Stages folder/Kest.bkp and folder/Shortcuts.bkp as Restore/Kest.ini and Restore/Shortcuts.kest
// of the data folder, to replace the live files at the next start; tells the user how it went.
// Returns true when both were staged.
bool restoreOptions(const SettingsStore& store, const QString& folder);

} // namespace kest
