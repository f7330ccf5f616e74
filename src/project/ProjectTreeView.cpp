// ProjectTreeView: selection, expanding, drags and drops of the project tree.
#include "project/ProjectTreeView.h"

#include "project/ProjectTreeModel.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QHeaderView>

namespace kest {

ProjectTreeView::ProjectTreeView(ProjectTreeModel& model, QWidget* parent)
    : QTreeView(parent)
    , m_model(model)
{
    setObjectName("tvProject");
    setModel(&model);
    setHeaderHidden(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setExpandsOnDoubleClick(true);
    setUniformRowHeights(true); // thousands of rows are laid out without asking each one
    header()->setStretchLastSection(true);
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, &ProjectTreeView::rememberViewState);
    connect(&model, &QAbstractItemModel::modelReset, this, &ProjectTreeView::restoreViewState);
}

ProjectNode* ProjectTreeView::selectedNode() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_model.nodeOf(selected.first());
}

void ProjectTreeView::selectNode(const ProjectNode* node)
{
    const QModelIndex index = m_model.indexOf(node);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    setCurrentIndex(index);
    scrollTo(index);
}

void ProjectTreeView::rememberViewState()
{
    m_expanded.clear();
    m_current = selectedNode();
    if (const ProjectNode* root = m_model.project().root()) {
        if (isExpanded(m_model.indexOf(root)))
            m_expanded << root;
        for (int g = 0; g < root->childCount(); ++g)
            if (isExpanded(m_model.indexOf(root->child(g))))
                m_expanded << root->child(g);
    }
}

void ProjectTreeView::restoreViewState()
{
    const ProjectNode* root = m_model.project().root();
    if (!root)
        return;
    // Only nodes still in the tree are looked at; a remembered address is compared, never used.
    const bool wasOpen = m_expanded.contains(root);
    if (wasOpen || m_expanded.isEmpty())
        expand(m_model.indexOf(root));
    const ProjectNode* current = nullptr;
    if (m_current == root)
        current = root;
    for (int g = 0; g < root->childCount(); ++g) {
        const ProjectNode* group = root->child(g);
        if (m_expanded.contains(group))
            expand(m_model.indexOf(group));
        if (m_current == group)
            current = group;
        for (int f = 0; f < group->childCount() && m_current && !current; ++f)
            if (group->child(f) == m_current)
                current = group->child(f);
    }
    if (current)
        selectNode(current);
    m_expanded.clear();
    m_current = nullptr;
}

void ProjectTreeView::expandAllGroups()
{
    expandAll();
}

void ProjectTreeView::collapseAllGroups()
{
    collapseAll();
    if (const ProjectNode* root = m_model.project().root())
        expand(m_model.indexOf(root));
}

ProjectNode* ProjectTreeView::groupAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    // visualRect covers the picture and the label, not the indent before them.
    if (!index.isValid() || !visualRect(index).contains(point))
        return nullptr;
    ProjectNode* node = m_model.nodeOf(index);
    return node && node->isGroup() ? node : nullptr;
}

void ProjectTreeView::startDrag(Qt::DropActions actions)
{
    const ProjectNode* node = selectedNode();
    if (!node)
        return;
    if (onDragStart)
        onDragStart(node);
    QTreeView::startDrag(actions);
    if (onDragEnd)
        onDragEnd();
}

void ProjectTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void ProjectTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // Dragging over the tree is always accepted; the drop decides.
    QTreeView::dragMoveEvent(event);
    event->acceptProposedAction();
}

void ProjectTreeView::dropEvent(QDropEvent* event)
{
    // Nothing is added to the project by a drop, and the view's own row moving never runs: the
    // drop only moves the selected file into the group under the point, and only when the tree
    // itself is what was dragged (text from a document must not move the selected file).
    event->setDropAction(Qt::CopyAction);
    event->accept();
    ProjectNode* selected = selectedNode();
    if (event->source() == this && selected && selected->isFile() && onDropOnTree)
        onDropOnTree(selected, groupAt(event->position().toPoint()));
}

void ProjectTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    ProjectNode* node = m_model.nodeOf(index);
    if (node && node->isFile() && node == selectedNode() && onFileDoubleClicked)
        onFileDoubleClicked(node);
}

void ProjectTreeView::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    m_model.forgetFileStates();
}

void ProjectTreeView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_model.forgetFileStates();
}

void ProjectTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        setCurrentIndex(index);
    if (onContextMenu)
        onContextMenu(event->globalPos());
}

} // namespace kest
