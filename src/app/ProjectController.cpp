// ProjectController: the project's life cycle, its group and file commands, their menus and
// tool bar, and the drags and drops of the Project tab's tree.
#include "app/ProjectController.h"

#include "base/AtomicFile.h"
#include "base/Icons.h"
#include "base/MessageBox.h"
#include "commands/CommandRegistry.h"
#include "editor/ufrmEditor.h"
#include "project/ProjectMessages.h"
#include "project/ProjectNames.h"
#include "project/ProjectTreeModel.h"
#include "project/ProjectTreeView.h"
#include "project/ufrmGroupRename.h"
#include "project/ufrmNewGroup.h"
#include "rlang/SynFileTypes.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kest {

namespace msg = projectmessages;

namespace {
// Carries a project from creation or loading through edits to its groups and files, and on to
// saving, closing or deletion. Commands, tree events and drops end in the same methods, which take
// the selected node from the tree and make their edits inside the tree model's change(), so that
// the view follows the data. Documents are opened and closed through the host, by path. Commands
// that need a project are collected at registration and switched together as a project opens or
// closes.
const QString newProjectFilter = QStringLiteral("Kest-R project space (*.kps)");
const QString openProjectFilter = QStringLiteral("Kest project space (*.kps)");
// The document filter's entry of project files (its second).
constexpr int projectFilterIndex = 2;

// True only when the answer is exactly the button given as yes; Cancel, No or any other result
// counts as a refusal, so callers can simply return on false.
bool confirmed(const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton yes)
{
    return ShowMessageBox(text, MessageKind::Confirmation, buttons) == yes;
}

// Both variants hold the same commands under the same names and differ only in one separator
// between Save as and Close. A command added to one list has to be added to the other as well.
MenuItem projectSubmenu(const char* name, bool withDeleteSeparators)
{
    if (withDeleteSeparators) // the tool bar's and the pop-up's
        return submenu(name, "Project", {
            item("actProjectNew"), item("actProjectOpen"), separator(),
            item("actProjectSave"), item("actProjectSaveAs"), separator(),
            item("actProjectClose"), separator(),
            item("actProjectDeleteCurrent"),
        });
    return submenu(name, "Project", {
        item("actProjectNew"), item("actProjectOpen"), separator(),
        item("actProjectSave"), item("actProjectSaveAs"), item("actProjectClose"), separator(),
        item("actProjectDeleteCurrent"),
    });
}

// The tool bar's groups button passes false, because Expand all and Collapse all stand beside it
// as buttons of their own.
MenuItem groupsSubmenu(const char* name, bool withExpand)
{
    std::vector<MenuItem> items = {
        item("actGrouptNew"), separator(), item("actGroupRename"), separator(),
        item("actGroupDeleteCurrent"), item("actGroupDeleteAll"),
    };
    if (withExpand) {
        items.push_back(separator());
        items.push_back(item("actGroupExpandAll"));
        items.push_back(item("actGroupCollapseAll"));
    }
    return submenu(name, "Group(s)", std::move(items));
}

MenuItem filesSubmenu(const char* name)
{
    return submenu(name, "File(s)", {
        item("actFilesOpenAll"), item("actFilesCloseAll"), separator(),
        item("actFilesOpenAllOfGroup"), item("actFilesCloseAllOfGroup"), separator(),
        item("actFilesAdd"), item("actFilesAddCurrent"), separator(),
        item("actFilesRemoveAllOfProject"), item("actFilesRemoveAllOfGroup"), item("actFilesRemove"),
    });
}
} // namespace

const MenuItem& ProjectController::projectsMenuTable()
{
    static const MenuItem table = submenu("menProjects", "&Projects", {
        projectSubmenu("menProject", false), separator(),
        groupsSubmenu("menGroups", true), separator(),
        filesSubmenu("menFiles"), separator(),
        submenu("menProjectRecent", "Recent"),
    });
    return table;
}

const MenuItem& ProjectController::popupMenuTable()
{
    static const MenuItem table = submenu("popProjects", "", {
        projectSubmenu("popProject", true), separator(),
        groupsSubmenu("popGroups", true), separator(),
        filesSubmenu("popFiles"),
    });
    return table;
}

