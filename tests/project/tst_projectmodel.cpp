// The rules of the project commands on the model: groups, adding, removing and moving files.
#include "project/ProjectMessages.h"
#include "project/ProjectModel.h"

#include <QtTest>

using namespace kest;

namespace {

// A project "p.kps": the generic group with load.r, Models with fit.r and plot.r, Tools empty.
class Project {
public:
    // The project is loaded from bytes under a made-up name, so no test here touches the disk.
    // Loading leaves the model unmodified, which the tests rely on when they check the flag. The
    // root's caption is p.kps, the last part of the name.
    Project()
        : model(QLocale(QLocale::English, QLocale::UnitedStates))
    {
        model.setProjectFileName(QStringLiteral("/work/p.kps"));
        model.loadProjectBytes("\\Generic group*\r\n  /work/load.r\r\n\\Models\r\n  /work/fit.r\r\n"
                               "  /work/plot.r\r\n\\Tools\r\n");
    }

    // The first group with exactly this caption, or null. The node belongs to the model and must
    // not be used after a command has removed it.
    ProjectNode* group(const QString& caption) const
    {
        for (int g = 0; g < model.root()->childCount(); ++g) {
            if (model.root()->child(g)->caption() == caption)
                return model.root()->child(g);
        }
        return nullptr;
    }

    // Looks through the files of all groups by caption, the bare file name and not the path, and
    // returns null if there is none.
    ProjectNode* file(const QString& caption) const
    {
        for (ProjectNode* node : model.files()) {
            if (node->caption() == caption)
                return node;
        }
        return nullptr;
    }

    QStringList groups() const
    {
        QStringList captions;
        for (int g = 0; g < model.root()->childCount(); ++g)
            captions << model.root()->child(g)->caption();
        return captions;
    }

    // Captions in the order of the tree, so comparing the list also checks the sorting.
    QStringList filesOf(const QString& caption) const
    {
        QStringList captions;
        for (const ProjectNode* node : model.filesOfGroup(group(caption)))
            captions << node->caption();
        return captions;
    }

    // Mutable so that the const lookups above can hand out nodes that the commands may change.
    mutable ProjectModel model;
};

} // namespace

// Each test, and each row of a table, works on a fresh Project. A refused command must leave
// ProjectModified() false and a successful one must set it. The flag stays set after the first
// change, so within a test the refusals come before the first command that succeeds.
class TestProjectModel : public QObject {
    Q_OBJECT
private slots:
    void newGroupRefusesAnyCaption_data();
    void newGroupRefusesAnyCaption();
    void newGroupIsSortedAndMarksModified();
    void renameGroup();
    void addFileGoesToTheSelectedGroupOrTheGenericGroup_data();
    void addFileGoesToTheSelectedGroupOrTheGenericGroup();
    void addFileRefusesAPathAlreadyInTheProject_data();
    void addFileRefusesAPathAlreadyInTheProject();
    void addFileWithoutGenericGroupAsksFirst();
    void withoutProjectNothingIsAdded();
    void removeCommands();
    void moveFileToAnotherGroup();
};

// A new name is compared with the captions of all nodes, so a file or the project itself can block
// it too. The comparison is exact in letter case and looks at captions alone: "fit.r" is refused,
// "/work/fit.r" is not.
void TestProjectModel::newGroupRefusesAnyCaption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a group") << QStringLiteral("Models") << true;
    QTest::newRow("the generic group") << QStringLiteral("Generic group*") << true;
    QTest::newRow("a file") << QStringLiteral("fit.r") << true;
    QTest::newRow("the project") << QStringLiteral("p.kps") << true;
    QTest::newRow("other letter case") << QStringLiteral("models") << false;
    QTest::newRow("a file's path") << QStringLiteral("/work/fit.r") << false;
}

void TestProjectModel::newGroupRefusesAnyCaption()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    Project p;
    // Compared after the refusal to show that no group was added or moved.
    const QStringList before = p.groups();
    const GroupResult result = p.model.newGroup(name);
    if (refused) {
        QCOMPARE(result.outcome, GroupResult::NameExists);
        QCOMPARE(result.message, name + QStringLiteral("\r\rA group with this name already exists in this project!"));
        QCOMPARE(p.groups(), before);
        QVERIFY(!p.model.ProjectModified());
    } else {
        QCOMPARE(result.outcome, GroupResult::Done);
        QCOMPARE(result.group->caption(), name);
        QVERIFY(p.model.ProjectModified());
    }
}

