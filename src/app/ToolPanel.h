// ToolPanel: the tool panel panTools beside the documents — the "Computer" tab (a folder tree
// over a file list filtered by file type) and the "Project" tab.
#pragma once

#include <QListWidget>
#include <QWidget>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QSplitter;
class QTabWidget;
class QTreeView;

namespace kest {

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

class ToolPanel : public QWidget {
    Q_OBJECT
public:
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

    const FileTypeFilterSet& m_fileTypes;
    QTabWidget* m_pages = nullptr;
    QWidget* m_projectPage = nullptr;
    QComboBox* m_fileType = nullptr;
    QTreeView* m_tree = nullptr;
    QFileSystemModel* m_folders = nullptr;
    ToolFileList* m_files = nullptr;
    QSplitter* m_split = nullptr;
    QString m_folder;
};

} // namespace kest
