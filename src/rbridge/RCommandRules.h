// Which R commands, menus and tool bars a detection tick enables and shows: a pure function of
// what the tick found and the settings.
#pragma once

#include <QString>
#include <optional>

namespace kest {

struct RConsoleFacts {
    bool consoleFound = false;
    QString consoleTitle;          // the title matched last (RWindowTitle)
    bool documentOpen = false;     // the tab strip has a page
    bool activeFileHasName = false;
    bool resourcesVisible = true;  // RResourcesVisible
    bool toolbarVisible = true;    // RToolbarVisible
    bool hotKeysActive = false;    // KestRHotKeysActive
};

// Each field is the state to apply; an empty optional leaves the controls as they are.
struct RCommandStates {
    std::optional<bool> documentCommands;   // the Send to R items but File, line to top, the word commands
    std::optional<bool> sendFile;
    std::optional<bool> consoleCommands;    // Controlling R
    bool rMenusVisible = false;             // the R menu and View, Toolbars, R
    bool toolBarShown = false;              // the R tool bar
    std::optional<bool> clearAndHelp;       // Clear console and Help (not on an S-PLUS console)
    bool initiateEnabled = true;
    bool closeEnabled = false;
    QString statusText;                     // status panel 3

    bool operator==(const RCommandStates&) const = default;
};

RCommandStates rCommandStates(const RConsoleFacts& facts);

inline constexpr const char* HotKeysActiveText = "Kest-R hotkeys active";
inline constexpr const char* HotKeysInactiveText = "Kest-R hotkeys inactive";

} // namespace kest
