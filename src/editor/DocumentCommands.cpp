// DocumentCommands: the document windows' command table, menus and the state they show.
#include "editor/DocumentCommands.h"

#include "commands/CommandRegistry.h"
#include "commands/EditorCommands.h"
#include "editor/DocumentHost.h"
#include "editor/ufrmEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace kest {

// Keeps one set of actions that the document windows take turns using. The constructor registers
// the rows of the command table, adds the File aliases and builds the menus. After that, follow
// moves the actions from the old document to the new one and show loads the new one's stored
// enabled and checked states into them. A triggered action finds its function by name and runs it
// on the followed document, or does nothing when there is none. State set for a document that is
// not followed is stored with it and appears once it is followed.
struct DocumentCommands::Entry {
    CommandRow row;
    void (*run)(TfrmEditor&);
};

namespace {

// The commands of the frame's File menu that the document File menu shows under its own names.
const std::pair<CommandRow, const char*> kFileAliases[] = {
    {{.name = "FileNewCmd", .caption = "&New\tCtrl+N", .focusScoped = true}, "actNew"},
    {{.name = "FileOpenCmd", .caption = "&Open\tCtrl+O", .focusScoped = true}, "actOpen"},
    {{.name = "menOpenAllMRU", .caption = "Open all MRU files", .focusScoped = true}, "actOpenAllMRU"},
    {{.name = "menSaveAll", .caption = "Save all", .focusScoped = true}, "actSaveAll"},
    {{.name = "menCloseAll", .caption = "Close all", .focusScoped = true}, "actCloseAll"},
    {{.name = "FilePrintCmd", .caption = "&Print\tCtrl+P", .focusScoped = true}, "actPrint"},
    {{.name = "FilePrintPreviewCmd", .caption = "Print preview", .focusScoped = true}, "actPrintPreview"},
    {{.name = "menExit", .caption = "Exit\tAlt+X", .focusScoped = true}, "actExit"},
};

void undo(TfrmEditor& d)
{
    // Runs on the active view, as cut, copy and paste do, so in a split window the command goes to
    // the view in use.
    d.activeView()->runEditorCommand(EditorCommand::Undo);
    d.MarkModified();
}

void redo(TfrmEditor& d)
{
    // Asks first whether there is something to redo; with an empty redo history the command does
    // nothing. Both calls go to synEditor() and not to the active view.
    if (d.synEditor()->isRedoAvailable())
        d.synEditor()->runEditorCommand(EditorCommand::Redo);
}

void cut(TfrmEditor& d)
{
    d.activeView()->cut();
    d.MarkModified();
}

void paste(TfrmEditor& d)
{
    // The filter box comes first: when it has taken the paste, the document must be neither
    // changed nor marked as modified.
    if (d.host().pasteIntoFilterBox())
        return;
    d.activeView()->paste();
    d.MarkModified();
}

void closeWindow(TfrmEditor& d)
{
    // A document placed inside a parent widget closes that parent, so no empty frame stays behind;
    // one without a parent closes itself.
    d.parentWidget() ? d.parentWidget()->close() : d.close();
}

using Entry = DocumentCommands::Entry;
constexpr bool F = true; // focusScoped

// The order here is the order of registration and of commands(). The name is the key of the run
// function and of the stored states, so it must be unique: a second row with the same name would
// replace the first one's function in m_runs. The functions are plain pointers, so a lambda here
// cannot capture anything and has to reach what it needs through the document.
const Entry kEntries[] = {
    {{.name = "EditUndo", .caption = "&Undo", .shortcuts = "Ctrl+Z", .focusScoped = F}, undo},
    {{.name = "actRedo", .caption = "Redo", .shortcuts = "Shift+Ctrl+Z", .focusScoped = F}, redo},
    {{.name = "EditCut", .caption = "Cu&t", .shortcuts = "Ctrl+X", .focusScoped = F}, cut},
    {{.name = "EditCopy", .caption = "&Copy", .hint = "Copy to clipboard", .shortcuts = "Ctrl+C", .focusScoped = F},
     [](TfrmEditor& d) { d.activeView()->copy(); }},
    {{.name = "EditPaste", .caption = "&Paste", .shortcuts = "Ctrl+V", .focusScoped = F}, paste},
    {{.name = "actEditSelectAll", .caption = "Select &all", .shortcuts = "Ctrl+A", .focusScoped = F},
     [](TfrmEditor& d) { d.activeView()->selectAll(); }},
    {{.name = "actReload", .caption = "Reload", .focusScoped = F}, [](TfrmEditor& d) { d.Reload(); }},
    {{.name = "FileSaveCmd", .caption = "&Save", .shortcuts = "Ctrl+S", .focusScoped = F}, [](TfrmEditor& d) { d.Save(); }},
    {{.name = "FileSaveAsCmd", .caption = "Save &as", .focusScoped = F}, [](TfrmEditor& d) { d.SaveAs(); }},
    {{.name = "menFileClose", .caption = "&Close", .focusScoped = F}, closeWindow},
    {{.name = "actNextWindow", .caption = "Next window", .shortcuts = "Ctrl+F6", .focusScoped = F},
     [](TfrmEditor& d) { d.host().stepTab(+1); }},
    {{.name = "actPreviousWindow", .caption = "Previous window", .shortcuts = "Shift+Ctrl+F6", .focusScoped = F},
     [](TfrmEditor& d) { d.host().stepTab(-1); }},

    // Each format command carries its own caption as tool tip; its menu shows the shorter caption.
    {{.name = "actIndentBlock", .caption = "Indent", .hint = "Indent block", .shortcuts = "Ctrl+I; Shift+Ctrl+I",
      .focusScoped = F},
     [](TfrmEditor& d) { d.IndentBlock(true); }},
    {{.name = "menBlockUnindent", .caption = "Unindent", .hint = "Unindent", .shortcuts = "Ctrl+U", .focusScoped = F},
     [](TfrmEditor& d) { d.IndentBlock(false); }},
    {{.name = "actBlockComment", .caption = "Comment", .hint = "Comment", .shortcuts = "Alt+C", .focusScoped = F},
     [](TfrmEditor& d) { d.BlockComment(); }},
    {{.name = "actBlockUncomment", .caption = "Uncomment all occurence", .hint = "Uncomment all occurrence",
      .shortcuts = "Alt+Z", .focusScoped = F},
     [](TfrmEditor& d) { d.BlockUncomment(false); }},
    {{.name = "acBlockUncommentFirst", .caption = "Uncomment first ocurrence", .hint = "Uncomment firsts occurrence",
      .shortcuts = "Alt+N", .focusScoped = F},
     [](TfrmEditor& d) { d.BlockUncomment(true); }},
    {{.name = "actUpper", .caption = "Uppercase", .hint = "Uppercase word", .shortcuts = "Alt+U; Ctrl+Alt+J",
      .focusScoped = F},
     [](TfrmEditor& d) { d.ChangeWordCase(CaseChange::Upper); }},
    {{.name = "actLower", .caption = "Lowercase", .hint = "Lowercase word", .shortcuts = "Alt+L; Ctrl+Alt+K",
      .focusScoped = F},
     [](TfrmEditor& d) { d.ChangeWordCase(CaseChange::Lower); }},
    {{.name = "actInvertCase", .caption = "Invert case", .hint = "Invert case", .shortcuts = "Alt+I; Ctrl+Alt+H",
      .focusScoped = F},
     [](TfrmEditor& d) { d.ChangeWordCase(CaseChange::Invert); }},
    {{.name = "actUpperCaseSelection", .caption = "Uppercase", .hint = "Uppercase selection", .focusScoped = F},
     [](TfrmEditor& d) { d.ChangeSelectionCase(CaseChange::Upper); }},
    {{.name = "actLowercaseSelection", .caption = "Lowercase", .hint = "Lowercase selection", .focusScoped = F},
     [](TfrmEditor& d) { d.ChangeSelectionCase(CaseChange::Lower); }},
    {{.name = "actInvertSelection", .caption = "Invert case", .hint = "Invert selection", .focusScoped = F},
     [](TfrmEditor& d) { d.ChangeSelectionCase(CaseChange::Invert); }},
    {{.name = "actMatchBracket", .caption = "Match bracket", .hint = "Match bracket", .shortcuts = "Alt+B; Shift+Ctrl+B",
      .focusScoped = F},
     [](TfrmEditor& d) { d.MatchBracket(); }},
    {{.name = "actDateStamp", .caption = "Date / Time stamp", .hint = "Date / Time stamp", .focusScoped = F},
     [](TfrmEditor& d) { d.DateStamp(); }},
    {{.name = "actLineSelect", .caption = "Line", .hint = "Line", .checkable = true, .focusScoped = F},
     [](TfrmEditor& d) { d.SetSelectionMode(true); }},
    {{.name = "actNormalSelect", .caption = "Normal", .hint = "Normal", .checkable = true, .checked = true,
      .focusScoped = F},
     [](TfrmEditor& d) { d.SetSelectionMode(false); }},

    {{.name = "Find", .caption = "Find", .shortcuts = "Ctrl+F", .icon = "edit-find", .focusScoped = F},
     [](TfrmEditor& d) { d.Find(); }},
    {{.name = "FindAgain", .caption = "Find again", .shortcuts = "F3", .focusScoped = F},
     [](TfrmEditor& d) { d.FindAgain(); }},
    {{.name = "FindBackwards", .caption = "Find backwards", .shortcuts = "Shift+F3", .focusScoped = F},
     [](TfrmEditor& d) { d.FindBackwards(); }},
    {{.name = "Replace", .caption = "Replace", .shortcuts = "Ctrl+R", .icon = "edit-find-replace", .focusScoped = F},
     [](TfrmEditor& d) { d.Replace(); }},
    {{.name = "actSearchAndReplace", .caption = "Search and replace", .shortcuts = "Ctrl+H", .focusScoped = F},
     [](TfrmEditor& d) { d.SearchAndReplace(); }},
    {{.name = "GotoLine", .caption = "Go to", .shortcuts = "Ctrl+G", .icon = "go-jump", .focusScoped = F},
     [](TfrmEditor& d) { d.GotoLine(); }},

    // The pop-up menu's hidden "Split window" item stands for the horizontal split.
    {{.name = "pmenSplitWindow", .caption = "Split window", .checkable = true, .focusScoped = F},
     [](TfrmEditor& d) { d.ToggleSplit(TfrmEditor::SplitKind::Horizontal); }},
};

// The formatted copies are the print subsystem's commands.
MenuItem copyFormattedMenu()
{
    // Used by both the Edit and the pop-up menu, which therefore each hold a submenu of this
    // objectName. Lookups by objectName start from one menu, so the two do not clash.
    return submenu("actCopyFormatted", "Copy fomatted",
                   {item("actCopyFormattedRTF"), item("actCopyFormattedHTML"), item("actCopyFormattedTeX")});
}

} // namespace

