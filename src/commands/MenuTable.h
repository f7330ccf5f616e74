// MenuTable: menus, pop-up menus and tool bars declared as tables of command names, and the
// builder that turns a table into widgets over the command registry.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QMenu;
class QToolBar;
class QWidget;

namespace kest {

class CommandRegistry;

struct MenuItem {
    enum class Kind { Command, Separator, Menu, Widget };
    Kind kind;
    const char* name = nullptr;  // the command, or the objectName of a submenu or a widget slot
    const char* title = nullptr; // a submenu's title
    std::vector<MenuItem> items; // a submenu's entries
};

inline MenuItem item(const char* name) { return {MenuItem::Kind::Command, name, nullptr, {}}; }
inline MenuItem separator() { return {MenuItem::Kind::Separator, nullptr, nullptr, {}}; }
// A submenu; one without items is filled by its owner (recent files, the highlighter set).
inline MenuItem submenu(const char* objectName, const char* title, std::vector<MenuItem> items = {})
{
    return {MenuItem::Kind::Menu, objectName, title, std::move(items)};
}
// A tool-bar place for a widget its owner makes (a combo box, a button with a drop-down).
inline MenuItem widget(const char* slot) { return {MenuItem::Kind::Widget, slot, nullptr, {}}; }

// A top-level menu or pop-up menu: its entries, parented to parent. Every command named must be
// registered.
QMenu* buildMenu(const MenuItem& menu, const CommandRegistry& commands, QWidget* parent);
// A submenu of a built menu by its objectName, at any depth; a name the table does not hold is
// a programming error and ends the program.
QMenu* submenuOf(QMenu* menu, const QString& objectName);
// The bar's buttons from its entries; makeWidget gives the widget of each widget slot.
void fillToolBar(QToolBar* bar, const std::vector<MenuItem>& items, const CommandRegistry& commands,
                 const std::function<QWidget*(const QString& slot)>& makeWidget = {});

// Every command a table names, at any depth.
QStringList commandNames(const MenuItem& menu);
QStringList commandNames(const std::vector<MenuItem>& items);

} // namespace kest