void TestProjectModel::newGroupIsSortedAndMarksModified()
{
    Project p;
    // An empty name is no error and no change: the outcome is Unchanged and the flag stays clear.
    QCOMPARE(p.model.newGroup(QString()).outcome, GroupResult::Unchanged);
    QVERIFY(!p.model.ProjectModified());

    const GroupResult result = p.model.newGroup(QStringLiteral("Data"));
    QCOMPARE(result.outcome, GroupResult::Done);
    QCOMPARE(p.groups(), QStringList({"Data", "Generic group*", "Models", "Tools"}));
    // Rows count from 0 and follow the sorted order, so putting Data first moves Tools from row 2
    // to row 3.
    QCOMPARE(result.group->row(), 0);
    QCOMPARE(p.group(QStringLiteral("Tools"))->row(), 3);
    QVERIFY(p.model.ProjectModified());
}

void TestProjectModel::renameGroup()
{
    Project p;
    ProjectNode* models = p.group(QStringLiteral("Models"));
    QCOMPARE(p.model.renameGroup(models, QString()).outcome, GroupResult::Unchanged);
    QCOMPARE(p.model.renameGroup(models, QStringLiteral("Tools")).outcome, GroupResult::NameExists);
    // A group's own present name is refused as well, since the search for an equal caption
    // includes the group being renamed.
    QCOMPARE(p.model.renameGroup(models, QStringLiteral("Models")).outcome, GroupResult::NameExists);
    // A file node is turned down for its kind, although the name X is free.
    QCOMPARE(p.model.renameGroup(p.file(QStringLiteral("fit.r")), QStringLiteral("X")).outcome, GroupResult::NotAGroup);
    QVERIFY(!p.model.ProjectModified());

    QCOMPARE(p.model.renameGroup(models, QStringLiteral("Analysis")).outcome, GroupResult::Done);
    // Renaming sorts again: Analysis moves from behind the generic group to the front and takes
    // its two files along.
    QCOMPARE(p.groups(), QStringList({"Analysis", "Generic group*", "Tools"}));
    QCOMPARE(p.filesOf(QStringLiteral("Analysis")), QStringList({"fit.r", "plot.r"}));
    QVERIFY(p.model.ProjectModified());
    QCOMPARE(p.model.projectBytes(),
             QByteArray("\\Analysis\r\n  /work/fit.r\r\n  /work/plot.r\r\n\\Generic group*\r\n  /work/load.r\r\n\\Tools\r\n"));

    // The generic group may be renamed like any other; files then have nowhere to go by default.
    QCOMPARE(p.model.renameGroup(p.group(QStringLiteral("Generic group*")), QStringLiteral("Misc")).outcome,
             GroupResult::Done);
    // The generic group is found by its caption at the time of the call, so after the renaming
    // none is left to take the file.
    QCOMPARE(p.model.AddFileToProject(QStringLiteral("/work/new.r"), nullptr).outcome, AddFileResult::NoGroup);
}

void TestProjectModel::addFileGoesToTheSelectedGroupOrTheGenericGroup_data()
{
    QTest::addColumn<QString>("selected"); // "group:NAME", "file:NAME", "root" or empty
    QTest::addColumn<QString>("group");
    QTest::newRow("a group selected") << QStringLiteral("group:Tools") << QStringLiteral("Tools");
    // fit.r is in Models, yet the new file doesn't go there: only a selected group decides the
    // target, and anything else falls back to the generic group.
    QTest::newRow("a file selected") << QStringLiteral("file:fit.r") << QStringLiteral("Generic group*");
    QTest::newRow("the project selected") << QStringLiteral("root") << QStringLiteral("Generic group*");
    QTest::newRow("nothing selected") << QString() << QStringLiteral("Generic group*");
}

void TestProjectModel::addFileGoesToTheSelectedGroupOrTheGenericGroup()
{
    QFETCH(QString, selected);
    QFETCH(QString, group);
    Project p;
    const ProjectNode* node = nullptr;
    if (selected.startsWith(QLatin1String("group:")))
        node = p.group(selected.mid(6));
    else if (selected.startsWith(QLatin1String("file:")))
        node = p.file(selected.mid(5));
    else if (selected == QLatin1String("root"))
        node = p.model.root();

    // The name aaa.r sorts before the files of both target groups, so row 0 is right in each case.
    const AddFileResult result = p.model.AddFileToProject(QStringLiteral("/work/sub/aaa.r"), node);
    QCOMPARE(result.outcome, AddFileResult::Added);
    QCOMPARE(result.group->caption(), group);
    QCOMPARE(result.file->caption(), QStringLiteral("aaa.r"));
    // Kept as given, without blanks; the two in front of a path are added on writing.
    QCOMPARE(result.file->bytes(), QByteArray("/work/sub/aaa.r"));
    QCOMPARE(result.file->row(), 0);
    QCOMPARE(p.filesOf(group).first(), QStringLiteral("aaa.r"));
    QVERIFY(p.model.ProjectModified());
    QVERIFY(p.model.FileInProject(QStringLiteral("/work/sub/aaa.r")));
}

