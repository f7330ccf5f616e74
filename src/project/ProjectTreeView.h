// ProjectTreeView: tvProject, the read-only project tree of the Project tab.
//
// Drags start by themselves when the mouse moves with the button down; what they carry is told
// through onDragStart (the frame's drag state) before the drag runs and onDragEnd after it. A
// drop onto the tree moves the selected file node into the group under the drop point.
#pragma once

#include <QTreeView>
#include <functional>

namespace kest {

class ProjectNode;
class ProjectTreeModel;

class ProjectTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ProjectTreeView(ProjectTreeModel& model, QWidget* parent = nullptr);

    ProjectTreeModel& projectModel() const { return m_model; }
    // The selected (current) node, null when none.
    ProjectNode* selectedNode() const;
    void selectNode(const ProjectNode* node);
    // The group under a point of the viewport when the point is on its label or picture; null
    // on no node, on the indent of a row, or on a node that is not a group.
    ProjectNode* groupAt(const QPoint& viewportPoint) const;

    // Expand all: the root and everything below it. Collapse all: the groups closed, the root open.
    void expandAllGroups();
    void collapseAllGroups();

    std::function<void(const ProjectNode* node)> onDragStart;
    std::function<void()> onDragEnd;
    // A double click on a file node.
    std::function<void(ProjectNode* file)> onFileDoubleClicked;
    // A drop onto the tree: the selected node and the group under the drop point (or null).
    std::function<void(ProjectNode* selected, ProjectNode* target)> onDropOnTree;
    // The pop-up menu at a point (the node under it is selected first).
    std::function<void(const QPoint& globalPos)> onContextMenu;

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Coming into sight or into the active window, the tree asks the disk again which files are
    // missing: they may have come or gone meanwhile.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rememberViewState();
    void restoreViewState();

    ProjectTreeModel& m_model;
    // Kept across a reset of the model: nodes keep their address while they live.
    QList<const ProjectNode*> m_expanded;
    const ProjectNode* m_current = nullptr;
};

} // namespace kest
