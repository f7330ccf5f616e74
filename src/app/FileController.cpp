// FileController: the File commands, their menu and tool bar.
#include "app/FileController.h"

#include "base/AtomicFile.h"
#include "base/Icons.h"
#include "base/MessageBox.h"
#include "commands/CommandRegistry.h"
#include "editor/ufrmEditor.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace kest {

// Registers the File commands, builds their menu and tool bar, and keeps the lists of recent files
// in step. Work on documents and windows is passed to the FileHost, while the recent list is kept
// here. Changes to that list go through AddRecentFile or clearRecentFiles, which refill the menus
// afterwards. The save and close commands marked ByOwner are switched by documentCreated,
// documentSaveStateChanged and allSaved, which have to be called when those events happen.
const MenuItem& FileController::fileMenuTable()
{
    static const MenuItem table = submenu("menFile", "&File", {
        item("actNew"), item("actOpen"), item("actOpenAllMRU"),
        submenu("menRecentFiles", "Recent files"),
        separator(),
        item("actSaveAll"), item("actCloseAll"),
        separator(),
        item("actPrint"), item("actPrintPreview"),
        separator(),
        item("actExit"),
    });
    return table;
}

const std::vector<MenuItem>& FileController::fileBarTable()
{
    // actOpen is the one widget entry: fillFileBar supplies a button with a drop-down for it, and
    // the rest are plain commands.
    static const std::vector<MenuItem> table = {
        item("actNew"), widget("actOpen"), item("tbSave"), item("actSaveAll"), item("tbReload"),
        item("actPrint"),
    };
    return table;
}

FileController::FileController(CommandRegistry& commands, FileHost& host, QObject* parent)
    : QObject(parent)
    , m_commands(commands)
    , m_host(host)
{
    // The handlers capture this, so the controller must live as long as the commands can be
    // triggered.
    commands.add({.name = "actNew", .caption = "&New", .shortcuts = "Ctrl+N", .icon = "document-new"},
                 [this] { m_host.newDocument(); });
    commands.add({.name = "actOpen", .caption = "&Open...", .shortcuts = "Ctrl+O", .icon = "document-open"},
                 [this] { openDialog(); });
    commands.add({.name = "actOpenAllMRU", .caption = "Open all MRU files"}, [this] { openAllRecentFiles(); });
    // The active document is looked up at each trigger, not remembered, and without one the
    // command does nothing.
    m_save = commands.add({.name = "tbSave", .caption = "Save", .icon = "document-save", .enabling = Enabling::ByOwner}, [this] {
        if (TfrmEditor* doc = m_host.activeDocument())
            doc->Save();
    });
    m_saveAll = commands.add({.name = "actSaveAll", .caption = "Save all", .icon = "document-save-all",
                                     .enabling = Enabling::ByOwner},
                                    [this] { m_host.saveAll(); });
    // Not every icon theme has document-save-all, so a missing icon is replaced by the more common
    // one.
    if (m_saveAll->icon().isNull())
        m_saveAll->setIcon(themedIcon("document-save-as"));
    m_closeAll = commands.add({.name = "actCloseAll", .caption = "Close all", .icon = "window-close", .enabling = Enabling::ByOwner},
                 [this] { m_host.closeAll(); });
    commands.add({.name = "actExit", .caption = "E&xit", .shortcuts = "Alt+X", .icon = "application-exit"},
                 [this] { m_host.closeFrame(); });
    commands.add({.name = "tbReload", .caption = "Reload", .icon = "view-refresh", .enabling = Enabling::WithDocuments},
                 [this] {
                     if (TfrmEditor* doc = m_host.activeDocument())
                         doc->Reload();
                 });

    // Built after the commands above are added, because the table refers to them by name. It also
    // names actPrint and actPrintPreview, which this constructor does not add.
    m_fileMenu = buildMenu(fileMenuTable(), commands, m_host.dialogParent());
    addRecentMenu(submenuOf(m_fileMenu, "menRecentFiles"));
}