void TestProjectModel::addFileRefusesAPathAlreadyInTheProject_data()
{
    // Whole paths are compared, exact in letter case and without the blanks around them: the
    // project's text has "  /work/fit.r", and the path without blanks is still found.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a path read from the file") << QStringLiteral("/work/fit.r") << true;
    QTest::newRow("in other letter case") << QStringLiteral("/work/FIT.r") << false;
    QTest::newRow("the same name in another folder") << QStringLiteral("/other/fit.r") << false;
}

void TestProjectModel::addFileRefusesAPathAlreadyInTheProject()
{
    QFETCH(QString, path);
    QFETCH(bool, refused);
    Project p;
    const AddFileResult first = p.model.AddFileToProject(path, p.group(QStringLiteral("Tools")));
    QCOMPARE(first.outcome, refused ? AddFileResult::AlreadyInProject : AddFileResult::Added);
    // Refused in each row, whether the path came with the project or was added just before. Trying
    // another group shows that a path may be added only once per project, not once per group.
    const AddFileResult second = p.model.AddFileToProject(path, p.group(QStringLiteral("Models")));
    QCOMPARE(second.outcome, AddFileResult::AlreadyInProject);
    QCOMPARE(second.message, path + QStringLiteral("\r\rThe file above already exists in the active project!"));
    // The project starts with three files. A path that was new makes it four, and the second
    // attempt adds none.
    QCOMPARE(int(p.model.files().size()), refused ? 3 : 4);
}

void TestProjectModel::addFileWithoutGenericGroupAsksFirst()
{
    Project p;
    // Removing all groups takes the generic group as well, and nothing puts it back by itself.
    QVERIFY(p.model.removeAllGroups());
    QVERIFY(p.model.root()->childCount() == 0);
    QCOMPARE(p.model.genericGroupNode(), nullptr);

    const QString path = QStringLiteral("/work/again.r");
    AddFileResult result = p.model.AddFileToProject(path, nullptr);
    QCOMPARE(result.outcome, AddFileResult::NoGroup);
    // The model doesn't ask anything; it returns the question as the message, with carriage
    // returns as line breaks, and leaves the tree alone until the caller acts on the answer.
    QCOMPARE(result.message, path + QStringLiteral("\r\rNo group was selected to this task!\r"
                                                   "So, is not possible to add the file above because not exists a "
                                                   "Generic group*.\rWould you like to do this now?"));
    QVERIFY(!p.model.FileInProject(path));

    // The answer Yes: the generic group is made, and the file added again.
    QCOMPARE(p.model.AddGroup(QStringLiteral("Generic group*")).outcome, GroupResult::Done);
    result = p.model.AddFileToProject(path, nullptr);
    QCOMPARE(result.outcome, AddFileResult::Added);
    QCOMPARE(p.model.projectBytes(), QByteArray("\\Generic group*\r\n  /work/again.r\r\n"));
}

void TestProjectModel::withoutProjectNothingIsAdded()
{
    // A model that has neither loaded nor built a project has no root, so the commands must answer
    // without touching a tree.
    ProjectModel model;
    QVERIFY(!model.isOpen());
    QCOMPARE(model.AddGroup(QStringLiteral("G")).message, QStringLiteral("It is necessary first open or create a project!"));
    QCOMPARE(model.AddFileToProject(QStringLiteral("/a.r"), nullptr).outcome, AddFileResult::NoProject);
    // With no project, not even the empty caption is found.
    QVERIFY(!model.NodeCaptionExists(QString()));
    QVERIFY(!model.ProjectModified());

    Project p;
    p.model.AddGroup(QStringLiteral("G"));
    // Closing drops the tree and the unsaved change along with its flag, but the file name stays
    // set.
    p.model.closeProject();
    QVERIFY(!p.model.isOpen());
    QVERIFY(!p.model.ProjectModified());
    QCOMPARE(p.model.projectFileName(), QStringLiteral("/work/p.kps"));
    QVERIFY(p.model.files().empty());
}