const std::vector<MenuItem>& ProjectController::toolBarTable()
{
    static const std::vector<MenuItem> table = {
        widget("tbProjectRecent"), separator(),
        widget("tbProjectMenu"), separator(),
        widget("tbGroupsMenu"), item("actGroupExpandAll"), item("actGroupCollapseAll"), separator(),
        widget("tbFilesMenu"),
    };
    return table;
}

// The order matters: commands are registered first because menus and tool bar look them up by
// name, and both menus are built before the tool bar because recentMenu() searches one and the
// tool buttons borrow submenus from the other. The tree comes last, as the commands reach it only
// when they are run.
ProjectController::ProjectController(CommandRegistry& commands, ProjectHost& host, QWidget* menuParent,
                                     QWidget* projectPage)
    : QObject(menuParent)
    , m_commands(commands)
    , m_host(host)
    , m_treeModel(std::make_unique<ProjectTreeModel>(m_model))
{
    registerCommands(commands);
    m_projectsMenu = buildMenu(projectsMenuTable(), commands, menuParent);
    m_popup = buildMenu(popupMenuTable(), commands, menuParent);
    // Each recent item carries its list position as data, and openRecentProject() turns that
    // position back into a path. The tool bar's drop-down is connected in the same way further
    // down.
    connect(recentMenu(), &QMenu::triggered, this, [this](QAction* item) { openRecentProject(item->data().toInt()); });

    auto* layout = new QVBoxLayout(projectPage);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_toolBar = new QToolBar(tr("Project"), projectPage);
    m_toolBar->setObjectName("TBProject");
    m_toolBar->setIconSize(QSize(16, 16));
    // Called back for each widget() slot of the table. The slot name becomes the button's object
    // name and also selects its menu, icon and behaviour; a name that matches none of the
    // comparisons is treated as the files button.
    fillToolBar(m_toolBar, toolBarTable(), commands, [this](const QString& slot) -> QWidget* {
        auto* button = new QToolButton(m_toolBar);
        button->setObjectName(slot);
        button->setAutoRaise(true);
        if (slot == QLatin1String("tbProjectRecent")) {
            // The button itself opens a project; its drop-down lists the recent ones.
            QIcon icon = themedIcon("document-open-recent");
            auto* open = new QAction(icon.isNull() ? themedIcon("document-open") : icon, tr("Recent"), button);
            open->setToolTip(tr("Recent"));
            connect(open, &QAction::triggered, this, &ProjectController::projectOpen);
            button->setDefaultAction(open);
            m_recentDrop = new QMenu(button);
            m_recentDrop->setObjectName("popProjectRecent");
            connect(m_recentDrop, &QMenu::triggered, this, [this](QAction* item) { openRecentProject(item->data().toInt()); });
            button->setMenu(m_recentDrop);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            return button;
        }
        const char* name = slot == QLatin1String("tbProjectMenu") ? "popProject"
                           : slot == QLatin1String("tbGroupsMenu") ? "popGroups" : "popFiles";
        // The project and files buttons share the pop-up's own submenus, so those exist once and
        // m_popup must outlast the buttons' use of them. The groups button gets a separate menu,
        // owned by the button, because its entries differ.
        QMenu* items = slot == QLatin1String("tbGroupsMenu")
                           ? buildMenu(groupsSubmenu(name, false), m_commands, button)
                           : submenuOf(m_popup, QString::fromLatin1(name));
        const char* icon = slot == QLatin1String("tbProjectMenu") ? "package-x-generic"
                           : slot == QLatin1String("tbGroupsMenu") ? "folder" : "text-x-generic";
        button->setIcon(themedIcon(QString::fromLatin1(icon)));
        button->setText(items->title());
        button->setToolTip(items->title());
        button->setMenu(items);
        button->setPopupMode(QToolButton::InstantPopup);
        return button;
    });
    layout->addWidget(m_toolBar);

    m_tree = new ProjectTreeView(*m_treeModel, projectPage);
    layout->addWidget(m_tree, 1);
    m_tree->onFileDoubleClicked = [this](ProjectNode* file) { fileDoubleClicked(file); };
    m_tree->onDropOnTree = [this](ProjectNode* file, ProjectNode* group) { moveFileToGroup(file, group); };
    m_tree->onContextMenu = [this](const QPoint& at) { m_popup->popup(at); };
    m_tree->onDragStart = [this](const ProjectNode* node) {
        // The drag is described by a number: 0 for the project, 1 for a group, -1 for a file. Only
        // a file also hands over its path. projectNodesDropped() reads the same numbers, so the
        // two places must change together.
        const int kind = node->level() == ProjectNodeLevel::Project ? 0 : node->isGroup() ? 1 : -1;
        m_host.setDraggedProjectNode(kind, node->isFile() ? node->path() : QString());
    };
    m_tree->onDragEnd = [this] { m_host.clearDraggedPath(); };
    EnableProjectCommands(false);
}

