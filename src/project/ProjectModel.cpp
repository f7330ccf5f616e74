// The project tree, its file, and the rules of the commands that change it.
#include "project/ProjectModel.h"

#include "base/AtomicFile.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectMessages.h"
#include "project/ProjectNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kest {

using projectfile::bytesOf;
using projectfile::textOf;

// Keeps a project as a tree of root, groups and files, reads and writes it as bytes, and applies
// the commands that change it. A node holds its stored bytes for writing and a decoded caption for
// display, order and name checks. Commands that add, move or take out a single node use
// insertSorted() and takeChild(), which keep siblings in caption order and m_parent and m_row
// correct. m_genericGroup points into the tree without owning anything, so it must be cleared
// whenever its group goes. Successful changes set m_modified; building, loading, writing and
// closing clear it.
QString groupCaptionOf(QByteArrayView name) { return textOf(name); }

// The path is trimmed first, so neither the indent nor trailing blanks reach the caption: "
// C:\src\a.cpp " gives a.cpp.
QString fileCaptionOf(QByteArrayView path) { return textOf(projectfile::fileNameOf(projectfile::trimmed(path))); }

QByteArray ProjectNode::trimmedPath() const { return projectfile::trimmed(m_bytes).toByteArray(); }

QString ProjectNode::path() const { return textOf(projectfile::trimmed(m_bytes)); }

bool ProjectNode::existsOnDisk() const
{
    if (!isFile())
        return false;
    const QByteArray path = trimmedPath();
    // A zero byte would end the C string early, and stat() would then answer for a different,
    // shorter path.
    if (path.isEmpty() || path.contains('\0'))
        return false;
#ifdef Q_OS_UNIX
    // The path's own bytes: a path that is not valid text in this locale still names its file.
    struct stat info {};
    // A folder does not count as an existing file.
    return ::stat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
#else
    const QFileInfo info(textOf(path));
    return info.exists() && !info.isDir();
#endif
}

ProjectModel::ProjectModel(const QLocale& sortLocale)
    : m_order(sortLocale)
{
}

ProjectModel::~ProjectModel() = default;

std::unique_ptr<ProjectNode> ProjectModel::makeRoot() const
{
    // The caption is the file name without its folder, taken when the root is made; a later change
    // of m_projectFileName does not reach it.
    return std::unique_ptr<ProjectNode>(
        new ProjectNode(ProjectNodeLevel::Project, QFileInfo(m_projectFileName).fileName(), {}));
}

// Caption and bytes come separately, so a name that does not decode cleanly in this locale is
// still written back byte for byte.
std::unique_ptr<ProjectNode> ProjectModel::makeGroup(const QString& caption, QByteArray name)
{
    return std::unique_ptr<ProjectNode>(new ProjectNode(ProjectNodeLevel::Group, caption, std::move(name)));
}

// Only makes the node. The caller puts it into the tree and sets m_genericGroup.
std::unique_ptr<ProjectNode> ProjectModel::makeGenericGroup()
{
    return makeGroup(genericGroupName(), bytesOf(genericGroupName()));
}

std::unique_ptr<ProjectNode> ProjectModel::makeFile(QByteArray path)
{
    // The caption has to be taken before path is moved into the node.
    QString caption = fileCaptionOf(path);
    return std::unique_ptr<ProjectNode>(new ProjectNode(ProjectNodeLevel::File, std::move(caption), std::move(path)));
}

// Sets the parent and row of the children from index from onwards. Earlier rows are left alone, as
// inserting or erasing at from does not shift them.
void ProjectModel::adoptChildren(ProjectNode* parent, std::size_t from)
{
    auto& children = parent->m_children;
    for (std::size_t i = from; i < children.size(); ++i) {
        children[i]->m_parent = parent;
        children[i]->m_row = static_cast<int>(i);
    }
}

// The siblings must already be in m_order's order, or the binary search finds a wrong place. The
// returned pointer stays good when the vector grows, because only the unique_ptrs move and not the
// nodes.
ProjectNode* ProjectModel::insertSorted(ProjectNode* parent, std::unique_ptr<ProjectNode> node)
{
    auto& siblings = parent->m_children;
    // After the siblings of an equal caption: a node added later comes later.
    const auto place = std::upper_bound(siblings.begin(), siblings.end(), node->m_caption,
        [this](const QString& caption, const std::unique_ptr<ProjectNode>& sibling) {
            return m_order.less(caption, sibling->m_caption);
        });
    const auto index = static_cast<std::size_t>(place - siblings.begin());
    ProjectNode* inserted = node.get();
    siblings.insert(place, std::move(node));
    adoptChildren(parent, index);
    return inserted;
}

