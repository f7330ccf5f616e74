// The editor commands key bindings can run: stable numbers (stored in Shortcuts.kest), names
// (shown in the editor options dialog) and the default key table.
//
// The numbers never change once released. Numbers 1..499 move the caret or the view (100 is
// added for the selecting variant), 501..1000 edit the text, 1001 and up are user commands.
#pragma once

#include "base/KeyBindings.h"

#include <QString>
#include <vector>

namespace kest::EditorCommand {

enum : int {
    None = 0,
    Left = 1, Right = 2, Up = 3, Down = 4, WordLeft = 5, WordRight = 6, LineStart = 7, LineEnd = 8,
    PageUp = 9, PageDown = 10, PageLeft = 11, PageRight = 12, PageTop = 13, PageBottom = 14,
    EditorTop = 15, EditorBottom = 16, GotoXY = 17,
    Selection = 100, // added to 1..17 for the selecting variant
    SelectAll = 199,
    Copy = 201,
    ScrollUp = 211, ScrollDown = 212, ScrollLeft = 213, ScrollRight = 214,
    InsertMode = 221, OverwriteMode = 222, ToggleMode = 223,
    NormalSelect = 231, ColumnSelect = 232, LineSelect = 233,
    MatchBracket = 250,
    GotoMarker0 = 301, // .. 309
    SetMarker0 = 351,  // .. 359
    DeleteLastChar = 501, DeleteChar = 502, DeleteWord = 503, DeleteLastWord = 504,
    DeleteBOL = 505, DeleteEOL = 506, DeleteLine = 507, ClearAll = 508, LineBreak = 509,
    InsertLine = 510, Char = 511,
    Undo = 601, Redo = 602, Cut = 603, Paste = 604,
    BlockIndent = 610, BlockUnindent = 611, Tab = 612, ShiftTab = 613,
    UpperCase = 620, LowerCase = 621, ToggleCase = 622, TitleCase = 623,
    AutoCompletion = 650,
    UserFirst = 1001,
};

struct Info {
    int number;
    const char* name;
};

// Every command that can be bound, in the order the options dialog lists them.
const std::vector<Info>& all();
// "ecLeft" ... ; "User Command" for numbers from UserFirst; empty when unknown.
QString nameOf(int number);
// The number of a name (case-insensitive), None when unknown.
int numberOf(const QString& name);

// The key table a document starts with when no Shortcuts.kest exists.
KeyBindingList defaultBindings();

} // namespace kest::EditorCommand