ProjectController::~ProjectController()
{
    // The tree goes with its page; it must not outlive the model it shows.
    delete m_tree;
}

// Registers one command for each row and remembers those that need a project, for
// EnableProjectCommands(). New and Open are the two left out of that list, so they work with no
// project open.
void ProjectController::registerCommands(CommandRegistry& commands)
{
    struct Row {
        CommandRow row;
        // Takes only methods that return void and have no parameters. projectSave() returns bool
        // and does not fit, and the expand and collapse commands belong to the tree; their rows
        // hold nullptr and are bound by name in the loop below.
        void (ProjectController::*run)();
        bool needsProject;
    };
    const Row rows[] = {
        {{.name = "actProjectNew", .caption = "New", .hint = "New project", .icon = "document-new"}, &ProjectController::projectNew, false},
        {{.name = "actProjectOpen", .caption = "Open", .hint = "Open project", .icon = "document-open"}, &ProjectController::projectOpen, false},
        {{.name = "actProjectSave", .caption = "Save", .hint = "Save project", .icon = "document-save"}, nullptr, true},
        {{.name = "actProjectSaveAs", .caption = "Save as", .hint = "Save project as", .icon = "document-save-as"}, &ProjectController::projectSaveAs, true},
        {{.name = "actProjectClose", .caption = "Close", .hint = "Close project", .icon = "window-close"}, &ProjectController::projectClose, true},
        {{.name = "actProjectDeleteCurrent", .caption = "Delete current", .hint = "Delete current project", .icon = "edit-delete"},
         &ProjectController::deleteCurrentProject, true},
        {{.name = "actGrouptNew", .caption = "New", .hint = "New group", .icon = "folder-new"}, &ProjectController::newGroup, true},
        {{.name = "actGroupRename", .caption = "Rename", .hint = "Rename selected group"}, &ProjectController::renameGroup, true},
        {{.name = "actGroupDeleteCurrent", .caption = "Delete current", .hint = "Delete current group"},
         &ProjectController::deleteCurrentGroup, true},
        {{.name = "actGroupDeleteAll", .caption = "Delete all", .hint = "Delete all groups"}, &ProjectController::deleteAllGroups, true},
        {{.name = "actGroupExpandAll", .caption = "Expand all", .hint = "Expand all groups", .icon = "list-add"},
         nullptr, true},
        {{.name = "actGroupCollapseAll", .caption = "Collapse all", .hint = "Collapse all groups", .icon = "list-remove"},
         nullptr, true},
        {{.name = "actFilesOpenAll", .caption = "Open all (project)", .hint = "Open all files of the active project"},
         &ProjectController::OpenAllProjectFiles, true},
        {{.name = "actFilesOpenAllOfGroup", .caption = "Open all (selected group)", .hint = "Open all files of selected group"},
         &ProjectController::OpenAllGroupFiles, true},
        {{.name = "actFilesCloseAll", .caption = "Close all (project)", .hint = "Close all files of the active project"},
         &ProjectController::closeAllProjectFiles, true},
        {{.name = "actFilesCloseAllOfGroup", .caption = "Close all (selected group)", .hint = "Close all files of selected group"},
         &ProjectController::closeAllGroupFiles, true},
        {{.name = "actFilesAdd", .caption = "Add", .hint = "Add file(s) to the active project"}, &ProjectController::addFiles, true},
        {{.name = "actFilesAddCurrent", .caption = "Add current", .hint = "Add current file"}, &ProjectController::addCurrentFile, true},
        {{.name = "actFilesRemove", .caption = "Remove", .hint = "Remove current or selected file"}, &ProjectController::removeFile, true},
        {{.name = "actFilesRemoveAllOfGroup", .caption = "Remove all (selected group)", .hint = "Delete all files of the selected group"},
         &ProjectController::removeFilesOfGroup, true},
        {{.name = "actFilesRemoveAllOfProject", .caption = "Remove all (project)", .hint = "Delete all files of the active project"},
         &ProjectController::removeAllFiles, true},
    };
    for (const Row& r : rows) {
        std::function<void()> run;
        const std::string_view name = r.row.name;
        // Each row with a nullptr method needs a branch here. Without one it would fall to the
        // last branch, which calls through the pointer and is undefined for null.
        if (name == "actProjectSave")
            run = [this] { projectSave(); };
        else if (name == "actGroupExpandAll")
            run = [this] { m_tree->expandAllGroups(); };
        else if (name == "actGroupCollapseAll")
            run = [this] { m_tree->collapseAllGroups(); };
        else
            run = [this, method = r.run] { (this->*method)(); };
        // The last lambda copies the method pointer out of the row, so the registered command does
        // not depend on the local table, which is gone once this method returns.
        QAction* action = commands.add(r.row, std::move(run));
        if (r.needsProject)
            m_projectCommands << action;
    }
}

