// Editor command names and the default key table.
#include "commands/EditorCommands.h"

#include "base/VirtualKeys.h"

namespace kest::EditorCommand {

// The table is built on the first call and shared afterwards, so callers may keep references to
// it. nameOf and numberOf both scan it from the top, and the first match wins. A selecting command
// has the number of its plain movement plus Selection, an offset defaultBindings relies on too.
const std::vector<Info>& all()
{
    static const std::vector<Info> commands = {
        {None, "ecNone"},
        {Left, "ecLeft"}, {Right, "ecRight"}, {Up, "ecUp"}, {Down, "ecDown"},
        {WordLeft, "ecWordLeft"}, {WordRight, "ecWordRight"}, {LineStart, "ecLineStart"},
        {LineEnd, "ecLineEnd"}, {PageUp, "ecPageUp"}, {PageDown, "ecPageDown"},
        {PageLeft, "ecPageLeft"}, {PageRight, "ecPageRight"}, {PageTop, "ecPageTop"},
        {PageBottom, "ecPageBottom"}, {EditorTop, "ecEditorTop"}, {EditorBottom, "ecEditorBottom"},
        {Selection + Left, "ecSelLeft"}, {Selection + Right, "ecSelRight"}, {Selection + Up, "ecSelUp"},
        {Selection + Down, "ecSelDown"}, {Selection + WordLeft, "ecSelWordLeft"},
        {Selection + WordRight, "ecSelWordRight"}, {Selection + LineStart, "ecSelLineStart"},
        {Selection + LineEnd, "ecSelLineEnd"}, {Selection + PageUp, "ecSelPageUp"},
        {Selection + PageDown, "ecSelPageDown"}, {Selection + PageLeft, "ecSelPageLeft"},
        {Selection + PageRight, "ecSelPageRight"}, {Selection + PageTop, "ecSelPageTop"},
        {Selection + PageBottom, "ecSelPageBottom"}, {Selection + EditorTop, "ecSelEditorTop"},
        {Selection + EditorBottom, "ecSelEditorBottom"},
        {SelectAll, "ecSelectAll"}, {Copy, "ecCopy"},
        {ScrollUp, "ecScrollUp"}, {ScrollDown, "ecScrollDown"}, {ScrollLeft, "ecScrollLeft"},
        {ScrollRight, "ecScrollRight"},
        {InsertMode, "ecInsertMode"}, {OverwriteMode, "ecOverwriteMode"}, {ToggleMode, "ecToggleMode"},
        {NormalSelect, "ecNormalSelect"}, {ColumnSelect, "ecColumnSelect"}, {LineSelect, "ecLineSelect"},
        {MatchBracket, "ecMatchBracket"},
        {GotoMarker0 + 0, "ecGotoMarker0"}, {GotoMarker0 + 1, "ecGotoMarker1"},
        {GotoMarker0 + 2, "ecGotoMarker2"}, {GotoMarker0 + 3, "ecGotoMarker3"},
        {GotoMarker0 + 4, "ecGotoMarker4"}, {GotoMarker0 + 5, "ecGotoMarker5"},
        {GotoMarker0 + 6, "ecGotoMarker6"}, {GotoMarker0 + 7, "ecGotoMarker7"},
        {GotoMarker0 + 8, "ecGotoMarker8"}, {GotoMarker0 + 9, "ecGotoMarker9"},
        {SetMarker0 + 0, "ecSetMarker0"}, {SetMarker0 + 1, "ecSetMarker1"},
        {SetMarker0 + 2, "ecSetMarker2"}, {SetMarker0 + 3, "ecSetMarker3"},
        {SetMarker0 + 4, "ecSetMarker4"}, {SetMarker0 + 5, "ecSetMarker5"},
        {SetMarker0 + 6, "ecSetMarker6"}, {SetMarker0 + 7, "ecSetMarker7"},
        {SetMarker0 + 8, "ecSetMarker8"}, {SetMarker0 + 9, "ecSetMarker9"},
        {DeleteLastChar, "ecDeleteLastChar"}, {DeleteChar, "ecDeleteChar"},
        {DeleteWord, "ecDeleteWord"}, {DeleteLastWord, "ecDeleteLastWord"},
        {DeleteBOL, "ecDeleteBOL"}, {DeleteEOL, "ecDeleteEOL"}, {DeleteLine, "ecDeleteLine"},
        {ClearAll, "ecClearAll"}, {LineBreak, "ecLineBreak"}, {InsertLine, "ecInsertLine"},
        {Undo, "ecUndo"}, {Redo, "ecRedo"}, {Cut, "ecCut"}, {Paste, "ecPaste"},
        {BlockIndent, "ecBlockIndent"}, {BlockUnindent, "ecBlockUnindent"}, {Tab, "ecTab"},
        {ShiftTab, "ecShiftTab"},
        {UpperCase, "ecUpperCase"}, {LowerCase, "ecLowerCase"}, {ToggleCase, "ecToggleCase"},
        {TitleCase, "ecTitleCase"}, {AutoCompletion, "ecAutoCompletion"},
    };
    return commands;
}

// All numbers from UserFirst up share one text, which has no table entry, so numberOf cannot turn
// it back into a number. A number below UserFirst that is not in the table gives a null string.
QString nameOf(int number)
{
    if (number >= UserFirst)
        return QStringLiteral("User Command");
    for (const Info& info : all())
        if (info.number == number)
            return QString::fromLatin1(info.name);
    return QString();
}

// Letter case is ignored. None is also the number of "ecNone", so a caller that must recognise an
// unknown name has to check for that name as well, as CommandRegistry::lookup does.
int numberOf(const QString& name)
{
    for (const Info& info : all())
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
            return info.number;
    return None;
}

// Builds a new list on each call, so the caller may change its copy freely. Every entry is a
// single key press, and no pair of key and shift bits occurs twice; keep it so when adding one, or
// two commands would claim the same press.
KeyBindingList defaultBindings()
{
    using namespace VkShift;
    // These are Windows virtual-key codes. Letters and digits need no constant, because their
    // codes equal the ASCII capitals and digits: 'A' is 0x41.
    constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_PRIOR = 0x21, VK_NEXT = 0x22,
                  VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                  VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E;
    KeyBindingList k;
    // The arguments run command, key, shift, while KeyBinding starts with the key and ends with
    // the command. The two zeros leave the second key of a sequence unset.
    auto add = [&k](int command, int key, int shift) { k.push_back(KeyBinding{key, shift, 0, 0, command}); };
    // ctrl is the movement made with Ctrl held, or -1 where the key has none.
    struct Move { int key; int plain; int ctrl; };
    const Move moves[] = {
        {VK_UP, Up, -1}, {VK_DOWN, Down, -1}, {VK_LEFT, Left, WordLeft}, {VK_RIGHT, Right, WordRight},
        {VK_NEXT, PageDown, PageBottom}, {VK_PRIOR, PageUp, PageTop},
        {VK_HOME, LineStart, EditorTop}, {VK_END, LineEnd, EditorBottom},
    };
    // Each key gives two bindings, or four when it has a Ctrl movement. VK_LEFT gives Left,
    // Selection + Left with Shift, WordLeft with Ctrl, and Selection + WordLeft with both; VK_UP
    // stops after the first two.
    for (const Move& m : moves) {
        add(m.plain, m.key, 0);
        add(Selection + m.plain, m.key, Shift);
        // Without this test the -1 of Up and Down would be stored as a command, and Selection - 1
        // as another.
        if (m.ctrl > 0) {
            add(m.ctrl, m.key, Ctrl);
            add(Selection + m.ctrl, m.key, Shift | Ctrl);
        }
    }
    // Ctrl with Up and Down is still free, because the loop skipped it for these two keys.
    add(ScrollUp, VK_UP, Ctrl);
    add(ScrollDown, VK_DOWN, Ctrl);
    add(ToggleMode, VK_INSERT, 0);
    add(Copy, VK_INSERT, Ctrl);
    add(Paste, VK_INSERT, Shift);
    add(DeleteChar, VK_DELETE, 0);
    add(Cut, VK_DELETE, Shift);
    add(DeleteLastChar, VK_BACK, 0);
    // Shift changes nothing for Backspace, nor for Return below, so a Shift still held while
    // typing does no harm.
    add(DeleteLastChar, VK_BACK, Shift);
    add(DeleteLastWord, VK_BACK, Ctrl);
    add(Undo, VK_BACK, Alt);
    add(Redo, VK_BACK, Alt | Shift);
    add(LineBreak, VK_RETURN, 0);
    add(LineBreak, VK_RETURN, Shift);
    add(Tab, VK_TAB, 0);
    add(ShiftTab, VK_TAB, Shift);
    add(SelectAll, 'A', Ctrl);
    add(Copy, 'C', Ctrl);
    add(Paste, 'V', Ctrl);
    add(Cut, 'X', Ctrl);
    add(BlockIndent, 'I', Ctrl | Shift);
    add(BlockUnindent, 'U', Ctrl | Shift);
    add(LineBreak, 'M', Ctrl);
    add(DeleteWord, 'T', Ctrl);
    add(DeleteLine, 'Y', Ctrl);
    add(DeleteEOL, 'Y', Ctrl | Shift);
    add(Undo, 'Z', Ctrl);
    add(Redo, 'Z', Ctrl | Shift);
    // Marker numbers and digit codes both run in sequence, so one offset serves both: n = 3 binds
    // key 0x33 to GotoMarker0 + 3 with Ctrl and to SetMarker0 + 3 with Ctrl+Shift.
    for (int n = 0; n <= 9; ++n) {
        add(GotoMarker0 + n, '0' + n, Ctrl);
        add(SetMarker0 + n, '0' + n, Ctrl | Shift);
    }
    add(NormalSelect, 'N', Ctrl | Shift);
    // 'C' is also bound to Copy with Ctrl alone; only the Shift bit separates the two.
    add(ColumnSelect, 'C', Ctrl | Shift);
    add(LineSelect, 'L', Ctrl | Shift);
    add(MatchBracket, 'B', Ctrl | Shift);
    return k;
}

} // namespace kest::EditorCommand
