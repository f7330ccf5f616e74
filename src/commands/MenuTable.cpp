// MenuTable: building menus and tool bars from their tables.
#include "commands/MenuTable.h"

#include "commands/CommandRegistry.h"

#include <QMenu>
#include <QToolBar>

namespace kest {
namespace {

// Turns tables of menu rows into Qt menus and tool bars, taking the action for a command row from
// the registry by its name. Submenu rows nest, so both filling a menu and collecting the command
// names recurse, depth first and in table order. Tool bars are filled from a flat table instead. A
// row of a kind the target cannot hold, or a submenu name that is not found, ends the program
// through qFatal.
void addItems(QMenu* menu, const std::vector<MenuItem>& items, const CommandRegistry& commands)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Command:
            menu->addAction(commands.command(QString::fromLatin1(item.name)));
            break;
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Menu: {
            QMenu* sub = menu->addMenu(QString::fromUtf8(item.title));
            // A submenu row without a name gets no objectName, so submenuOf has nothing to find it
            // by.
            if (item.name)
                sub->setObjectName(QString::fromLatin1(item.name));
            addItems(sub, item.items, commands);
            break;
        }
        case MenuItem::Kind::Widget:
            qFatal("A menu cannot hold the widget slot \"%s\"", item.name);
        }
    }
}

void collect(const std::vector<MenuItem>& items, QStringList& names)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command)
            names << QString::fromLatin1(item.name);
        // An empty items list ends the recursion. A command named twice in a table is listed
        // twice.
        collect(item.items, names);
    }
}

} // namespace

QMenu* buildMenu(const MenuItem& row, const CommandRegistry& commands, QWidget* parent)
{
    // The title may be null, as in the table of the editor's pop-up menu.
    auto* menu = new QMenu(QString::fromUtf8(row.title ? row.title : ""), parent);
    if (row.name)
        menu->setObjectName(QString::fromLatin1(row.name));
    addItems(menu, row.items, commands);
    return menu;
}

QMenu* submenuOf(QMenu* menu, const QString& objectName)
{
    // addMenu makes the submenu a child of its menu and findChild searches recursively by default,
    // which is how nested submenus are reached.
    auto* found = menu->findChild<QMenu*>(objectName);
    if (!found)
        qFatal("Menu \"%s\" has no submenu \"%s\"", qPrintable(menu->objectName()), qPrintable(objectName));
    return found;
}

void fillToolBar(QToolBar* bar, const std::vector<MenuItem>& items, const CommandRegistry& commands,
                 const std::function<QWidget*(const QString& slot)>& makeWidget)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Command:
            bar->addAction(commands.command(QString::fromLatin1(item.name)));
            break;
        case MenuItem::Kind::Separator:
            bar->addSeparator();
            break;
        case MenuItem::Kind::Widget:
            // The default makeWidget is an empty function, and calling that throws, so a table
            // with widget rows needs a real one.
            bar->addWidget(makeWidget(QString::fromLatin1(item.name)));
            break;
        case MenuItem::Kind::Menu:
            qFatal("A tool bar cannot hold the submenu \"%s\"", item.name);
        }
    }
}

QStringList commandNames(const MenuItem& menu)
{
    QStringList names;
    // Starts at the entries: the name of the row itself is an objectName, not a command.
    collect(menu.items, names);
    return names;
}

QStringList commandNames(const std::vector<MenuItem>& items)
{
    QStringList names;
    collect(items, names);
    return names;
}

} // namespace kest