QMenu* ProjectController::recentMenu() const
{
    return submenuOf(m_projectsMenu, "menProjectRecent");
}

// Touches only the collected actions. Menus and tool bar show these same commands, so one call
// covers them all.
void ProjectController::EnableProjectCommands(bool enable)
{
    for (QAction* action : std::as_const(m_projectCommands))
        action->setEnabled(enable);
}

// Recent projects.

void ProjectController::refreshRecentMenus()
{
    // Both menus are filled from the same list with the same limit, so an index taken from either
    // one means the same project in openRecentProject().
    m_recentProjects.fillMenu(recentMenu(), m_host.maxRecentFiles(), true);
    m_recentProjects.fillMenu(m_recentDrop, m_host.maxRecentFiles(), true);
    // The drop-down's button still opens a project when the list is empty.
    if (m_recentDrop)
        m_recentDrop->setEnabled(true);
}

void ProjectController::AddRecentProject(const QString& path)
{
    m_recentProjects.add(path);
    refreshRecentMenus();
}

// An index with no path behind it is ignored. The path is copied before anything else happens,
// since AddRecentProject() reorders the list and the index may then point at another entry.
void ProjectController::openRecentProject(int index)
{
    const QString path = m_recentProjects.path(index);
    if (path.isEmpty())
        return;
    // Asked while the current project is still loaded; after OpenProject() its unsaved changes
    // would be gone.
    AskSaveProject();
    if (QFileInfo(path).isFile()) {
        OpenProject(path);
        return;
    }
    ShowMessageBox(path + "\r\r" + "File does not exist." + "\r" + "Removing it from MRU!", MessageKind::Information);
    AddRecentProject(path);
}

// The life cycle.