void TestProjectModel::removeCommands()
{
    {
        Project p;
        // Each command gets a node of the wrong kind: a group for removeFile(), a file for
        // removeFilesOfGroup(), the project for removeGroup(). They return false and change
        // nothing.
        QVERIFY(!p.model.removeFile(p.group(QStringLiteral("Models"))));
        QVERIFY(!p.model.removeFilesOfGroup(p.file(QStringLiteral("fit.r"))));
        QVERIFY(!p.model.removeGroup(p.model.root()));
        QVERIFY(!p.model.ProjectModified());

        QVERIFY(p.model.removeFile(p.file(QStringLiteral("fit.r"))));
        QCOMPARE(p.filesOf(QStringLiteral("Models")), QStringList({"plot.r"}));
        // The rows close up after a removal: plot.r moves from row 1 to row 0.
        QCOMPARE(p.file(QStringLiteral("plot.r"))->row(), 0);
        QVERIFY(p.model.ProjectModified());
    }
    {
        Project p;
        QVERIFY(p.model.removeFilesOfGroup(p.group(QStringLiteral("Models"))));
        QCOMPARE(p.groups(), QStringList({"Generic group*", "Models", "Tools"}));
        // Only load.r in the generic group is left; Models stays as an empty group.
        QCOMPARE(int(p.model.files().size()), 1);
        QVERIFY(p.model.ProjectModified());
    }
    {
        Project p;
        // The generic group can be removed like any other, and the next file without a selected
        // group finds no place to go.
        QVERIFY(p.model.removeGroup(p.group(QStringLiteral("Generic group*"))));
        QCOMPARE(p.groups(), QStringList({"Models", "Tools"}));
        QCOMPARE(p.model.AddFileToProject(QStringLiteral("/work/x.r"), nullptr).outcome, AddFileResult::NoGroup);
        QVERIFY(p.model.ProjectModified());
    }
    {
        Project p;
        QVERIFY(p.model.removeAllFiles());
        QCOMPARE(p.groups(), QStringList({"Generic group*", "Models", "Tools"}));
        QVERIFY(p.model.files().empty());
        QVERIFY(p.model.ProjectModified());
        // Groups without files are still written, so they aren't lost when the project is saved.
        QCOMPARE(p.model.projectBytes(), QByteArray("\\Generic group*\r\n\\Models\r\n\\Tools\r\n"));
    }
    {
        Project p;
        QVERIFY(p.model.removeAllGroups());
        QVERIFY(p.model.ProjectModified());
        // Writing adds no generic group of its own: a tree without groups gives no bytes at all.
        QCOMPARE(p.model.projectBytes(), QByteArray());
        // Cleared by hand so that the checks below can show that removing from an empty tree
        // returns false and doesn't mark the project as modified.
        p.model.setProjectModified(false);
        QVERIFY(!p.model.removeAllGroups());
        QVERIFY(!p.model.removeAllFiles());
        QVERIFY(!p.model.ProjectModified());
    }
}

void TestProjectModel::moveFileToAnotherGroup()
{
    Project p;
    ProjectNode* load = p.file(QStringLiteral("load.r"));
    // The refusals in turn: the target is a file, the target is the group the file is already in,
    // and the node to move is itself a group.
    QVERIFY(!p.model.moveFile(load, p.file(QStringLiteral("fit.r"))));
    QVERIFY(!p.model.moveFile(load, p.group(QStringLiteral("Generic group*"))));
    QVERIFY(!p.model.moveFile(p.group(QStringLiteral("Tools")), p.group(QStringLiteral("Models"))));
    QVERIFY(!p.model.ProjectModified());

    QVERIFY(p.model.moveFile(load, p.group(QStringLiteral("Models"))));
    // The node itself changes its parent, so the pointer taken before the move stays valid.
    QCOMPARE(load->parent(), p.group(QStringLiteral("Models")));
    // load.r is sorted in between the files already there, not appended.
    QCOMPARE(p.filesOf(QStringLiteral("Models")), QStringList({"fit.r", "load.r", "plot.r"}));
    QVERIFY(p.filesOf(QStringLiteral("Generic group*")).isEmpty());
    QVERIFY(p.model.ProjectModified());
    QCOMPARE(p.model.projectBytes(),
             QByteArray("\\Generic group*\r\n\\Models\r\n  /work/fit.r\r\n  /work/load.r\r\n  /work/plot.r\r\n\\Tools\r\n"));
}

QTEST_APPLESS_MAIN(TestProjectModel)
#include "tst_projectmodel.moc"
