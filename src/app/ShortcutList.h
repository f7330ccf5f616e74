// The shortcut list of the help documents, written from the running commands themselves: the
// menus' commands with their shortcuts and the editor's default key table.
#pragma once

#include <QString>

namespace kest {

class TfrmKestMain;

// The text of Kest-R_Shortcuts.txt for the frame's commands. A frame without documents opens
// one for a moment, so the document windows' menus are listed too.
QString shortcutListText(TfrmKestMain& frame);

} // namespace kest
