// CommandRow: one command as its owner declares it, one row of the owner's table.
#pragma once

namespace kest {

// When a command is enabled. Owners with rules of their own (Save follows the modified state)
// declare ByOwner and set the state themselves while documents are open.
enum class Enabling {
    Always,        // never disabled by the registry
    Pending,       // its subsystem is not built yet: always disabled
    WithDocuments, // enabled when a document opens, disabled when the last one closes
    ByOwner,       // disabled at start and when the last document closes; enabled by its owner
};

struct CommandRow {
    const char* name;                // objectName of the command's QAction, the name macros use
    const char* caption;
    const char* hint = nullptr;      // the tool tip; Qt derives one from the caption when null
    const char* shortcuts = nullptr; // portable key texts, alternatives separated by "; "
    const char* icon = nullptr;      // freedesktop icon name
    bool checkable = false;
    bool checked = false;
    Enabling enabling = Enabling::Always;
    // The shortcut works only while the focus is inside the widget the owner adds the action to
    // (a document window), not anywhere in the main window.
    bool focusScoped = false;
};

} // namespace kest