const MenuItem& DocumentCommands::fileMenuTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The "menRecentFiles" submenu has no entries here; recentFilesMenu() finds it by this
    // objectName, so the two strings must stay equal.
    static const MenuItem table = submenu("File1", "&File", {
        item("FileNewCmd"), item("FileOpenCmd"), item("menOpenAllMRU"), submenu("menRecentFiles", "Recent files"),
        separator(),
        item("actReload"), item("FileSaveCmd"), item("menSaveAll"), item("FileSaveAsCmd"),
        separator(),
        item("menFileClose"), item("menCloseAll"),
        separator(),
        item("FilePrintCmd"), item("FilePrintPreviewCmd"),
        separator(),
        item("menExit"),
    });
    return table;
}

const MenuItem& DocumentCommands::editMenuTable()
{
    static const MenuItem table = submenu("Edit1", "&Edit", {
        item("EditUndo"), item("actRedo"), item("EditCut"), item("EditCopy"), copyFormattedMenu(), item("EditPaste"),
        item("actEditSelectAll"),
    });
    return table;
}

const MenuItem& DocumentCommands::formatMenuTable()
{
    // The two entries under "menSelectionMode" are the ones the constructor joins in an exclusive
    // group, so they act as radio items.
    static const MenuItem table = submenu("Format1", "Form&at", {
        submenu("menFormatBlock", "Block", {
            item("actIndentBlock"), item("menBlockUnindent"), separator(),
            item("actBlockComment"), item("actBlockUncomment"), item("acBlockUncommentFirst"),
        }),
        submenu("menFormatWord", "Word", {item("actUpper"), item("actLower"), item("actInvertCase")}),
        submenu("menFormatSelection", "Selection",
                {item("actUpperCaseSelection"), item("actLowercaseSelection"), item("actInvertSelection")}),
        separator(),
        item("actMatchBracket"),
        separator(),
        item("actDateStamp"),
        separator(),
        submenu("menSelectionMode", "Selection mode", {item("actLineSelect"), item("actNormalSelect")}),
    });
    return table;
}

