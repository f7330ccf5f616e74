// ToolPanel: the tool panel panTools beside the documents — the "Computer" tab (a folder tree
// over a file list filtered by file type) and the "Project" tab.
#pragma once

#include <QListWidget>
#include <QWidget>
#include <functional>

class QComboBox;
class QFileSystemWatcher;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeView;

namespace kest {

class FolderTreeModel;
struct FileTypeFilterSet;

// The file list of the Computer tab; a drag from it tells the frame what it carries.
class ToolFileList : public QListWidget {
    Q_OBJECT
public:
    explicit ToolFileList(QWidget* parent = nullptr);
    std::function<void(const QString& path)> onDragStart;
    std::function<void()> onDragEnd;

protected:
    void startDrag(Qt::DropActions actions) override;
};

// Only the folder shown (the one selected in the tree) is watched; its changes are gathered
// for a moment (FolderRefreshDelayMs) and then bring its subfolders in the tree up to date,
// however often it changes. The file list is read again only when asked (refresh button,
// file type, selection, end of a drag). Other folders are listed again when expanded.
class ToolPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int FolderRefreshDelayMs = 250;

    ToolPanel(const FileTypeFilterSet& fileTypes, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    QWidget* projectPage() const { return m_projectPage; }
    ToolFileList* fileList() const { return m_files; }
    QComboBox* fileTypeBox() const { return m_fileType; }

    // Shows the folder in the tree and its files in the list.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // Reads the selected folder's files again, through the file-type box's mask.
    void refreshFileList();

    int folderTreeHeight() const;
    void setFolderTreeHeight(int height);

    // True when name passes the mask text of the file-type box ("*.*" passes everything;
    // otherwise its lower-cased extension must occur anywhere in the lower-cased mask).
    static bool passesMask(const QString& fileName, const QString& mask);

    // What a double click asks the frame to do.
    std::function<void(const QString& path)> onOpenFile;
    std::function<void(const QString& path)> onOpenProject;

private:
    void fileDoubleClicked(QListWidgetItem* item);
    QString currentMask() const;
    void showFolder(const QString& folder);
    void folderChanged();
    void refreshShownFolder();

    const FileTypeFilterSet& m_fileTypes;
    QTabWidget* m_pages = nullptr;
    QWidget* m_projectPage = nullptr;
    QComboBox* m_fileType = nullptr;
    QTreeView* m_tree = nullptr;
    FolderTreeModel* m_folders = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_folderRefresh = nullptr;
    ToolFileList* m_files = nullptr;
    QSplitter* m_split = nullptr;
    QString m_folder;
};

} // namespace kest
