// ProjectTreeModel: the project tree as a Qt item model over ProjectModel, for tvProject.
//
// Thin and lazy: rows are the model's nodes themselves (an index's internal pointer is its
// ProjectNode), so a project of thousands of files costs nothing until rows are shown; whether a
// file exists on disk is asked the first time its row is painted and remembered until
// forgetFileStates(). Every change of the project goes through change(), which resets the view's
// model around it; the view keeps its expanded groups and its selection across that.
#pragma once

#include "project/ProjectModel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include <array>
#include <functional>

namespace kest {

class ProjectTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The pictures of the tree: the project, a group, a file, the active document's file.
    enum Picture { ProjectPicture = 0, GroupPicture = 1, ClosedFilePicture = 2, OpenFilePicture = 3 };
    static constexpr int PictureRole = Qt::UserRole + 1;  // int: the picture of the node
    static constexpr int MissingRole = Qt::UserRole + 2;  // bool: a file node whose file is gone

    explicit ProjectTreeModel(ProjectModel& project, QObject* parent = nullptr);

    ProjectModel& project() const { return m_project; }

    // Runs a change of the project's tree and shows its outcome.
    template <typename Change>
    auto change(Change&& work)
    {
        beginResetModel();
        struct End {
            ProjectTreeModel* model;
            ~End() { model->finishReset(); }
        } end{this};
        return work();
    }

    ProjectNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const ProjectNode* node) const;

    // The file nodes whose trimmed path is path show the open picture, every other the closed
    // one (an empty path: none is open).
    void setOpenFilePath(const QString& path);
    // Exactly these file nodes show the open picture.
    void setOpenFileNodes(const std::vector<const ProjectNode*>& nodes);
    bool showsOpen(const ProjectNode* file) const;

    // Asks the disk again whether each file exists, as rows are painted.
    void forgetFileStates();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    void finishReset();
    bool missing(const ProjectNode* file) const;
    void repaintFiles();

    ProjectModel& m_project;
    std::array<QIcon, 4> m_pictures;
    QSet<const ProjectNode*> m_openFiles;
    mutable QHash<const ProjectNode*, bool> m_missing;
};

} // namespace kest