const MenuItem& DocumentCommands::searchMenuTable()
{
    // "actSearchInFiles" is not a row of kEntries, so it must be in the registry before the
    // constructor builds this menu.
    static const MenuItem table = submenu("Search1", "&Search", {
        item("Find"), item("FindAgain"), item("actSearchInFiles"), item("Replace"), item("GotoLine"),
    });
    return table;
}

const MenuItem& DocumentCommands::contextMenuTable()
{
    // The title is null because a pop-up menu shows none. "ToggleReadOnly" is not a row of
    // kEntries and must be registered beforehand; "pmenSplitWindow" stays out of sight while its
    // action is hidden.
    static const MenuItem table = submenu("popEditor", nullptr, {
        item("menFileClose"),
        separator(),
        item("actEditSelectAll"), item("EditCut"), item("EditCopy"), copyFormattedMenu(), item("EditPaste"), item("EditUndo"),
        separator(),
        item("ToggleReadOnly"),
        separator(),
        item("pmenSplitWindow"), item("actReload"),
    });
    return table;
}

const QList<QPair<int, const char*>>& DocumentCommands::keyCommands()
{
    namespace C = EditorCommand;
    // Maps an editor command number to a row of kEntries: 621, LowerCase, becomes "actLower". A
    // name used here must exist in that table, because run() looks it up there. TitleCase is left
    // out, as no row does that.
    static const QList<QPair<int, const char*>> table = {
        {C::MatchBracket, "actMatchBracket"}, {C::BlockIndent, "actIndentBlock"}, {C::BlockUnindent, "menBlockUnindent"},
        {C::UpperCase, "actUpper"}, {C::LowerCase, "actLower"}, {C::ToggleCase, "actInvertCase"},
    };
    return table;
}

