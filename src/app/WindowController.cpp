// WindowController: arranging document windows and the Window menu's document list.
#include "app/WindowController.h"

#include "commands/CommandRegistry.h"
#include "editor/ufrmEditor.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace kest {

// Arranges the document windows in the host's MDI area and keeps the Window menu up to date. The
// constructor registers the commands and makes an empty menu, which is refilled each time it is
// about to open, with the commands from this table first and then one checkable item per open
// document. Picking such an item asks the host to show that document.
const MenuItem& WindowController::windowMenuTable()
{
    static const MenuItem table = submenu("menWindow", "&Window", {
        item("actTileVertical"), item("actTileHorizontal"), item("actCascade"), item("actArrangeIcons"),
        item("actMinimizeAll"), separator(), item("actEditorBesideRConsole"),
    });
    return table;
}

WindowController::WindowController(CommandRegistry& commands, WindowHost& host, QWidget* menuParent)
    : QObject(menuParent)
    , m_commands(commands)
    , m_host(host)
{
    // The caption and the orientation differ on purpose: "Tile vertically" gives upright windows
    // set in a horizontal row, and "Tile horizontally" stacks them.
    commands.add({.name = "actTileVertical", .caption = "Tile vertically"}, [this] { tile(Qt::Horizontal); });
    commands.add({.name = "actTileHorizontal", .caption = "Tile horizontally"}, [this] { tile(Qt::Vertical); });
    commands.add({.name = "actCascade", .caption = "Cascade"}, [this] { m_host.documentArea()->cascadeSubWindows(); });
    commands.add({.name = "actArrangeIcons", .caption = "Arrange icons"}, [this] { arrangeIcons(); });
    commands.add({.name = "actMinimizeAll", .caption = "Minimize all"}, [this] {
        for (QMdiSubWindow* w : m_host.documentArea()->subWindowList())
            w->showMinimized();
    });

    commands.add({.name = "actEditorBesideRConsole", .caption = "Editor and R console side by side"},
                 [this] { m_host.placeBesideRConsole(); });

    // The list of documents is made when the menu opens.
    m_windowMenu = buildMenu(submenu("menWindow", "&Window"), commands, menuParent);
    // aboutToShow comes before the menu appears, so changed titles and opened or closed documents
    // are seen without tracking them in between.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &WindowController::refreshWindowMenu);
}

void WindowController::tile(Qt::Orientation orientation)
{
    // Side by side (Horizontal): each window gets the full height; stacked: the full width.
    QMdiArea* area = m_host.documentArea();
    const auto windows = area->subWindowList();
    // Also keeps the divisions below from dividing by zero.
    if (windows.isEmpty())
        return;
    const QSize room = area->viewport()->size();
    const int count = int(windows.size());
    int offset = 0;
    for (QMdiSubWindow* w : windows) {
        // A minimised or maximised window is restored first, so that the geometry set next applies
        // to its normal state.
        w->showNormal();
        if (orientation == Qt::Horizontal) {
            // Whole-number division: three windows in 1000 pixels get 333 each, at 0, 333 and 666,
            // and the last pixel stays free.
            w->setGeometry(offset, 0, room.width() / count, room.height());
            offset += room.width() / count;
        } else {
            w->setGeometry(0, offset, room.width(), room.height() / count);
            offset += room.height() / count;
        }
    }
}

void WindowController::arrangeIcons()
{
    // Minimised windows line up along the bottom edge.
    QMdiArea* area = m_host.documentArea();
    int x = 0;
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (!w->isMinimized())
            continue;
        // The window's own height is taken off so that it sits on the bottom edge: in a viewport
        // 600 high, a window 30 high goes to y 570. Only minimised windows move x on, so the row
        // has no gaps.
        w->move(x, area->viewport()->height() - w->height());
        x += w->width();
    }
}

void WindowController::refreshWindowMenu()
{
    // Deletes the document items and the separator of the last opening, which the menu owns, and
    // their connections with them.
    m_windowMenu->clear();
    for (const QString& name : commandNames(windowMenuTable()))
        m_windowMenu->addAction(m_commands.command(name));
    const QList<TfrmEditor*> docs = m_host.documents();
    if (!docs.isEmpty())
        m_windowMenu->addSeparator();
    int n = 1;
    for (TfrmEditor* doc : docs) {
        QString title = doc->windowTitle();
        // A single ampersand in a menu text marks the access key, so one in a title is doubled to
        // show as itself.
        title.replace('&', "&&");
        // The first nine documents get a digit as access key: the second, "a&b.R", becomes "&2
        // a&&b.R". From the tenth on the title stands alone. The title is filled in last, so a
        // percent sign in it is not taken for a placeholder.
        QAction* item = m_windowMenu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        item->setCheckable(true);
        item->setChecked(doc == m_host.activeDocument());
        // The item keeps a plain pointer to the document; refilling the menu at each opening
        // renews these pointers.
        connect(item, &QAction::triggered, this, [this, doc] { m_host.showDocument(doc); });
        ++n;
    }
}

} // namespace kest
