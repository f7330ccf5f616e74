// KestSettings: every setting of Kest.ini as a plain value, with its default, and the two
// full-file forms (the start-up rewrite and the close-time write).
#pragma once

#include "base/AppSettings.h"
#include "base/EditorSettings.h"
#include "base/HotKeySettings.h"
#include "base/IniFile.h"
#include "base/KeyBindings.h"
#include "base/PrintSettings.h"
#include "base/WebHostSettings.h"
#include "base/SearchSettings.h"
#include "base/ToolBarDock.h"

#include <QString>
#include <QStringList>
#include <array>

namespace kest {

struct FormPosition {
    int top = 0;
    int left = 0;
    int width = 750;
    int height = 420;
    int windowState = 0; // 0 normal, 1 minimised, 2 maximised
    bool operator==(const FormPosition&) const = default;
};

struct KestSettings {
    FormPosition form;
    FontSettings font;
    AppSettings app;
    EditorSettings editor;
    SearchSettings search;
    PrintSettings print;
    WebHostSettings web;      // [Web Hosts]
    bool RToolbarVisible = true;
    ToolBarDock rMainBar;     // [RToolbarTBRMain]
    ToolBarDock projectBar;   // [RToolbarTBProject]
    QStringList SearchTextHistory;
    QStringList SearchDirHistory;
    QStringList SearchFileMaskHistory;
    QStringList MRU;          // paths with every "&" doubled, most recent first
    QStringList ProjectMRU;
    HotKeyTexts hotKeys{};
    // The editor key table (Shortcuts.kest, not part of Kest.ini); empty means the defaults.
    KeyBindingList keyBindings;
    bool operator==(const KestSettings&) const = default;
};

// Reads every section; missing or unreadable values keep their defaults, numbers outside their
// range are pulled to its nearest end.
KestSettings readSettings(const IniFile& ini);
// Pulls every number into its range, as reading does (for values that come from a dialog).
void clampSettings(KestSettings& settings);

// The close-time write: every section in its order; the history, MRU and hot-key sections are
// erased and rewritten. Writes into ini (which may hold other sections) without saving it.
void writeSettings(IniFile& ini, const KestSettings& settings);

// The start-up rewrite: the tool-bar position sections first, then everything the close-time
// write produces, into a fresh file (so keys this program does not write are dropped).
IniFile startupRewrite(const KestSettings& settings);

void readToolBarDock(const IniFile& ini, const QString& barName, ToolBarDock& dock);
void writeToolBarDock(IniFile& ini, const QString& barName, const ToolBarDock& dock);

// Reads a numbered list section ("0", "1", ... in the file's key order), skipping blank entries.
QStringList readList(const IniFile& ini, const QString& section, int max = -1);
void writeList(IniFile& ini, const QString& section, const QStringList& entries, int max = -1);

} // namespace kest
