// AppSettings: the [App Settings] section of Kest.ini as a value.
#pragma once

#include <QString>
#include <array>

namespace kest {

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
    // R console additions: start the launcher with its tmux console; give the keyboard focus
    // back to the editor after each send; ask before Remove all objects wipes the workspace.
    bool ConsoleThroughTmux = false;
    bool FocusEditorAfterSend = false;
    bool ConfirmRemoveAllObjects = true;
    // Colour the installed R's other exported functions (paste0, ...) as the second word list.
    bool ShowRFunctionWords = true;
    QString StartComment;
    QString EndComment;
    bool operator==(const AppSettings&) const = default;
};

} // namespace kest
