// ToolsController: the Search and Tools commands and their menus.
#include "app/ToolsController.h"

#include "commands/CommandRegistry.h"

#include <QAction>
#include <QMenu>

namespace kest {

// Defines the search, tools, filter and macro menus and bars as tables of command names, and
// registers the search and filter commands behind some of those names. Each table is a
// function-local static, built on first use, so the returned references stay valid until the
// program ends. The constructor adds its commands to the registry first and then builds both menus
// from the tables and that registry. The commands do no work themselves but call the ToolsHost.
const MenuItem& ToolsController::searchMenuTable()
{
    static const MenuItem table = submenu("menSearch", "&Search", {
        item("tbFind"), item("actSearchInFiles"), item("tbReplace"), item("tbGoto"),
    });
    return table;
}

const MenuItem& ToolsController::toolsMenuTable()
{
    static const MenuItem table = submenu("menTools", "&Tools", {
        item("actAsciiChart"),
        submenu(nullptr, "Macro", {item("actRecord"), item("actPlay")}),
    });
    return table;
}

const std::vector<MenuItem>& ToolsController::searchBarTable()
{
    static const std::vector<MenuItem> table = {
        item("tbFind"), item("actSearchInFiles"), item("tbReplace"), item("tbGoto"),
    };
    return table;
}

const std::vector<MenuItem>& ToolsController::filterBarTable()
{
    static const std::vector<MenuItem> table = {item("tbFilter"), widget("edFilter")};
    return table;
}

const std::vector<MenuItem>& ToolsController::macroBarTable()
{
    static const std::vector<MenuItem> table = {item("actPlay"), item("actRecord")};
    return table;
}

// The registered callbacks hold host by reference, so it must outlive every use of them.
// menuParent also becomes the QObject parent and deletes this controller with itself.
ToolsController::ToolsController(CommandRegistry& commands, ToolsHost& host, QWidget* menuParent)
    : QObject(menuParent)
{
    // The search bar runs the active document's own search commands.
    const std::pair<CommandRow, const char*> searches[] = {
        {{.name = "tbFind", .caption = "Find", .icon = "edit-find", .enabling = Enabling::WithDocuments}, "Find"},
        {{.name = "tbReplace", .caption = "Replace", .icon = "edit-find-replace", .enabling = Enabling::WithDocuments},
         "Replace"},
        {{.name = "tbGoto", .caption = "Go to", .icon = "go-jump", .enabling = Enabling::WithDocuments}, "GotoLine"},
    };
    for (const auto& [row, documentCommand] : searches) {
        const QString name = QString::fromLatin1(documentCommand);
        // name is captured by value because it ends with the loop round, while the callback runs
        // much later.
        commands.add(row, [&host, name] { host.runDocumentCommand(name); });
        // Adding this command right after tbFind keeps the registration order equal to that of the
        // search tables. Unlike its neighbours it sets no enabling rule and so takes the default
        // of CommandRow.
        if (row.name == std::string_view("tbFind"))
            commands.add({.name = "actSearchInFiles", .caption = "Search in files", .shortcuts = "Shift+Ctrl+F",
                          .icon = "system-search"},
                         [&host] { host.searchInFiles(); });
    }
    commands.add({.name = "tbFilter", .caption = "Filter", .hint = "Apply filter", .icon = "format-indent-more",
                  .enabling = Enabling::WithDocuments},
                 [&host] { host.runLineFilter(); });

    m_searchMenu = buildMenu(searchMenuTable(), commands, menuParent);
    m_toolsMenu = buildMenu(toolsMenuTable(), commands, menuParent);
}

} // namespace kest
