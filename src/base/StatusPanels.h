// The six panels of the main window's status bar, by what each shows.
#pragma once

namespace kest::StatusPanel {

enum : int {
    Caret = 0,     // "Lin %d/%d: Col %d "
    Mode = 1,      // "Read only" or "Normal mode"
    FileSize = 2,  // "File size : ... KB"
    HotKeys = 3,   // the global hotkeys' state
    TipSource = 4, // where the parameter tip came from
    TipDetail = 5, // the parameter tip's detail
    Count = 6,
};

} // namespace kest::StatusPanel