// Creates the drop-down that fillMenus(true) fills, so run this before AddRecentFile or
// clearRecentFiles.
void FileController::fillFileBar(QToolBar* bar)
{
    fillToolBar(bar, fileBarTable(), m_commands, [this, bar](const QString& slot) {
        auto* open = new QToolButton(bar);
        // With the command as default action, the button takes its icon, text and enabled state
        // from it, and a click opens the dialog. MenuButtonPopup keeps the recent files on a
        // separate arrow.
        open->setDefaultAction(m_commands.command(slot));
        m_openRecentDrop = new QMenu(open);
        open->setMenu(m_openRecentDrop);
        open->setPopupMode(QToolButton::MenuButtonPopup);
        connect(m_openRecentDrop, &QMenu::triggered, this, [this](QAction* item) { openRecentFile(item->data().toInt()); });
        return open;
    });
}

void FileController::addRecentMenu(QMenu* menu)
{
    m_recentMenus << menu;
    // The connection is to the menu, not to its entries, so refilling needs no new one. An entry's
    // data is its position in the recent list; an entry without data would read as 0 and open the
    // first file.
    connect(menu, &QMenu::triggered, this, [this](QAction* item) { openRecentFile(item->data().toInt()); });
}

void FileController::fillMenus(bool withDropDown)
{
    // The list holds the File submenu and every menu given to addRecentMenu. The tool bar's
    // drop-down is kept apart, so that refreshRecentMenus can leave it as it is.
    for (QMenu* menu : std::as_const(m_recentMenus))
        m_recentFiles.fillMenu(menu, m_host.maxRecentFiles());
    if (withDropDown)
        m_recentFiles.fillMenu(m_openRecentDrop, m_host.maxRecentFiles());
}

void FileController::refreshRecentMenus()
{
    fillMenus(false);
}

void FileController::AddRecentFile(const QString& path)
{
    m_recentFiles.add(path);
    fillMenus(true);
}

void FileController::clearRecentFiles()
{
    m_recentFiles.clear();
    fillMenus(true);
}

void FileController::documentCreated(bool writable)
{
    // A document that is not writable leaves both commands as they were, since they may be enabled
    // for another one.
    if (writable) {
        m_closeAll->setEnabled(true);
        m_save->setEnabled(true);
    }
}

void FileController::documentSaveStateChanged(bool modified)
{
    m_save->setEnabled(modified);
    // Save all is only switched on here, never off, because one saved document says nothing about
    // the others. With two modified documents and one then saved, tbSave goes off and actSaveAll
    // stays on until allSaved.
    if (modified)
        m_saveAll->setEnabled(true);
}

void FileController::allSaved()
{
    m_saveAll->setEnabled(false);
}

void FileController::openRecentFile(int index)
{
    const QString path = m_recentFiles.path(index);
    if (path.isEmpty())
        return;
    if (namesNonFolder(path)) {
        m_host.openFile(path);
        return;
    }
    ShowMessageBox(path + "\r\r" + "File does not exist." + "\r" + "Removing it from MRU!", MessageKind::Information);
    AddRecentFile(path);
}

void FileController::openAllRecentFiles()
{
    // The paths are copied before anything is opened, because AddRecentFile in the second loop
    // changes the list and would shift the positions. The shorter of list and limit counts: 12
    // entries with a limit of 10 give positions 0 to 9.
    QStringList paths;
    for (int i = 0; i < m_recentFiles.entries().size() && i < m_host.maxRecentFiles(); ++i)
        paths << m_recentFiles.path(i);
    for (const QString& path : std::as_const(paths)) {
        if (namesNonFolder(path)) {
            m_host.openFile(path);
        } else {
            ShowMessageBox(path + "\r\r" + "File does not exist." + "\r" + "Removing it from MRU!",
                           MessageKind::Information);
            AddRecentFile(path);
        }
    }
}

void FileController::openDialog()
{
    QFileDialog dialog(m_host.dialogParent(), tr("Open"), m_host.lastFolder());
    // Qt's own dialog is used instead of the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Several files may be picked at once, and each is handed to the host separately. Cancelling
    // opens nothing.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(m_host.fileTypeFilters());
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& file : dialog.selectedFiles())
        m_host.openFile(file);
}

} // namespace kest