// The order matters: commands and aliases are registered before the menus are built, because
// building a menu looks its names up at once.
DocumentCommands::DocumentCommands(CommandRegistry& commands, QWidget* menuParent)
    : QObject(menuParent)
    , m_commands(commands)
{
    for (const Entry& entry : kEntries) {
        const QString name = QString::fromLatin1(entry.row.name);
        // The handler captures the name and looks the function up when it is triggered, so it does
        // not matter that m_runs is filled after this call. m_target is a QPointer that turns null
        // when the document is destroyed, and a command triggered after that does nothing.
        QAction* action = commands.add(entry.row, [this, name] {
            if (m_target)
                m_runs.value(name)(*m_target);
        });
        m_runs.insert(name, entry.run);
        m_actions << action;
        // Remembers the check mark the row starts with, true just for "actNormalSelect", so that
        // show() can return to it when the document changes.
        m_defaultChecked.insert(action, entry.row.checked);
    }
    // Ties a File menu name to an existing command, such as "FileNewCmd" to "actNew". The aliases
    // are not added to m_actions, so follow() and show() leave them alone.
    for (const auto& [row, target] : kFileAliases)
        commands.addAlias(row, QString::fromLatin1(target));
    // A QActionGroup is exclusive by default: checking one selection mode unchecks the other.
    // show() relies on this.
    auto* modes = new QActionGroup(this);
    modes->addAction(commands.command("actLineSelect"));
    modes->addAction(commands.command("actNormalSelect"));
    // Hidden but still registered, so its check mark is kept per document like those of the other
    // commands.
    commands.command("pmenSplitWindow")->setVisible(false);

    m_fileMenu = buildMenu(fileMenuTable(), commands, menuParent);
    m_editMenu = buildMenu(editMenuTable(), commands, menuParent);
    m_formatMenu = buildMenu(formatMenuTable(), commands, menuParent);
    m_searchMenu = buildMenu(searchMenuTable(), commands, menuParent);
    m_contextMenu = buildMenu(contextMenuTable(), commands, menuParent);
    // There is no document yet, so this puts the commands into their disabled default state.
    follow(nullptr);
}

