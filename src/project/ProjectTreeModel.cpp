// ProjectTreeModel: rows, pictures and the missing-file state of the project tree.
#include "project/ProjectTreeModel.h"

#include "base/Icons.h"
#include "project/ProjectFileFormat.h"

#include <QApplication>
#include <QMimeData>
#include <QPalette>

namespace kest {

namespace {
// Answers the view straight from ProjectModel's nodes: index(), parent() and rowCount() walk the
// node tree and keep no copy of it. Two side tables, both keyed by node address, hold what the
// nodes don't: m_openFiles, and m_missing, which data() fills through missing(). A change of the
// tree must run between beginResetModel() and finishReset(), since a removal leaves indexes and
// table entries pointing at deleted nodes. Changes of pictures or disk states alone go through
// repaintFiles(), which leaves the view's indexes valid.
const QString nodeMimeType = QStringLiteral("application/x-kest-project-node");
}

ProjectTreeModel::ProjectTreeModel(ProjectModel& project, QObject* parent)
    : QAbstractItemModel(parent)
    , m_project(project)
    , m_pictures{themedIcon("package-x-generic"), themedIcon("folder"), themedIcon("text-x-generic"),
                 themedIcon("accessories-text-editor")}
{
}

// Called by the destructor of the guard in change(), so the reset is closed even when the work
// throws.
void ProjectTreeModel::finishReset()
{
    // Nodes a change removed must not stay marked: keep only the open nodes still in the tree.
    QSet<const ProjectNode*> open;
    // The old set is only searched by address, never followed, because some of its nodes may be
    // deleted by now. With nothing open the walk over the files is skipped.
    if (!m_openFiles.isEmpty())
        for (const ProjectNode* file : m_project.files())
            if (m_openFiles.contains(file))
                open.insert(file);
    m_openFiles = std::move(open);
    // Must come before endResetModel(), whose listeners may ask for data at once: a new node can
    // get the address of a removed one and would inherit its answer.
    m_missing.clear();
    endResetModel();
}

ProjectNode* ProjectTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ProjectNode*>(index.internalPointer()) : nullptr;
}

QModelIndex ProjectTreeModel::indexOf(const ProjectNode* node) const
{
    return node ? createIndex(node->row(), 0, const_cast<ProjectNode*>(node)) : QModelIndex();
}

QModelIndex ProjectTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // An invalid parent stands for the place above the tree, which holds at most one row, the
    // project node. The third group is therefore row 2 under the project's index, not under an
    // invalid one.
    if (!parent.isValid()) {
        ProjectNode* root = m_project.root();
        return root && row == 0 ? createIndex(0, 0, root) : QModelIndex();
    }
    const ProjectNode* node = nodeOf(parent);
    // The upper bound is checked here because child() indexes its vector without a check.
    return row < node->childCount() ? createIndex(row, 0, node->child(row)) : QModelIndex();
}

QModelIndex ProjectTreeModel::parent(const QModelIndex& child) const
{
    const ProjectNode* node = nodeOf(child);
    // The project node's parent is null, and indexOf() turns that into the invalid index that
    // marks a top-level row.
    return node ? indexOf(node->parent()) : QModelIndex();
}

int ProjectTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_project.root() ? 1 : 0;
    return parent.column() == 0 ? nodeOf(parent)->childCount() : 0;
}

int ProjectTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool ProjectTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

// One painted row may come here for several roles, so the answer is kept per node, true meaning
// gone.
bool ProjectTreeModel::missing(const ProjectNode* file) const
{
    auto known = m_missing.constFind(file);
    if (known != m_missing.constEnd())
        return *known;
    const bool gone = !file->existsOnDisk();
    m_missing.insert(file, gone);
    return gone;
}

bool ProjectTreeModel::showsOpen(const ProjectNode* file) const
{
    return m_openFiles.contains(file);
}

QVariant ProjectTreeModel::data(const QModelIndex& index, int role) const
{
    const ProjectNode* node = nodeOf(index);
    if (!node)
        return {};
    // A lambda, so that roles which need no picture don't pay for the lookup in m_openFiles.
    const auto picture = [&] {
        switch (node->level()) {
        case ProjectNodeLevel::Project: return ProjectPicture;
        case ProjectNodeLevel::Group: return GroupPicture;
        case ProjectNodeLevel::File: break;
        }
        return showsOpen(node) ? OpenFilePicture : ClosedFilePicture;
    };
    switch (role) {
    case Qt::DisplayRole:
        return node->caption();
    case Qt::DecorationRole:
        return m_pictures[picture()];
    case PictureRole:
        return int(picture());
    case MissingRole:
        return node->isFile() && missing(node);
    case Qt::ForegroundRole:
        if (node->isFile() && missing(node))
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::ToolTipRole:
        // A missing file says where it was looked for; the others need no tip over their name.
        if (node->isFile() && missing(node))
            return node->path();
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ProjectTreeModel::flags(const QModelIndex& index) const
{
    // The invalid index is the empty space around the rows, which must take drops too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions ProjectTreeModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ProjectTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList ProjectTreeModel::mimeTypes() const
{
    return {nodeMimeType};
}

QMimeData* ProjectTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // What a drag carries is the frame's drag state; the data only names the node's level.
    auto* data = new QMimeData;
    const ProjectNode* node = indexes.isEmpty() ? nullptr : nodeOf(indexes.first());
    data->setData(nodeMimeType, QByteArray::number(node ? int(node->level()) : -1));
    return data;
}

void ProjectTreeModel::repaintFiles()
{
    // Only the painted rows ask for their data again; hidden rows cost nothing.
    if (ProjectNode* root = m_project.root())
        for (int g = 0; g < root->childCount(); ++g) {
            const ProjectNode* group = root->child(g);
            // An empty group has no first and last row to name. A group of three files sends one
            // signal for rows 0 to 2.
            if (group->childCount() > 0)
                emit dataChanged(indexOf(group->child(0)), indexOf(group->child(group->childCount() - 1)));
        }
}

void ProjectTreeModel::setOpenFileNodes(const std::vector<const ProjectNode*>& nodes)
{
    QSet<const ProjectNode*> open(nodes.begin(), nodes.end());
    // The same set again ends here and causes no repaint.
    if (open == m_openFiles)
        return;
    m_openFiles = std::move(open);
    repaintFiles();
}

void ProjectTreeModel::setOpenFilePath(const QString& path)
{
    std::vector<const ProjectNode*> open;
    if (!path.isEmpty()) {
        // Converted once, then compared byte for byte; every node with that path is taken, not
        // just the first.
        const QByteArray bytes = projectfile::bytesOf(path);
        for (const ProjectNode* file : m_project.files())
            if (file->trimmedPath() == bytes)
                open.push_back(file);
    }
    setOpenFileNodes(open);
}

void ProjectTreeModel::forgetFileStates()
{
    m_missing.clear();
    repaintFiles();
}

} // namespace kest
