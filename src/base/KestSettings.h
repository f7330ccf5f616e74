// KestSettings: every setting of Kest.ini as a plain value, with its default, and the two
// full-file forms (the start-up rewrite and the close-time write).
#pragma once

#include "base/IniFile.h"
#include "base/KeyBindings.h"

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

struct FontSettings {
    QString name = QStringLiteral("Courier New");
    int size = 10;
    int color = 0;
    bool operator==(const FontSettings&) const = default;
};

// Visibility and offsets of one tool bar of the main band ("design position" -1 = as designed).
struct ToolBarPlace {
    bool visible = true;
    int left = -1;
    int top = -1;
    bool operator==(const ToolBarPlace&) const = default;
};

// The six tool bars of the band, in the order their keys are read and written.
enum class BandBar { File, Tools, Search, Settings, Filter, Macro };
inline constexpr int BandBarCount = 6;
// The key stem of each bar: "File" -> ShowFileBar, FileBarPosition, FileBarPositionTop.
QString bandBarStem(BandBar bar);

struct AppSettings {
    QString LastPath;
    int AlwaysOnTop = 0;
    int MaxFiles = 6;
    std::array<ToolBarPlace, BandBarCount> bars{};
    bool ViewTools = true;
    int ToolsWidth = 100;
    int ToolsHeight = 135;
    int ToolsTabIndex = 0;
    int ToolsItemIndex = 0;
    int TabStyle = 0;   // 0 tabs, 1 buttons, 2 flat buttons
    int TabPos = 2;     // 1 top, 2 bottom
    int ToolsPos = 3;   // 3 left, 4 right
    int splToolsPos = 3;
    bool ViewTabs = true;
    bool StartWithNewFile = true;
    bool OpenMaxed = true;
    bool ShowLineNumbers = false;
    bool RemoveExtentions = false;
    bool UndoAfterSave = false;
    bool MinimizeAfterLastFile = false;
    bool HighlightActiveLine = false;
    int HighlightActiveLineColor = 65535;
    bool WordWrap = false;
    int RServerDelay = 100;
    QString RguiPreferred;
    bool Appearance = true;
    bool RPCPAlways = true;
    bool RAsServer = true;
    QString TriggerRPCP;
    bool RResourcesVisible = true;
    bool KestRHotKeysActive = false;
    QString StartComment;
    QString EndComment;
    bool operator==(const AppSettings&) const = default;
};

// Bits of EditorSettings::options.
namespace EditorOption {
enum : int {
    AltSetsColumnMode = 1 << 0, AutoIndent = 1 << 1, AutoSizeMaxScrollWidth = 1 << 2,
    DisableScrollArrows = 1 << 3, DragDropEditing = 1 << 4, DropFiles = 1 << 5,
    EnhanceHomeKey = 1 << 6, GroupUndo = 1 << 7, HalfPageScroll = 1 << 8,
    HideShowScrollbars = 1 << 9, KeepCaretX = 1 << 10, NoCaret = 1 << 11, NoSelection = 1 << 12,
    RightMouseMovesCursor = 1 << 13, ScrollByOneLess = 1 << 14, ScrollHintFollows = 1 << 15,
    ScrollPastEof = 1 << 16, ScrollPastEol = 1 << 17, ShowScrollHint = 1 << 18,
    ShowSpecialChars = 1 << 19, SmartTabDelete = 1 << 20, SmartTabs = 1 << 21,
    SpecialLineDefaultFg = 1 << 22, TabIndent = 1 << 23, TabsToSpaces = 1 << 24,
    TrimTrailingSpaces = 1 << 25,
};
inline constexpr int AllBits = (1 << 26) - 1;
inline constexpr int Default = 61211698;
// While the program runs TabIndent is always on and DropFiles always off (files dropped on an
// editor reach the main window); the settings file keeps both bits as they were stored.
inline constexpr int ForcedInMemory = TabIndent | DropFiles;
// The options as the documents use them, from the stored ones.
constexpr int inMemory(int stored) { return (stored | TabIndent) & ~DropFiles; }
// The options to store: the in-memory ones with the two forced bits as the file had them.
constexpr int toStore(int inMemoryOptions, int storedBefore)
{
    return (inMemoryOptions & ~ForcedInMemory) | (storedBefore & ForcedInMemory);
}
} // namespace EditorOption

// The shared editor options of every document ([Editor Settings]).
struct EditorSettings {
    int GutterColor;            // built-in: button face
    QString GutterFont = QStringLiteral("Courier New");
    int GutterFontSize = 8;
    int GutterFontColor = 0;
    int GutterWidth = 20;
    int GutterDigitCount = 2;
    bool GutterAutoSize = true;
    bool GutterLeadingZeros = false;
    bool GutterZeroStart = false;
    bool GutterVisible = true;
    bool HideSelection = false;
    int ExtraLineSpacing = 0;
    int RightEdge = 80;
    int RightEdgeColor = 12632256;
    bool WantTabs = true;
    int InsertCaret = 0;
    int OverwriteCaret = 3;
    int SelectedColorBackground;   // built-in: highlight
    int SelectedColorForeground;   // built-in: highlight text
    int TabWidth = 2;
    int Options = EditorOption::Default;
    EditorSettings();
    bool operator==(const EditorSettings&) const = default;
};

struct SearchSettings {
    bool SearchFromCaret = false;
    bool SearchBackwards = false;
    bool SearchCaseSensitive = false;
    bool SearchSelectionOnly = false;
    bool SearchTextAtCaret = false;
    bool SearchWholeWords = false;
    bool SearchRegex = false;
    bool RememberSearchList = false;
    int SearchListMax = 6;
    bool SearchOpenFiles = true;
    bool SearchDirectory = false;
    bool SearchInSub = false;
    bool operator==(const SearchSettings&) const = default;
};

struct PrintSettings {
    bool FileName = false;
    bool LineNumber = false;
    bool PageNumber = false;
    bool Colors = false;
    bool SyntaxColor = false;
    bool WordWrap = false;
    bool operator==(const PrintSettings&) const = default;
};

// A [RToolbar<name>] section: where a dockable tool bar sits.
struct ToolBarDock {
    bool present = false;   // false: no valid section (missing, or Rev other than 2000)
    bool visible = true;
    QString dockedTo;       // dock name, "+" when floating, empty when neither
    QString lastDock;
    int dockRow = 0;
    int dockPos = 0;
    int floatLeft = 0;
    int floatTop = 0;
    int floatRightX = 0;
    bool operator==(const ToolBarDock&) const = default;
};

inline constexpr int HotKeyCount = 11;

struct KestSettings {
    FormPosition form;
    FontSettings font;
    AppSettings app;
    EditorSettings editor;
    SearchSettings search;
    PrintSettings print;
    bool RToolbarVisible = true;
    ToolBarDock rMainBar;     // [RToolbarTBRMain]
    ToolBarDock projectBar;   // [RToolbarTBProject]
    QStringList SearchTextHistory;
    QStringList SearchDirHistory;
    QStringList SearchFileMaskHistory;
    QStringList MRU;          // paths with every "&" doubled, most recent first
    QStringList ProjectMRU;
    std::array<QString, HotKeyCount> hotKeys{};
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
