// FileController: the frame's File commands (new, open, recent files, save all, close all, exit,
// the file bar's Save and Reload, print), the File menu and the file tool bar, over a narrow host.
#pragma once

#include "app/RecentFiles.h"
#include "commands/MenuTable.h"

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace kest {

class CommandRegistry;
class TfrmEditor;

// What the File commands ask of the frame.
class FileHost {
public:
    virtual ~FileHost() = default;
    virtual QWidget* dialogParent() = 0;
    virtual TfrmEditor* activeDocument() const = 0;
    virtual void newDocument() = 0;
    virtual void openFile(const QString& path) = 0;
    virtual void saveAll() = 0;
    virtual void closeAll() = 0;
    virtual void closeFrame() = 0;
    // The Open dialog's start folder and file-type filters.
    virtual QString lastFolder() const = 0;
    virtual QStringList fileTypeFilters() const = 0;
    // How many recent files the menus show.
    virtual int maxRecentFiles() const = 0;
};

class FileController : public QObject {
    Q_OBJECT
public:
    // Registers the File commands and builds the File menu.
    FileController(CommandRegistry& commands, FileHost& host, QObject* parent = nullptr);

    // The frame's File menu (shown while no document is active).
    QMenu* fileMenu() const { return m_fileMenu; }
    // Builds the file tool bar's buttons into bar: the Open button carries the recent-files drop-down.
    void fillFileBar(QToolBar* bar);
    // A recent-files submenu that opens the file chosen in it (the document File menu's).
    void addRecentMenu(QMenu* menu);

    RecentList& recentFiles() { return m_recentFiles; }
    const RecentList& recentFiles() const { return m_recentFiles; }
    // Puts path at the top of the list and refreshes every recent-files menu.
    void AddRecentFile(const QString& path);
    void clearRecentFiles();
    // Refills the recent-files submenus of the File menus (not the Open button's drop-down,
    // which follows the list's changes only).
    void refreshRecentMenus();

    // The enabling rules of Save, Save all and Close all while documents are open.
    void documentCreated(bool writable);
    void documentSaveStateChanged(bool modified);
    void allSaved();

    void openDialog();
    void openRecentFile(int index);
    void openAllRecentFiles();

    static const MenuItem& fileMenuTable();
    static const std::vector<MenuItem>& fileBarTable();

private:
    void fillMenus(bool withDropDown);

    CommandRegistry& m_commands;
    FileHost& m_host;
    RecentList m_recentFiles{Qt::CaseInsensitive};
    QMenu* m_fileMenu = nullptr;
    QList<QMenu*> m_recentMenus;
    QMenu* m_openRecentDrop = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAll = nullptr;
    QAction* m_closeAll = nullptr;
};

} // namespace kest