// Needs a node with a parent, so never the root, and relies on m_row being its true index. The
// caller owns the result; dropping it deletes the node and its children.
std::unique_ptr<ProjectNode> ProjectModel::takeChild(ProjectNode* node)
{
    ProjectNode* parent = node->m_parent;
    auto& siblings = parent->m_children;
    const auto index = static_cast<std::size_t>(node->m_row);
    std::unique_ptr<ProjectNode> taken = std::move(siblings[index]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(index));
    // The siblings behind the gap move up by one: taking row 1 of four turns rows 2 and 3 into 1
    // and 2.
    adoptChildren(parent, index);
    taken->m_parent = nullptr;
    // Clears m_genericGroup even when the node is about to be put back, so renameGroup() restores
    // it afterwards.
    forgetGenericGroupIfGone(taken.get());
    return taken;
}

void ProjectModel::forgetGenericGroupIfGone(const ProjectNode* removed)
{
    if (removed == m_genericGroup)
        m_genericGroup = nullptr;
}

// Follows the parents up to this model's root, so nodes of another model and nodes already taken
// out are refused. The node is read to do this, so the pointer must still refer to a living node.
bool ProjectModel::isNodeOfThisTree(const ProjectNode* node) const
{
    if (!node || !m_root)
        return false;
    switch (node->m_level) {
    case ProjectNodeLevel::Project:
        return node == m_root.get();
    case ProjectNodeLevel::Group:
        return node->m_parent == m_root.get();
    case ProjectNodeLevel::File:
        return node->m_parent && node->m_parent->m_parent == m_root.get();
    }
    return false;
}

void ProjectModel::BuildEmptyProject()
{
    m_root = makeRoot();
    // Recorded from the inserted node, so the pointer refers to the one the tree owns.
    m_genericGroup = insertSorted(m_root.get(), makeGenericGroup());
    m_modified = false;
}