QMenu* DocumentCommands::recentFilesMenu() const
{
    // Looks the submenu up on each call; if the File table lost that entry, the program would end
    // here.
    return submenuOf(m_fileMenu, "menRecentFiles");
}

void DocumentCommands::follow(TfrmEditor* document)
{
    // The shortcuts work while the focus is inside the document they act on.
    if (m_target && m_target != document)
        for (QAction* action : std::as_const(m_actions))
            m_target->removeAction(action);
    // Adds the actions just when the document is a new one. Going from A to B takes them off A and
    // puts them on B; going from A to null takes them off A. If A was destroyed in the meantime,
    // m_target is already null and there is nothing to take off.
    if (document && m_target != document)
        document->addActions(m_actions);
    m_target = document;
    // Runs even when the document stays the same, so following it again refreshes the actions from
    // its stored state.
    show(document);
}

TfrmEditor* DocumentCommands::target() const
{
    // Null while no document is followed, and also after the followed one was destroyed.
    return m_target;
}

void DocumentCommands::show(TfrmEditor* document)
{
    // Defaults first, then what the document set: unchecks before checks, for the radio items.
    for (QAction* action : std::as_const(m_actions)) {
        // Also undoes what the previous document had disabled: the actions are shared, so its
        // state would otherwise carry over to this one.
        action->setEnabled(document != nullptr);
        // Actions outside a group simply take their default. Within the group just the default
        // member is checked and the group clears the other: coming from a document in line mode,
        // checking "actNormalSelect" unchecks "actLineSelect".
        if (!action->actionGroup())
            action->setChecked(m_defaultChecked.value(action));
        else if (m_defaultChecked.value(action))
            action->setChecked(true);
    }
    // Without a document there is no stored state to load; the commands stay disabled with their
    // default check marks.
    if (!document)
        return;
    const DocumentCommandState& state = document->commandState();
    // The hash holds just the names the document has set; the other commands keep the defaults
    // from the loop above.
    for (auto it = state.enabled.cbegin(); it != state.enabled.cend(); ++it)
        m_commands.command(it.key())->setEnabled(it.value());
    // QHash has no fixed order, so two passes impose one. With "actLineSelect" true and
    // "actNormalSelect" false stored, the first pass clears Normal and the second checks Line.
    for (bool pass : {false, true})
        for (auto it = state.checked.cbegin(); it != state.checked.cend(); ++it)
            if (it.value() == pass)
                m_commands.command(it.key())->setChecked(pass);
}

void DocumentCommands::setEnabled(TfrmEditor& document, const QString& name, bool enabled)
{
    // Stored whether or not the document is followed, so that show() can bring the value back
    // later.
    document.commandState().enabled.insert(name, enabled);
    // The action belongs to whichever document is followed; without this test a window in the
    // background would change the menus of the active one.
    if (&document == m_target)
        m_commands.command(name)->setEnabled(enabled);
}

void DocumentCommands::setChecked(TfrmEditor& document, const QString& name, bool checked)
{
    document.commandState().checked.insert(name, checked);
    // As in setEnabled, the shared action changes just for the followed document; for another one
    // the stored value waits for the next follow().
    if (&document == m_target)
        m_commands.command(name)->setChecked(checked);
}

void DocumentCommands::run(TfrmEditor& document, const QString& name)
{
    // For a document that is not followed, the function from m_runs runs directly and the action's
    // enabled and checked states take no part. A name that is not in m_runs gives a null pointer
    // there, and nothing happens.
    if (&document == m_target)
        m_commands.command(name)->trigger();
    else if (auto run = m_runs.value(name))
        run(document);
}

} // namespace kest
