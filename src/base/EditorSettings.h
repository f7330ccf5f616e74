// EditorSettings and FontSettings: what every editor view takes from the [Editor Settings]
// and [Font Settings] sections of Kest.ini, as values.
#pragma once

#include <QString>

namespace kest {

struct FontSettings {
    QString name = QStringLiteral("Courier New");
    int size = 10;
    int color = 0;
    bool operator==(const FontSettings&) const = default;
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
    // The bookmark options live for the session: the settings file has no keys for them.
    bool BookmarkKeys = true;      // Ctrl+0..9 and Shift+Ctrl+0..9 act
    bool BookmarksVisible = true;  // the gutter draws the bookmark glyphs
    EditorSettings();
    bool operator==(const EditorSettings&) const = default;
};

} // namespace kest
