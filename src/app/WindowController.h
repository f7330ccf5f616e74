// WindowController: the Window menu — arranging the document windows and the list of open
// documents — over a narrow host.
#pragma once

#include "commands/MenuTable.h"

#include <QList>
#include <QObject>

class QMdiArea;
class QMenu;

namespace kest {

class CommandRegistry;
class TfrmEditor;

class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual QMdiArea* documentArea() const = 0;
    virtual QList<TfrmEditor*> documents() const = 0;
    virtual TfrmEditor* activeDocument() const = 0;
    // Brings the document forward through its tab.
    virtual void showDocument(TfrmEditor* document) = 0;
    // The frame on the left half of its screen, the R console window on the right half.
    virtual void placeBesideRConsole() = 0;
};

class WindowController : public QObject {
    Q_OBJECT
public:
    WindowController(CommandRegistry& commands, WindowHost& host, QWidget* menuParent);

    QMenu* windowMenu() const { return m_windowMenu; }
    static const MenuItem& windowMenuTable();

private:
    void tile(Qt::Orientation orientation);
    void arrangeIcons();
    void refreshWindowMenu();

    CommandRegistry& m_commands;
    WindowHost& m_host;
    QMenu* m_windowMenu = nullptr;
};

} // namespace kest
