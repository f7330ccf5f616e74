// ToolBarDock: where a dockable tool bar sits, as its [RToolbar<name>] section stores it.
#pragma once

#include <QString>

namespace kest {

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

} // namespace kest
