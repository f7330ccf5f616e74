// ToolsController: the frame's Search and Tools commands — most of them wait
// for their subsystems and stay disabled — with their menus and the search, filter and macro
// tool bars, over a narrow host.
#pragma once

#include "commands/MenuTable.h"

#include <QObject>

class QMenu;

namespace kest {

class CommandRegistry;

class ToolsHost {
public:
    virtual ~ToolsHost() = default;
    // Runs the active document's command of that name (Find, Replace, GotoLine); nothing
    // without a document.
    virtual void runDocumentCommand(const QString& name) = 0;
    // Search in files and the line filter (the search subsystem's).
    virtual void searchInFiles() = 0;
    virtual void runLineFilter() = 0;
};

class ToolsController : public QObject {
    Q_OBJECT
public:
    ToolsController(CommandRegistry& commands, ToolsHost& host, QWidget* menuParent);

    QMenu* searchMenu() const { return m_searchMenu; }
    QMenu* toolsMenu() const { return m_toolsMenu; }

    static const MenuItem& searchMenuTable();
    static const MenuItem& toolsMenuTable();
    static const std::vector<MenuItem>& searchBarTable();
    static const std::vector<MenuItem>& filterBarTable();
    static const std::vector<MenuItem>& macroBarTable();

private:
    QMenu* m_searchMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
};

} // namespace kest
