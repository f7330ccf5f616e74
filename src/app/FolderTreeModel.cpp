// FolderTreeModel: folders listed on demand, kept in name order, refreshed by a diff.
#include "app/FolderTreeModel.h"

#include "base/Icons.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kest {
namespace {

// Case-blind comparison decides first; names that differ only in case, such as "Src" and "src",
// then fall back to an exact comparison. Two different names therefore never tie, which refresh()
// relies on for its binary search and its row-by-row merge.
bool folderNameLess(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QStringList subfolderNames(const QString& path)
{
    // The listing is left unsorted because the sort below must use the same comparison as the
    // lower_bound in refresh().
    QStringList names = QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                             QDir::NoSort);
    std::sort(names.begin(), names.end(), folderNameLess);
    return names;
}

} // namespace

// Each node owns its children through unique_ptr, so its address stays put when the vector grows
// or shifts. Model indexes carry that address as their internal pointer. row caches the node's
// place in parent->children, which lets indexOfNode() build an index without searching, and so
// must be renewed after each insertion or removal.
struct FolderTreeModel::Node {
    QString name;
    Node* parent = nullptr;
    int row = 0;
    bool listed = false;
    std::vector<std::unique_ptr<Node>> children;

    Node* addChild(int at, const QString& childName)
    {
        auto child = std::make_unique<Node>();
        child->name = childName;
        child->parent = this;
        Node* added = child.get();
        children.insert(children.begin() + at, std::move(child));
        // The siblings behind the new child moved one place down, so their cached rows are renewed
        // from here on.
        renumber(at);
        return added;
    }

    void renumber(int from)
    {
        for (size_t i = size_t(from); i < children.size(); ++i)
            children[i]->row = int(i);
    }
};

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_top(std::make_unique<Node>())
    , m_folderIcon(themedIcon(QStringLiteral("folder")))
{
    // The invisible top node counts as listed, so it is never read from disk; its single child "/"
    // starts unlisted.
    m_top->listed = true;
    m_top->addChild(0, QStringLiteral("/"));
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_top.get();
}

QModelIndex FolderTreeModel::indexOfNode(Node* node) const
{
    return node == m_top.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

// Builds the path by climbing to the root. Under "/", "usr" gives "/usr" without a second slash,
// and "lib" below that gives "/usr/lib".
QString FolderTreeModel::pathOf(const Node* node) const
{
    if (node == m_top.get())
        return QString();
    if (node->parent == m_top.get())
        return node->name;
    const QString above = pathOf(node->parent);
    return above.endsWith(QLatin1Char('/')) ? above + node->name : above + QLatin1Char('/') + node->name;
}

QModelIndex FolderTreeModel::indexOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isDir())
        return QModelIndex();
    // The walk starts at "/" and takes one step per path part: "/usr/lib" visits "usr", then
    // "lib". For "/" there are no parts, and the root's own index is returned.
    Node* node = m_top->children.front().get();
    for (const QString& part : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        list(node);
        auto named = [&part](const std::unique_ptr<Node>& child) { return child->name == part; };
        auto it = std::find_if(node->children.begin(), node->children.end(), named);
        if (it == node->children.end()) {
            refresh(indexOfNode(node)); // made since it was listed
            // The refresh may have changed the vector, so the earlier iterator can't be used and
            // the search is repeated.
            it = std::find_if(node->children.begin(), node->children.end(), named);
            if (it == node->children.end())
                return QModelIndex();
        }
        node = it->get();
    }
    return indexOfNode(node);
}

QString FolderTreeModel::filePath(const QModelIndex& index) const
{
    return pathOf(nodeOf(index));
}

void FolderTreeModel::list(Node* node)
{
    if (node->listed)
        return;
    const QStringList names = subfolderNames(pathOf(node));
    // Set even when no subfolder was found, so hasChildren() stops offering to expand the folder.
    // Being set before the rows are announced, it also keeps a view that reacts to the insertion
    // from fetching again.
    node->listed = true;
    if (names.isEmpty())
        return;
    beginInsertRows(indexOfNode(node), 0, int(names.size()) - 1);
    for (const QString& name : names) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->parent = node;
        node->children.push_back(std::move(child));
    }
    node->renumber(0);
    endInsertRows();
}

void FolderTreeModel::refresh(const QModelIndex& index)
{
    Node* node = nodeOf(index);
    if (node == m_top.get())
        return;
    if (!node->listed) {
        list(node);
        return;
    }
    const QStringList names = subfolderNames(pathOf(node));
    const QModelIndex parentIndex = indexOfNode(node);
    // Both lists are in the same order: drop what is gone, then insert what is new.
    for (int row = int(node->children.size()) - 1; row >= 0; --row) {
        const QString& name = node->children[size_t(row)]->name;
        const auto at = std::lower_bound(names.begin(), names.end(), name, folderNameLess);
        if (at != names.end() && *at == name)
            continue;
        // Rows are visited from the last to the first, so a removal doesn't shift those still to
        // be checked.
        beginRemoveRows(parentIndex, row, row);
        node->children.erase(node->children.begin() + row);
        node->renumber(row);
        endRemoveRows();
    }
    // What remains is a subset of names in the same order, so a mismatch means a new folder. With
    // children a, c and names a, b, c, row 1 differs, b is inserted there, and c then matches at
    // row 2.
    for (int row = 0; row < names.size(); ++row) {
        if (row < int(node->children.size()) && node->children[size_t(row)]->name == names[row])
            continue;
        beginInsertRows(parentIndex, row, row);
        node->addChild(row, names[row]);
        endInsertRows();
    }
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return QModelIndex();
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const
{
    // The root folder's parent is the top node, which indexOfNode() turns into an invalid index,
    // as Qt expects for top-level items.
    return child.isValid() ? indexOfNode(nodeOf(child)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    // A folder not listed yet may have subfolders: the view offers to expand it.
    const Node* node = nodeOf(parent);
    return !node->listed || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return !nodeOf(parent)->listed;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent)
{
    list(nodeOf(parent));
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return nodeOf(index)->name;
    case Qt::DecorationRole:
        return m_folderIcon;
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(filePath(index));
    default:
        return QVariant();
    }
}

} // namespace kest
