// The pictures of the R tool bar and the R menu.
#pragma once

#include <QIcon>

namespace kest {

enum class RIcon {
    SendFile, SendSelection, SendAll, SendLine, SendLinesToEndPage, CurrentLineToTop,
    SendCursorToEndLine, SendCursorToBeginningLine, PrintVariableContent, ListVariableNames,
    ListAllObjects, RemoveAllObjects, ClearConsole, CloseAllGraphics, ClearAll, Escape,
    HelpSelectedWord, Help, SendStatement, SetWorkingDirectory,
};

// Drawn, not loaded: every size is painted afresh, and the disabled state is paler.
QIcon rIcon(RIcon icon);

} // namespace kest