ProjectLoadResult ProjectModel::LoadProject()
{
    // Only a plain file: a device or a pipe under a project's name would never end or never open.
    const QFileInfo info(m_projectFileName);
    QFile file(m_projectFileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {false, projectmessages::fileNotFound(m_projectFileName)};
    // All bytes are read and the error is checked before the tree is touched, so a failed load
    // leaves the current project as it was.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, projectmessages::fileNotFound(m_projectFileName)};
    loadProjectBytes(bytes);
    return {true, {}};
}

namespace {
// True for any line that contains the text in any ASCII case, file paths included. A mention is
// therefore no proof that a group of that name exists, and loadProjectBytes() handles that case
// separately.
bool mentionsGenericGroup(QByteArrayView line)
{
    static const QByteArray needle = QByteArrayLiteral("generic group*");
    const QByteArrayView text = projectfile::trimmed(line);
    if (text.size() < needle.size())
        return false;
    return text.toByteArray().toLower().contains(needle);
}
} // namespace

// Builds the new tree aside and swaps it in at the end. The old nodes are deleted then, so
// pointers to them must not be kept across a load.
void ProjectModel::loadProjectBytes(QByteArrayView bytes)
{
    const std::vector<QByteArrayView> lines = projectfile::splitLines(bytes);
    auto root = makeRoot();
    auto& groups = root->m_children;
    ProjectNode* generic = nullptr;
    m_genericGroup = nullptr;
    // A file with just \Main and its files gets an added generic group as well. m_genericGroup
    // records a group made during the load; one that the file names is found by its caption in
    // findGenericGroup().
    if (std::none_of(lines.begin(), lines.end(), mentionsGenericGroup)) {
        groups.push_back(makeGenericGroup());
        generic = m_genericGroup = groups.back().get();
    }

    ProjectNode* current = nullptr;
    std::vector<std::unique_ptr<ProjectNode>> beforeAnyGroup;
    for (const QByteArrayView line : lines) {
        const QByteArrayView text = projectfile::trimmed(line);
        if (text.isEmpty())
            continue;
        // The line \Main opens the group Main, and the files that follow go to it until the next
        // group line. A lone backslash gives an empty name, which groupLine() writes back as the
        // generic group.
        if (text.front() == projectfile::groupMark) {
            const QByteArrayView name = text.sliced(1);
            groups.push_back(makeGroup(groupCaptionOf(name), name.toByteArray()));
            current = groups.back().get();
            continue;
        }
        // The whole line is stored, not the trimmed text, so that fileLine() can write a line that
        // starts with a blank unchanged.
        auto file = makeFile(line.toByteArray());
        if (current)
            current->m_children.push_back(std::move(file));
        else if (generic)
            generic->m_children.push_back(std::move(file));
        else
            beforeAnyGroup.push_back(std::move(file));
    }

    // Files before the first group line belong to the generic group. When some line mentions it
    // no group was made for them: they go to the generic group the file names further down, or
    // to one made now when the mention was no group of that name.
    if (!beforeAnyGroup.empty()) {
        auto named = std::find_if(groups.begin(), groups.end(),
                                  [](const auto& group) { return isGenericGroupName(group->m_caption); });
        if (named == groups.end()) {
            groups.push_back(makeGenericGroup());
            m_genericGroup = groups.back().get();
            named = groups.end() - 1;
        }
        auto& files = (*named)->m_children;
        // They go in front of the group's own files because they came first in the file; the
        // stable sort keeps that order among equal captions.
        files.insert(files.begin(), std::make_move_iterator(beforeAnyGroup.begin()),
                     std::make_move_iterator(beforeAnyGroup.end()));
    }

    const auto caption = [](const std::unique_ptr<ProjectNode>& node) -> const QString& { return node->m_caption; };
    // Sorting comes before adoptChildren(), since the rows are the positions in the sorted vector.
    // The nodes themselves do not move in memory, so m_genericGroup stays good.
    m_order.sort(groups, caption);
    adoptChildren(root.get());
    for (auto& group : groups) {
        m_order.sort(group->m_children, caption);
        adoptChildren(group.get());
    }
    m_root = std::move(root);
    m_modified = false;
}

// Writes the groups and files in the tree's sorted order, which may differ from the file that was
// loaded. A group without files still gets its line; no open project gives empty bytes.
QByteArray ProjectModel::projectBytes() const
{
    QByteArray out;
    if (!m_root)
        return out;
    for (const auto& group : m_root->m_children) {
        out += projectfile::groupLine(group->m_bytes);
        out += projectfile::lineBreak;
        for (const auto& file : group->m_children) {
            out += projectfile::fileLine(file->m_bytes);
            out += projectfile::lineBreak;
        }
    }
    return out;
}

bool ProjectModel::WriteProject(const QString& path, QString* error)
{
    // After a failed write m_modified stays as it was, so unsaved changes are still known.
    if (!writeFileSafely(path, projectBytes(), error))
        return false;
    m_modified = false;
    return true;
}

void ProjectModel::closeProject()
{
    m_root.reset();
    // The group was deleted with the tree, so the pointer must not outlive it.
    m_genericGroup = nullptr;
    m_modified = false;
}

// Looks at the root, the groups and the files alike, so a new group cannot take the caption of a
// file such as main.cpp. The comparison is exact, including case.
bool ProjectModel::NodeCaptionExists(const QString& caption) const
{
    if (!m_root)
        return false;
    if (m_root->m_caption == caption)
        return true;
    for (const auto& group : m_root->m_children) {
        if (group->m_caption == caption)
            return true;
        for (const auto& file : group->m_children) {
            if (file->m_caption == caption)
                return true;
        }
    }
    return false;
}

// The converted bytes are a temporary that lives until the call returns, long enough for the view.
bool ProjectModel::FileInProject(const QString& path) const { return FileInProject(QByteArrayView(bytesOf(path))); }

// Only the stored side is trimmed, so path must come without indent or trailing blanks. Bytes are
// compared exactly: a.cpp and A.cpp are two files.
bool ProjectModel::FileInProject(QByteArrayView path) const
{
    if (!m_root)
        return false;
    for (const auto& group : m_root->m_children) {
        for (const auto& file : group->m_children) {
            if (projectfile::trimmed(file->m_bytes) == path)
                return true;
        }
    }
    return false;
}

// Goes by the caption and not by m_genericGroup, so it also finds a group read from a file or
// added under that name.
ProjectNode* ProjectModel::findGenericGroup() const
{
    if (!m_root)
        return nullptr;
    for (const auto& group : m_root->m_children) {
        if (isGenericGroupName(group->m_caption))
            return group.get();
    }
    return nullptr;
}

AddFileResult ProjectModel::AddFileToProject(const QString& path, const ProjectNode* selected)
{
    return AddFileToProject(bytesOf(path), selected);
}

AddFileResult ProjectModel::AddFileToProject(const QByteArray& path, const ProjectNode* selected)
{
    if (!m_root)
        return {AddFileResult::NoProject, nullptr, nullptr, projectmessages::noProjectOpen()};
    if (FileInProject(QByteArrayView(path)))
        return {AddFileResult::AlreadyInProject, nullptr, nullptr, projectmessages::fileAlreadyInProject(textOf(path))};
    // selected is const, so the group is fetched again from the root through its row. With no
    // selection, or with a file or the root selected, the generic group is used; without one the
    // result is NoGroup and nothing changes.
    ProjectNode* group = selected && selected->isGroup() && isNodeOfThisTree(selected)
        ? m_root->child(selected->m_row)
        : findGenericGroup();
    if (!group)
        return {AddFileResult::NoGroup, nullptr, nullptr, projectmessages::noGroupForFile(textOf(path))};
    ProjectNode* file = insertSorted(group, makeFile(path));
    m_modified = true;
    return {AddFileResult::Added, file, group, {}};
}

// Does not check for an equal caption; newGroup() does that before it calls this.
GroupResult ProjectModel::AddGroup(const QString& name)
{
    if (!m_root)
        return {GroupResult::NoProject, nullptr, projectmessages::noProjectOpen()};
    ProjectNode* group = insertSorted(m_root.get(), makeGroup(name, bytesOf(name)));
    m_modified = true;
    return {GroupResult::Done, group, {}};
}

GroupResult ProjectModel::newGroup(const QString& name)
{
    if (name.isEmpty())
        return {GroupResult::Unchanged, nullptr, {}};
    if (NodeCaptionExists(name))
        return {GroupResult::NameExists, nullptr, projectmessages::groupNameExists(name)};
    return AddGroup(name);
}

GroupResult ProjectModel::renameGroup(ProjectNode* group, const QString& newName)
{
    if (!group || !group->isGroup() || !isNodeOfThisTree(group))
        return {GroupResult::NotAGroup, nullptr, {}};
    if (newName.isEmpty())
        return {GroupResult::Unchanged, group, {}};
    if (NodeCaptionExists(newName))
        return {GroupResult::NameExists, group, projectmessages::groupNameExists(newName)};
    // Must be read before takeChild(), which clears m_genericGroup.
    const bool wasGeneric = group == m_genericGroup;
    // The new caption can change the group's place, so the node is taken out and inserted again.
    // It is the same object throughout: its files stay with it and the caller's pointer remains
    // good.
    std::unique_ptr<ProjectNode> node = takeChild(group);
    node->m_caption = newName;
    node->m_bytes = bytesOf(newName);
    insertSorted(m_root.get(), std::move(node));
    if (wasGeneric)
        m_genericGroup = group;
    m_modified = true;
    return {GroupResult::Done, group, {}};
}

bool ProjectModel::removeGroup(ProjectNode* group)
{
    if (!group || !group->isGroup() || !isNodeOfThisTree(group))
        return false;
    // The returned owner is dropped at once, which deletes the group and its files; the caller's
    // pointers to them are dead afterwards.
    takeChild(group);
    m_modified = true;
    return true;
}

bool ProjectModel::removeAllGroups()
{
    if (!m_root || m_root->m_children.empty())
        return false;
    m_root->m_children.clear();
    // The generic group was among those just deleted.
    m_genericGroup = nullptr;
    m_modified = true;
    return true;
}

bool ProjectModel::removeFile(ProjectNode* file)
{
    if (!file || !file->isFile() || !isNodeOfThisTree(file))
        return false;
    takeChild(file);
    m_modified = true;
    return true;
}

bool ProjectModel::removeFilesOfGroup(ProjectNode* group)
{
    if (!group || !group->isGroup() || !isNodeOfThisTree(group))
        return false;
    // Deletes the files but keeps the group, so m_genericGroup needs no change.
    group->m_children.clear();
    m_modified = true;
    return true;
}

bool ProjectModel::removeAllFiles()
{
    // False only when there is no project or no group; groups that are already empty still count
    // as a change.
    if (!m_root || m_root->m_children.empty())
        return false;
    for (auto& group : m_root->m_children)
        group->m_children.clear();
    m_modified = true;
    return true;
}

bool ProjectModel::moveFile(ProjectNode* file, ProjectNode* target)
{
    if (!file || !file->isFile() || !isNodeOfThisTree(file) || !target || !target->isGroup()
        || !isNodeOfThisTree(target) || file->m_parent == target)
        return false;
    // The file is taken out before insertSorted() starts. Its group and the target differ, as
    // checked above, so the erased row cannot disturb the search for the new place.
    insertSorted(target, takeChild(file));
    // The move changes what the file holds, so it counts as a change like any other.
    m_modified = true;
    return true;
}

// Lists the files group by group in the tree's order. The tree keeps ownership, so the pointers
// are good only until a node is removed or the project is replaced.
std::vector<ProjectNode*> ProjectModel::files() const
{
    std::vector<ProjectNode*> all;
    if (!m_root)
        return all;
    for (const auto& group : m_root->m_children) {
        for (const auto& file : group->m_children)
            all.push_back(file.get());
    }
    return all;
}

std::vector<ProjectNode*> ProjectModel::filesOfGroup(const ProjectNode* group) const
{
    std::vector<ProjectNode*> files;
    // A null or foreign group gives the same empty list as a group without files.
    if (!group || !group->isGroup() || !isNodeOfThisTree(group))
        return files;
    for (const auto& file : group->m_children)
        files.push_back(file.get());
    return files;
}

} // namespace kest