ProjectDialogAnswer ProjectController::runDialog(ProjectDialog which, const QString& folder, const QString& proposedName)
{
    // An installed hook answers in place of the dialog, so the callers' logic can run without any
    // window. It receives the same arguments and must return the same kind of answer.
    if (m_dialogHook)
        return m_dialogHook(which, folder, proposedName);
    QFileDialog dialog(m_host.dialogParent(), QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList documentFilters = m_host.fileTypeFilters();
    switch (which) {
    case ProjectDialog::New:
        dialog.setWindowTitle(tr("New project"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog's own overwrite question is off because projectNew() may still append an
        // extension. Only the finished path can tell whether a file would be replaced, so the
        // question is put there.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(newProjectFilter);
        break;
    case ProjectDialog::Open:
        dialog.setWindowTitle(tr("Open project"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(openProjectFilter);
        break;
    case ProjectDialog::SaveAs:
        dialog.setWindowTitle(tr("Save project as"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(documentFilters);
        // The constant counts from 1 and the list from 0: entry 2 is documentFilters[1]. The size
        // test keeps a list with fewer than two filters from being read past its end.
        if (documentFilters.size() >= projectFilterIndex)
            dialog.selectNameFilter(documentFilters[projectFilterIndex - 1]);
        if (!proposedName.isEmpty())
            dialog.selectFile(proposedName);
        break;
    case ProjectDialog::AddFiles:
        dialog.setWindowTitle(tr("Add file(s) to the project"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(documentFilters);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The filter index is 1-based, and 0 means the chosen filter is not among the document
    // filters: indexOf() gives -1 for a missing entry, and adding 1 makes that 0. A cancelled
    // dialog returned an empty answer above, which callers recognise by its empty file list.
    return {dialog.selectedFiles(), int(documentFilters.indexOf(dialog.selectedNameFilter())) + 1};
}

// Reports a failure to the user itself, so callers need only look at the result and should not
// show a second message.
bool ProjectController::writeProject(const QString& path)
{
    QString error;
    if (m_model.WriteProject(path, &error))
        return true;
    ShowMessageBox("Error : " + error, MessageKind::Error);
    return false;
}

// Silent unless a project is open and modified. There are only Yes and No, so this cannot stop the
// caller: after No the action goes on and the changes are dropped.
void ProjectController::AskSaveProject()
{
    if (m_model.isOpen() && m_model.ProjectModified()
        && confirmed(msg::projectChanged(m_model.projectFileName()), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes))
        projectSave();
}

// Loads the project at path into the model and brings tree, commands and recent list in line with
// it. Returns false, with the message already shown, when loading fails; none of the later steps
// is run then.
bool ProjectController::OpenProject(const QString& path)
{
    m_host.showProjectTab();
    const QString previous = m_model.projectFileName();
    // LoadProject() takes no path and reads the file the model is named after, so the name has to
    // be set first. The old name is kept for the failure branch.
    m_model.setProjectFileName(path);
    const ProjectLoadResult loaded = m_treeModel->change([&] { return m_model.LoadProject(); });
    if (!loaded.loaded) {
        // The project open before stays, under its own name, so a later Save cannot write it
        // over the file that failed to load.
        m_model.setProjectFileName(previous);
        ShowMessageBox(loaded.message, MessageKind::Error);
        return false;
    }
    // Loading fills the model through edits, so the flag is cleared afterwards; a project just
    // read from disk then raises no save question.
    m_model.setProjectModified(false);
    m_tree->expand(m_treeModel->indexOf(m_model.root()));
    // The freshly loaded nodes know nothing of the document already on screen, so its path is
    // given to the tree model again.
    if (const TfrmEditor* doc = m_host.activeDocument())
        m_treeModel->setOpenFilePath(doc->DocumentName);
    EnableProjectCommands(true);
    AddRecentProject(path);
    return true;
}

// The current project is offered for saving before the dialog opens, so cancelling the dialog
// later does not undo that save. Cancelling either question leaves the open project in place.
void ProjectController::projectNew()
{
    AskSaveProject();
    const ProjectDialogAnswer answer = runDialog(ProjectDialog::New, m_host.lastFolder(), QString());
    if (answer.files.isEmpty())
        return;
    QString path = answer.files.constFirst();
    // The comparison ignores case, so "Work.KPS" is kept as typed. "work.txt" does not lose its
    // ending: the project extension is added after it.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("kps"))
        path += projectExtension();
    if (QFileInfo::exists(path)
        && !confirmed(msg::overwriteFile(path), QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes))
        return;
    // The model is named and emptied before writeProject() runs, because that call writes out
    // whatever the model holds at the time.
    m_model.setProjectFileName(path);
    m_treeModel->change([&] { m_model.BuildEmptyProject(); });
    m_tree->expandAllGroups();
    writeProject(path);
    AddRecentProject(path);
    EnableProjectCommands(true);
    m_host.showProjectTab();
}

void ProjectController::projectOpen()
{
    const ProjectDialogAnswer answer = runDialog(ProjectDialog::Open, m_host.lastFolder(), QString());
    if (answer.files.isEmpty())
        return;
    OpenProject(answer.files.constFirst());
    if (QWidget* frame = m_host.dialogParent())
        frame->update();
}

// Returns false when no project is open, otherwise whether the write succeeded. The project keeps
// its present file name; choosing another is left to projectSaveAs().
bool ProjectController::projectSave()
{
    if (!m_model.isOpen())
        return false;
    const bool written = writeProject(m_model.projectFileName());
    AddRecentProject(m_model.projectFileName());
    return written;
}

// Writes the model to a chosen path and then opens that file, so the copy becomes the current
// project. Each cancel, and a failed write, returns before the switch and leaves the project under
// its old name.
void ProjectController::projectSaveAs()
{
    if (!m_model.isOpen())
        return;
    QString proposed = m_model.projectFileName();
    // The proposal is a local copy, so removing asterisks or the extension changes only what the
    // dialog suggests, not the project's name.
    proposed.remove('*');
    if (m_host.removeExtensionsOnSaveAs()) {
        // Only the file name loses its extension; dots in folder names stay.
        const qsizetype slash = proposed.lastIndexOf('/');
        // The search starts behind the last slash and takes the first dot, so every ending goes.
        // In "/home/a.b/my.proj.kps" the slash is at 9 and the dot at 12, which leaves
        // "/home/a.b/my". With no slash the search starts at 0.
        const qsizetype dot = proposed.indexOf('.', slash + 1);
        if (dot >= 0)
            proposed.truncate(dot);
    }
    const ProjectDialogAnswer answer = runDialog(ProjectDialog::SaveAs, m_host.lastFolder(), proposed);
    if (answer.files.isEmpty())
        return;
    QString path = answer.files.constFirst();
    // The host derives the extension from the chosen filter and the file name. It is appended only
    // when it is not empty and the path does not already end in it, compared in lower case on the
    // path's side.
    const QString extension = m_host.defaultSaveExtension(answer.filterIndex, QFileInfo(path).fileName());
    if (!extension.isEmpty() && fileExtension(path).toLower() != extension)
        path += extension;
    // Tested after the extension is settled, so the question names the file that will really be
    // replaced.
    if (QFileInfo::exists(path)) {
        if (!confirmed(msg::overwriteFile(path), QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes))
            return;
        // Reached only after the user has agreed to overwrite; the attribute would otherwise make
        // the write fail.
        if (hasReadOnlyAttribute(path))
            clearReadOnlyAttribute(path);
    }
    if (!writeProject(path))
        return;
    AddRecentProject(path);
    // The tree is rebuilt from the file just written.
    OpenProject(path);
}

// The documents are closed first because their paths come from the project's nodes, which
// closeProject() takes away. The save question precedes both, while there is still a project to
// write.
void ProjectController::projectClose()
{
    AskSaveProject();
    closeAllProjectFiles();
    EnableProjectCommands(false);
    m_treeModel->change([&] { m_model.closeProject(); });
}

void ProjectController::deleteCurrentProject()
{
    // The path is copied now because it is needed after closeProject(), for removing the file,
    // closing its document and updating the recent lists.
    const QString path = m_model.projectFileName();
    if (!m_model.isOpen()
        || !confirmed(msg::confirmDeleteProject(path), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok))
        return;
    // No save question is asked here, since the project file itself is about to be removed. The
    // member files are only closed in the editor; just the project file is deleted from disk.
    closeAllProjectFiles();
    EnableProjectCommands(false);
    m_treeModel->change([&] { m_model.closeProject(); });
    QFile::remove(path);
    // The project file may itself be open as a document. It is not one of the files closed above
    // unless the project lists it, so it is looked up separately.
    if (TfrmEditor* doc = m_host.documentOfPath(path))
        m_host.closeDocument(doc);
    m_host.AddRecentFile(path);
    AddRecentProject(path);
    m_host.refreshComputerFiles();
}

// Groups.

ProjectNode* ProjectController::selectedNode() const
{
    return m_tree->selectedNode();
}

// Gives null when nothing is selected or when the selection is the project or a file. A selected
// file does not stand for its group, so the group commands do nothing then.
ProjectNode* ProjectController::selectedGroup() const
{
    ProjectNode* node = selectedNode();
    return node && node->isGroup() ? node : nullptr;
}

// Turns the outcome of a group edit into feedback: an error for a name already in use, a warning
// without a project, and a selected node on success. Other outcomes pass silently.
void ProjectController::applyGroupResult(const GroupResult& result)
{
    if (result.outcome == GroupResult::NameExists)
        ShowMessageBox(result.message, MessageKind::Error);
    else if (result.outcome == GroupResult::NoProject)
        ShowMessageBox(result.message, MessageKind::Warning);
    else if (result.outcome == GroupResult::Done)
        m_tree->selectNode(result.group);
}

void ProjectController::newGroup()
{
    TfrmNewGroup dialog(m_host.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.groupName();
    // The name is read from the dialog before the edit, and the result is handled after change()
    // has returned, so the tree selects a node its model already knows.
    applyGroupResult(m_treeModel->change([&] { return m_model.newGroup(name); }));
}

// The group is found before the dialog opens, as its present caption is the starting text. The
// dialog is modal, which keeps the user from altering the selection meanwhile.
void ProjectController::renameGroup()
{
    ProjectNode* group = selectedGroup();
    if (!group)
        return;
    TfrmGroupRename dialog(group->caption(), m_host.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.newName();
    applyGroupResult(m_treeModel->change([&] { return m_model.renameGroup(group, name); }));
}

// Runs at once with no question, and does nothing unless a group itself is selected.
void ProjectController::deleteCurrentGroup()
{
    if (ProjectNode* group = selectedGroup())
        m_treeModel->change([&] { return m_model.removeGroup(group); });
}

void ProjectController::deleteAllGroups()
{
    m_treeModel->change([&] { return m_model.removeAllGroups(); });
}

// Files.

void ProjectController::AddFileToProject(const QString& path)
{
    // The selected node goes along so that the model can choose the target group. The group that
    // was really used comes back in the result, and that is the one expanded and selected.
    const AddFileResult result = m_treeModel->change([&] { return m_model.AddFileToProject(path, selectedNode()); });
    switch (result.outcome) {
    case AddFileResult::Added:
        m_tree->expand(m_treeModel->indexOf(result.group));
        m_tree->selectNode(result.group);
        break;
    case AddFileResult::AlreadyInProject:
    case AddFileResult::NoProject:
        ShowMessageBox(result.message, MessageKind::Warning);
        break;
    case AddFileResult::NoGroup:
        if (!confirmed(result.message, QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes))
            return;
        // Once the user agrees, a group with the generic name is created and the same path is
        // tried again from the start, so the second attempt reports its own outcome. Declining
        // leaves the project unchanged.
        m_treeModel->change([&] { return m_model.AddGroup(genericGroupName()); });
        AddFileToProject(path);
        break;
    }
}

// Files are added one by one, each with its own messages, so one that is already in the project
// does not stop the rest. A cancelled dialog yields an empty list and the loop does not run.
void ProjectController::addFiles()
{
    const ProjectDialogAnswer answer = runDialog(ProjectDialog::AddFiles, m_host.lastFolder(), QString());
    for (const QString& path : answer.files)
        AddFileToProject(path);
}

void ProjectController::addCurrentFile()
{
    if (const TfrmEditor* doc = m_host.activeDocument())
        AddFileToProject(doc->DocumentName);
}

// Acts on a file node only; a selected group or the project node is left alone. The entry leaves
// the project, while the file on disk is not touched here.
void ProjectController::removeFile()
{
    ProjectNode* node = selectedNode();
    if (node && node->isFile())
        m_treeModel->change([&] { return m_model.removeFile(node); });
}

void ProjectController::removeFilesOfGroup()
{
    if (ProjectNode* group = selectedGroup())
        m_treeModel->change([&] { return m_model.removeFilesOfGroup(group); });
}

void ProjectController::removeAllFiles()
{
    m_treeModel->change([&] { return m_model.removeAllFiles(); });
}

// Opens the files that exist, in the order given, and asks about each missing one. Cancel ends the
// run, but documents opened before it stay open.
void ProjectController::openFiles(const std::vector<ProjectNode*>& files)
{
    // The paths are taken first: opening runs events, and nothing may reach a node meanwhile.
    QStringList paths;
    for (const ProjectNode* file : files)
        paths << file->path();
    bool yesToAll = false;
    for (const QString& path : std::as_const(paths)) {
        if (QFileInfo(path).isFile()) {
            m_host.openFile(path);
            continue;
        }
        // Skips the question, not the file check, so files that exist further down the list are
        // still opened.
        if (yesToAll)
            continue;
        const auto answer = ShowMessageBox(msg::fileNotFoundIgnore(path), MessageKind::Confirmation,
                                           QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::YesToAll);
        m_host.repaintActiveDocument();
        if (answer == QMessageBox::Cancel)
            return;
        // Can go from false to true only, as the test above skips this line once it is set. For
        // files A, B, C with A and B missing, Yes to all at A passes over B silently and still
        // opens C.
        yesToAll = answer == QMessageBox::YesToAll;
    }
}

void ProjectController::OpenAllProjectFiles()
{
    openFiles(m_model.files());
}

void ProjectController::OpenAllGroupFiles()
{
    if (const ProjectNode* group = selectedGroup())
        openFiles(m_model.filesOfGroup(group));
}

// Closes the documents that are open among the given files; ofGroup affects only the wording of
// the duplicate message. The paths are copied first, so no node is used while documents close.
void ProjectController::closeFiles(const std::vector<ProjectNode*>& files, bool ofGroup)
{
    QStringList paths;
    for (const ProjectNode* file : files)
        paths << file->path();
    // A path listed twice finds its window gone the second time: that is what the message says.
    QSet<QString> closed;
    for (const QString& path : std::as_const(paths)) {
        // For the list A, B, A the first A is closed and recorded, B follows, and the second A
        // brings the message instead of another lookup.
        if (closed.contains(path)) {
            ShowMessageBox(ofGroup ? msg::fileOccursTwiceInGroup(path) : msg::fileOccursTwiceInProject(path),
                           MessageKind::Information);
            continue;
        }
        // A path with no open document is passed over. One whose closing did not go through is not
        // recorded, so a second entry for it tries to close it again rather than reporting a
        // duplicate.
        if (TfrmEditor* doc = m_host.documentOfPath(path))
            if (m_host.closeDocument(doc))
                closed.insert(path);
    }
}

void ProjectController::closeAllProjectFiles()
{
    closeFiles(m_model.files(), false);
}

void ProjectController::closeAllGroupFiles()
{
    if (const ProjectNode* group = selectedGroup())
        closeFiles(m_model.filesOfGroup(group), true);
}

void ProjectController::fileDoubleClicked(ProjectNode* file)
{
    m_treeModel->setOpenFileNodes({file});
    // The path is copied before openFile() runs, since opening can trigger events that change the
    // tree; the node is not used after this line.
    const QString path = file->path();
    if (QFileInfo(path).isFile())
        m_host.openFile(path);
    else
        ShowMessageBox(msg::fileNotFound(path), MessageKind::Warning);
}

void ProjectController::moveFileToGroup(ProjectNode* file, ProjectNode* group)
{
    // Rejects drops that have no target group, drags of the project or a group, and a file dropped
    // on the group it is already in. The last case would otherwise count as an edit without moving
    // anything.
    if (!group || !file || !file->isFile() || file->parent() == group)
        return;
    const bool moved = m_treeModel->change([&] { return m_model.moveFile(file, group); });
    if (!moved) {
        ShowMessageBox(msg::moveFailed(), MessageKind::Error);
        return;
    }
    // The target group is expanded before the file is selected, so the moved entry is visible in
    // its new place.
    m_tree->expand(m_treeModel->indexOf(group));
    m_tree->selectNode(file);
}

// Takes null when no document is left. The host's documents and the tree meet here: cached file
// states are dropped first, then the tree model learns which path is open, an empty one standing
// for none.
void ProjectController::activeDocumentChanged(TfrmEditor* document)
{
    // A document opened, saved under a new name or closed: files may have come or gone.
    m_treeModel->forgetFileStates();
    m_treeModel->setOpenFilePath(document ? document->DocumentName : QString());
    // With no document left, no file node stays selected.
    if (!document)
        if (const ProjectNode* node = selectedNode(); node && node->isFile())
            m_tree->selectionModel()->clear();
}

// Receives the numbers set when the drag began. Dropping the project opens all its files, and
// dropping a group opens those of the selected group. The value for a file, -1, matches neither
// branch and nothing happens here.
void ProjectController::projectNodesDropped(int kind)
{
    if (kind == 0)
        OpenAllProjectFiles();
    else if (kind == 1)
        OpenAllGroupFiles();
}

} // namespace kest
