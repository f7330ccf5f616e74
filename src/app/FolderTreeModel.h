// FolderTreeModel: the folders of the file system as a tree, for the tool panel's folder view.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <vector>

namespace kest {

// One column of folder names under the root folder "/", hidden folders included, sorted by
// name without regard to case. A folder's subfolders are listed when the view first asks for
// them and again on refresh(); nothing is watched here and no file is looked at beyond its
// name and type, so an idle tree costs nothing whatever happens on disk. Every folder shows
// the same icon.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The item of an absolute folder path, listing the folders on the way; invalid when the
    // folder does not exist.
    QModelIndex indexOf(const QString& path);
    QString filePath(const QModelIndex& index) const;
    // Lists the folder's subfolders again: new ones are inserted, vanished ones removed; the
    // others keep their items (and so their expansion in a view).
    void refresh(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(Node* node) const;
    QString pathOf(const Node* node) const;
    void list(Node* node);

    std::unique_ptr<Node> m_top;   // holds the root folder "/" as its only child
    QIcon m_folderIcon;
};

} // namespace kest
