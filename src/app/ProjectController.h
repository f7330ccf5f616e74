// ProjectController: the open project — its life cycle (new, open, save, save as, close, the
// recent projects), the group and file commands of the Projects menu, the project tool bar
// TBProject and the tree's pop-up menu popProjects, the Project tab's tree, and the drags and
// drops from and onto it — over a narrow host.
#pragma once

#include "app/RecentFiles.h"
#include "commands/MenuTable.h"
#include "project/ProjectModel.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace kest {

class CommandRegistry;
class ProjectTreeModel;
class ProjectTreeView;
class TfrmEditor;

// What the project commands ask of the frame.
class ProjectHost {
public:
    virtual ~ProjectHost() = default;
    virtual QWidget* dialogParent() = 0;
    virtual TfrmEditor* activeDocument() const = 0;
    // OpenFileAtLine (path, 0): an open document is brought to the front.
    virtual void openFile(const QString& path) = 0;
    // The document window of a path, null when none is open.
    virtual TfrmEditor* documentOfPath(const QString& path) const = 0;
    // Closes a document through its own close (its unsaved-changes question); false when refused.
    virtual bool closeDocument(TfrmEditor* document) = 0;
    virtual void repaintActiveDocument() = 0;
    // The tool panel shown (through its Visible command) with its Project tab selected.
    virtual void showProjectTab() = 0;
    virtual QString lastFolder() const = 0;
    // The save dialog's document filter (QFileDialog's form) and the extension the chosen type
    // implies for a typed name (1-based filter index).
    virtual QStringList fileTypeFilters() const = 0;
    virtual QString defaultSaveExtension(int filterIndex, const QString& fileName) const = 0;
    virtual bool removeExtensionsOnSaveAs() const = 0;
    virtual int maxRecentFiles() const = 0;
    // The recent-files list of documents.
    virtual void AddRecentFile(const QString& path) = 0;
    virtual void refreshComputerFiles() = 0;
    // The frame's drag state for drags from the tree (DragSourceKind, DraggedPath).
    virtual void setDraggedProjectNode(int kind, const QString& path) = 0;
    virtual void clearDraggedPath() = 0;
};

// The project's file dialogs, which tests answer instead of a person.
enum class ProjectDialog { New, Open, SaveAs, AddFiles };
struct ProjectDialogAnswer {
    QStringList files;   // empty: cancelled
    int filterIndex = 0; // the file type chosen, 1-based in the document filter (Save as)
};
using ProjectDialogHook =
    std::function<ProjectDialogAnswer(ProjectDialog which, const QString& folder, const QString& proposedName)>;

class ProjectController : public QObject {
    Q_OBJECT
public:
    // Registers the project commands, builds their menus and fills projectPage (the tool
    // panel's Project tab) with the tool bar TBProject above the tree tvProject.
    ProjectController(CommandRegistry& commands, ProjectHost& host, QWidget* menuParent, QWidget* projectPage);
    ~ProjectController() override;

    QMenu* projectsMenu() const { return m_projectsMenu; }
    QMenu* recentMenu() const;
    QMenu* popupMenu() const { return m_popup; }
    QToolBar* toolBar() const { return m_toolBar; }
    ProjectTreeView* tree() const { return m_tree; }
    ProjectModel& model() { return m_model; }
    ProjectTreeModel& treeModel() const { return *m_treeModel; }

    RecentList& recentProjects() { return m_recentProjects; }
    // Rebuilds the recent-projects menus from the list.
    void refreshRecentMenus();
    void AddRecentProject(const QString& path);

    void setDialogHook(ProjectDialogHook hook) { m_dialogHook = std::move(hook); }

    // The life cycle.
    void projectNew();
    void projectOpen();
    bool projectSave();
    void projectSaveAs();
    void projectClose();
    void deleteCurrentProject();
    // Asks about unsaved changes of the project (Yes saves it).
    void AskSaveProject();
    // Makes path the project: shows the Project tab and reads it. False when it cannot be read
    // (the message was shown; the project open before stays).
    bool OpenProject(const QString& path);
    void openRecentProject(int index);
    void EnableProjectCommands(bool enable);

    // The group and file commands.
    void newGroup();
    void renameGroup();
    void deleteCurrentGroup();
    void deleteAllGroups();
    void addFiles();
    void addCurrentFile();
    void AddFileToProject(const QString& path);
    void removeFile();
    void removeFilesOfGroup();
    void removeAllFiles();
    void OpenAllProjectFiles();
    void OpenAllGroupFiles();
    void closeAllProjectFiles();
    void closeAllGroupFiles();
    void fileDoubleClicked(ProjectNode* file);
    void moveFileToGroup(ProjectNode* file, ProjectNode* group);

    // The active document's file shows the open picture (none: null).
    void activeDocumentChanged(TfrmEditor* document);
    // A drag of the root (0) or of a group (1) dropped on the frame or a document.
    void projectNodesDropped(int kind);

    static const MenuItem& projectsMenuTable();
    static const MenuItem& popupMenuTable();
    static const std::vector<MenuItem>& toolBarTable();

private:
    void registerCommands(CommandRegistry& commands);
    ProjectDialogAnswer runDialog(ProjectDialog which, const QString& folder, const QString& proposedName);
    bool writeProject(const QString& path);
    ProjectNode* selectedNode() const;
    ProjectNode* selectedGroup() const;
    void applyGroupResult(const GroupResult& result);
    void openFiles(const std::vector<ProjectNode*>& files);
    void closeFiles(const std::vector<ProjectNode*>& files, bool ofGroup);

    CommandRegistry& m_commands;
    ProjectHost& m_host;
    ProjectModel m_model;
    std::unique_ptr<ProjectTreeModel> m_treeModel;
    RecentList m_recentProjects{Qt::CaseSensitive};
    ProjectDialogHook m_dialogHook;
    QMenu* m_projectsMenu = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_recentDrop = nullptr;
    QToolBar* m_toolBar = nullptr;
    ProjectTreeView* m_tree = nullptr;
    QList<QAction*> m_projectCommands; // enabled while a project is open
};

} // namespace kest
