// The open project as a tree of plain data: the project, its groups, their files.
#pragma once

#include "project/CaptionOrder.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace kest {

enum class ProjectNodeLevel { Project = 0, Group = 1, File = 2 };

// One node of the project tree. Nodes keep their address while they live; the model removes
// them only in the operations that say so.
class ProjectNode {
public:
    ProjectNodeLevel level() const { return m_level; }
    bool isGroup() const { return m_level == ProjectNodeLevel::Group; }
    bool isFile() const { return m_level == ProjectNodeLevel::File; }

    // The project file's name, the group's name, or the file's name without its folder.
    const QString& caption() const { return m_caption; }
    // A group: its name's bytes. A file: its path exactly as read from the project file (with the
    // line's leading blanks) or as added.
    const QByteArray& bytes() const { return m_bytes; }
    // A file's path without surrounding blanks, the form used to open, close and compare it.
    QByteArray trimmedPath() const;
    QString path() const;
    // Whether a file node's path names an existing file (not a folder) on the disk now.
    bool existsOnDisk() const;

    ProjectNode* parent() const { return m_parent; }
    int row() const { return m_row; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    ProjectNode* child(int row) const { return m_children[static_cast<std::size_t>(row)].get(); }

private:
    friend class ProjectModel;
    ProjectNode(ProjectNodeLevel level, QString caption, QByteArray bytes)
        : m_level(level), m_caption(std::move(caption)), m_bytes(std::move(bytes)) {}

    ProjectNodeLevel m_level;
    QString m_caption;
    QByteArray m_bytes;
    ProjectNode* m_parent = nullptr;
    int m_row = 0;
    std::vector<std::unique_ptr<ProjectNode>> m_children;
};

struct ProjectLoadResult {
    bool loaded = false;
    QString message; // when not loaded: what to show (an error box)
};

struct AddFileResult {
    enum Outcome {
        Added,            // file: the new node, group: where it went (select and expand it)
        AlreadyInProject, // message: the warning
        NoGroup,          // message: the question whether to create the generic group first
        NoProject,        // message: the warning
    };
    Outcome outcome;
    ProjectNode* file = nullptr;
    ProjectNode* group = nullptr;
    QString message;
};

struct GroupResult {
    enum Outcome {
        Done,          // group: the group added or renamed
        Unchanged,     // an empty name: nothing to do
        NameExists,    // message: the error
        NoProject,     // message: the warning
        NotAGroup,     // the node given is no group: nothing done
    };
    Outcome outcome;
    ProjectNode* group = nullptr;
    QString message;
};

// The project model. Siblings stay in CaptionOrder; every change of groups or files sets
// ProjectModified, every write and every load clears it. Operations that act on "the selected
// node" take it as an argument (null: nothing selected).
class ProjectModel {
public:
    explicit ProjectModel(const QLocale& sortLocale = QLocale::system());
    ~ProjectModel();
    ProjectModel(const ProjectModel&) = delete;
    ProjectModel& operator=(const ProjectModel&) = delete;

    // ProjectFileName: the open, or last open, project file. It names the root.
    const QString& projectFileName() const { return m_projectFileName; }
    void setProjectFileName(const QString& path) { m_projectFileName = path; }

    bool ProjectModified() const { return m_modified; }
    void setProjectModified(bool modified) { m_modified = modified; }

    // The project node, null while no project is open.
    ProjectNode* root() const { return m_root.get(); }
    bool isOpen() const { return m_root != nullptr; }
    // The generic group made for a new project or for a file that lacked one (null otherwise, or
    // once it was removed).
    ProjectNode* genericGroupNode() const { return m_genericGroup; }
    const CaptionOrder& order() const { return m_order; }

    // An open project of projectFileName with only the generic group.
    void BuildEmptyProject();
    // Reads projectFileName into the tree; when it cannot be read the tree stays as it was and
    // the result carries the message.
    ProjectLoadResult LoadProject();
    // Reads the lines of a project file, the bytes of projectFileName, into the tree.
    void loadProjectBytes(QByteArrayView bytes);
    // Writes the tree to path through a safe write; clears ProjectModified when it succeeds.
    bool WriteProject(const QString& path, QString* error = nullptr);
    // The content WriteProject writes.
    QByteArray projectBytes() const;
    // No project: the tree emptied, ProjectModified cleared, projectFileName kept.
    void closeProject();

    // Whether any node, of any level, has exactly this caption.
    bool NodeCaptionExists(const QString& caption) const;
    // Whether any file node's trimmed path is path, byte for byte.
    bool FileInProject(const QString& path) const;
    bool FileInProject(QByteArrayView path) const;

    // Adds path under the selected group, else under the first group named "Generic group*".
    AddFileResult AddFileToProject(const QString& path, const ProjectNode* selected);
    AddFileResult AddFileToProject(const QByteArray& path, const ProjectNode* selected);
    // A group of that name under the root, whatever the name.
    GroupResult AddGroup(const QString& name);
    // The New group command: an empty name does nothing; a name that is already a caption is
    // refused.
    GroupResult newGroup(const QString& name);
    // The Rename command on a group: the same rules as newGroup.
    GroupResult renameGroup(ProjectNode* group, const QString& newName);

    // Each returns whether it removed anything or changed the project.
    bool removeGroup(ProjectNode* group);   // with its files
    bool removeAllGroups();                 // the generic group too
    bool removeFile(ProjectNode* file);
    bool removeFilesOfGroup(ProjectNode* group);
    bool removeAllFiles();                  // the groups stay
    // Moves a file node into another group, in its sorted place. False when file is no file or
    // target no group, or the file is already there.
    bool moveFile(ProjectNode* file, ProjectNode* target);

    // The file nodes of the project, or of one group, in the tree's order.
    std::vector<ProjectNode*> files() const;
    std::vector<ProjectNode*> filesOfGroup(const ProjectNode* group) const;
    // The first group named "Generic group*" (without regard to case), or null.
    ProjectNode* findGenericGroup() const;

private:
    std::unique_ptr<ProjectNode> makeRoot() const;
    ProjectNode* insertSorted(ProjectNode* parent, std::unique_ptr<ProjectNode> node);
    std::unique_ptr<ProjectNode> takeChild(ProjectNode* node);
    static void adoptChildren(ProjectNode* parent, std::size_t from = 0);
    static std::unique_ptr<ProjectNode> makeGroup(const QString& caption, QByteArray name);
    static std::unique_ptr<ProjectNode> makeGenericGroup();
    static std::unique_ptr<ProjectNode> makeFile(QByteArray path);
    void forgetGenericGroupIfGone(const ProjectNode* removed);
    bool isNodeOfThisTree(const ProjectNode* node) const;

    CaptionOrder m_order;
    QString m_projectFileName;
    bool m_modified = false;
    std::unique_ptr<ProjectNode> m_root;
    ProjectNode* m_genericGroup = nullptr;
};

// A group node's or a file node's caption from its bytes.
QString groupCaptionOf(QByteArrayView name);
QString fileCaptionOf(QByteArrayView path);

} // namespace kest
