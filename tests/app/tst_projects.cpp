// The project in the main window: its life cycle, the commands' enabling, the group dialogs,
// opening and closing the project's files, the tree's pictures, drags from the tree and moves
// within it.
#include "app/ProjectController.h"
#include "app/SettingsStore.h"
#include "app/ToolPanel.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "editor/ufrmEditor.h"
#include "project/ProjectMessages.h"
#include "project/ProjectTreeModel.h"
#include "project/ProjectTreeView.h"
#include "project/ufrmGroupRename.h"
#include "project/ufrmNewGroup.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kest;
namespace msg = kest::projectmessages;

namespace {
// Answers message boxes from a queue (Cancel when it is empty) and records what they said.
struct Answers {
    QList<QMessageBox::StandardButton> queue;
    QStringList seen;
    // The responder holds a pointer to this object, so it must stay in scope while message boxes
    // may come. Each test makes it before the window. The destructor unsets the responder when the
    // test returns, which is before cleanup() deletes the window.
    Answers()
    {
        setMessageResponder([this](const MessageRequest& r) {
            // The text is recorded before an answer is picked, so a box that no test expected
            // still shows up in seen.
            seen << r.text;
            return queue.isEmpty() ? QMessageBox::Cancel : queue.takeFirst();
        });
    }
    ~Answers() { setMessageResponder(nullptr); }
};

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing the
// result with non-empty bytes therefore also proves that the file is there.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the content of an existing file. The folder must exist already, since opening the file
// does not create it; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The commands enabled only while a project is open.
const QStringList projectCommands = {
    "actProjectSave", "actProjectSaveAs", "actProjectClose", "actProjectDeleteCurrent", "actGrouptNew",
    "actGroupRename", "actGroupDeleteCurrent", "actGroupDeleteAll", "actGroupExpandAll", "actGroupCollapseAll",
    "actFilesOpenAll", "actFilesOpenAllOfGroup", "actFilesCloseAll", "actFilesCloseAllOfGroup", "actFilesAdd",
    "actFilesAddCurrent", "actFilesRemove", "actFilesRemoveAllOfGroup", "actFilesRemoveAllOfProject",
};

// Fills the next modal group dialog and presses OK (or Cancel), from inside its own loop.
void answerNextGroupDialog(const QString& name, bool ok = true, QString* oldNameShown = nullptr)
{
    // A zero timer fires only when an event loop runs, here the one the dialog starts inside
    // trigger(). So this must be called before the command is triggered. The lambda copies its
    // arguments, but oldNameShown stays a plain pointer and its string must live until the dialog
    // is answered.
    QTimer::singleShot(0, qApp, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        QLineEdit* edit = nullptr;
        if (auto* add = qobject_cast<TfrmNewGroup*>(modal)) {
            edit = add->nameEdit();
        } else if (auto* rename = qobject_cast<TfrmGroupRename*>(modal)) {
            edit = rename->newNameEdit();
            // The old name is reported only when its field is read-only. Otherwise the text
            // "(editable)" comes back, and the caller's comparison with the real name fails.
            if (oldNameShown)
                *oldNameShown = rename->oldNameEdit()->isReadOnly() ? rename->oldNameEdit()->text() : "(editable)";
        }
        if (!edit) {
            qWarning("no group dialog came");
            // An unexpected modal window has to be closed here, because the test would otherwise
            // stay blocked in that window's loop.
            if (modal)
                modal->close();
            return;
        }
        // An empty name types nothing, so the field keeps whatever the dialog put there.
        QTest::keyClicks(edit, name);
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
}
} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test function and each of
// its data rows. A test calls makeWindow() itself, mostly opens a project through openProject(),
// triggers commands by name, and then checks the model, the tree, the files on disk and the
// messages recorded by Answers.
class TestProjects : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newProjectLifeCycle();
    void openReadsTheFileAndFailureKeepsTheProject();
    void saveAsAppendsTheTypesExtensionAndReloads();
    void failedSaveKeepsTheProjectModified();
    void deleteCurrentProject();
    void closingTheMainWindowAsksAboutTheProject();
    void groupDialogs_data();
    void groupDialogs();
    void renameGroup();
    void addingFiles();
    void openAllWithMissingFiles_data();
    void openAllWithMissingFiles();
    void closeAllAsksEachModifiedDocument();
    void openPictureFollowsTheActiveDocument();
    void missingFilesAreGreyed();
    void doubleClickOpensOrWarns();
    void dropFromTheTree_data();
    void dropFromTheTree();
    void moveFileByDropOntoAGroup();

private:
    // Creates the window in m_main, which cleanup() deletes. Call it once per test, before
    // projects(), node(), openProject() or openDocuments(), since all of these use m_main
    // unchecked.
    TfrmKestMain* makeWindow();
    QString file(const QString& name, const QByteArray& bytes = "x <- 1\n");
    // Writes a project file and opens it through the Open command.
    void openProject(const QString& name, const QByteArray& lines);
    ProjectController& projects() const { return *m_main->projects(); }
    // Finds the root, a group or a file by its caption; null when no project is open or nothing
    // matches.
    ProjectNode* node(const QString& caption) const;
    QStringList openDocuments() const;

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_work;
    // The window is built on a reference to this store, so cleanup() deletes the window before the
    // next init() replaces the store.
    std::unique_ptr<SettingsStore> m_store;
    // One object serves the windows of all the tests, unlike the store and the folders, which are
    // made anew.
    TdmSyn m_syn;
    TfrmKestMain* m_main = nullptr;
    // Each file dialog the controller asked for, with the path it proposed.
    QList<std::pair<ProjectDialog, QString>> m_dialogsAsked;
    // Answers for the file dialogs, taken from the front. When the list is empty the dialog gets a
    // default-constructed answer.
    QList<ProjectDialogAnswer> m_dialogAnswers;
};

void TestProjects::initTestCase()
{
    setInstallFolderForTesting(KEST_BUILD_DIR);
}

void TestProjects::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    // The settings live in a new temporary folder each time, so recent projects and options of one
    // test do not reach the next.
    m_store = std::make_unique<SettingsStore>(m_config->filePath("Kest"));
    m_dialogsAsked.clear();
    m_dialogAnswers.clear();
}

void TestProjects::cleanup()
{
    if (m_main) {
        // Some tests leave documents marked as modified, and the Answers object is already gone
        // here. The close is therefore granted to each document before the window is deleted.
        for (TfrmEditor* doc : m_main->documents())
            doc->grantClose();
        delete m_main;
        m_main = nullptr;
    }
}

TfrmKestMain* TestProjects::makeWindow()
{
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    // The window must really be shown: isVisible() on the tool panel or the tree is false as long
    // as a parent is hidden.
    m_main->show();
    // The hook belongs to this window's controller, so it is set for each new window. It takes the
    // place of the file dialogs, noting what was asked and handing out the next queued answer.
    projects().setDialogHook([this](ProjectDialog which, const QString&, const QString& proposed) {
        m_dialogsAsked << std::pair(which, proposed);
        return m_dialogAnswers.isEmpty() ? ProjectDialogAnswer{} : m_dialogAnswers.takeFirst();
    });
    return m_main;
}

// Writes a file into the work folder and returns its full path. The result of the write is not
// checked, so a name in a missing subfolder gives a path to nothing.
QString TestProjects::file(const QString& name, const QByteArray& bytes)
{
    const QString path = m_work->filePath(name);
    writeFile(path, bytes);
    return path;
}

void TestProjects::openProject(const QString& name, const QByteArray& lines)
{
    const QString path = file(name, lines);
    // The answer goes to the end of the queue, so an earlier answer left unused would be taken by
    // this Open instead.
    m_dialogAnswers << ProjectDialogAnswer{{path}, 0};
    m_main->action("actProjectOpen")->trigger();
}

// Looks at the root, then at each group followed by its own files, and returns the first match.
// With groups A (m.r) and B (a.r) the order is root, A, m.r, B, a.r. A file's caption is its name
// without the folder, so "/x/b.r" is found as "b.r".
ProjectNode* TestProjects::node(const QString& caption) const
{
    ProjectNode* root = projects().model().root();
    if (!root)
        return nullptr;
    if (root->caption() == caption)
        return root;
    for (int g = 0; g < root->childCount(); ++g) {
        ProjectNode* group = root->child(g);
        if (group->caption() == caption)
            return group;
        for (int f = 0; f < group->childCount(); ++f)
            if (group->child(f)->caption() == caption)
                return group->child(f);
    }
    return nullptr;
}

// Gives the file names without folders, in the order the window keeps its documents. The tests
// compare this order too.
QStringList TestProjects::openDocuments() const
{
    QStringList names;
    for (const TfrmEditor* doc : m_main->documents())
        names << QFileInfo(doc->DocumentName).fileName();
    return names;
}

// One long sequence in which each stage starts from the state the one before left: new, changed,
// closed unsaved, refused overwrite, then reopened from the recent list.
void TestProjects::newProjectLifeCycle()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    // The panel is hidden first, so that finding it visible later proves that New brought it up.
    main->action("actToolsVisible")->setChecked(false);
    for (const QString& name : projectCommands)
        QVERIFY2(!main->action(name)->isEnabled(), qPrintable(name));
    QVERIFY(main->action("actProjectNew")->isEnabled());
    QVERIFY(main->action("actProjectOpen")->isEnabled());

    // A name typed without extension gets ".kps"; the new file holds the generic group alone.
    m_dialogAnswers << ProjectDialogAnswer{{m_work->filePath("proj")}, 0};
    main->action("actProjectNew")->trigger();
    const QString path = m_work->filePath("proj.kps");
    // In the file a group is a line made of a backslash and its caption, and lines end in CR LF.
    QCOMPARE(readFile(path), QByteArray("\\Generic group*\r\n"));
    QCOMPARE(projects().model().projectFileName(), path);
    QCOMPARE(projects().recentProjects().path(0), path);
    for (const QString& name : projectCommands)
        QVERIFY2(main->action(name)->isEnabled(), qPrintable(name));
    QVERIFY(main->toolPanel()->isVisible());
    QCOMPARE(main->toolPanel()->pages()->currentWidget(), main->toolPanel()->projectPage());
    QVERIFY(projects().tree()->isExpanded(projects().treeModel().indexOf(node("Generic group*"))));

    // The current document goes to the generic group; Close asks about the change.
    main->OpenFileAtLine(file("a.r"), 0);
    main->action("actFilesAddCurrent")->trigger();
    QVERIFY(node("a.r"));
    QVERIFY(projects().model().ProjectModified());
    answers.queue = {QMessageBox::No};
    main->action("actProjectClose")->trigger();
    QCOMPARE(answers.seen, QStringList{msg::projectChanged(path)});
    QVERIFY(!projects().model().isOpen());
    QCOMPARE(projects().treeModel().rowCount(), 0);
    QCOMPARE(main->documents().size(), 0); // Close closes the project's documents
    // The model keeps the file name after closing, so only isOpen() tells whether there is a
    // project.
    QCOMPARE(projects().model().projectFileName(), path);
    for (const QString& name : projectCommands)
        QVERIFY2(!main->action(name)->isEnabled(), qPrintable(name));
    QCOMPARE(readFile(path), QByteArray("\\Generic group*\r\n")); // not saved: answered No

    // New over an existing file asks first; Cancel leaves everything as it was.
    answers.seen.clear();
    m_dialogAnswers << ProjectDialogAnswer{{path}, 0};
    // Nothing is queued at this point, so the overwrite question gets Cancel. The path already
    // ends in ".kps" and is used as it stands.
    main->action("actProjectNew")->trigger();
    QCOMPARE(answers.seen, QStringList{msg::overwriteFile(path)});
    QVERIFY(!projects().model().isOpen());

    // The recent list reopens it; a recent project that is gone is reported and dropped.
    QMenu* recent = projects().recentMenu();
    // Creating the project gave one entry, and the refused New added no second one.
    QCOMPARE(recent->actions().size(), 1);
    recent->actions().constFirst()->trigger();
    QVERIFY(projects().model().isOpen());
    QVERIFY(main->action("actProjectSave")->isEnabled());
    const QString gone = file("gone.kps", "\\G\r\n");
    // The file is removed only after it was put on the list. It lands in front of "proj.kps",
    // which is why the first action of the menu is the one that fails below.
    projects().AddRecentProject(gone);
    QFile::remove(gone);
    answers.seen.clear();
    recent->actions().constFirst()->trigger();
    QCOMPARE(answers.seen, QStringList{gone + "\r\rFile does not exist.\rRemoving it from MRU!"});
    // The box was answered Cancel, as the queue is empty, yet the entry is dropped: the message
    // only informs.
    QCOMPARE(projects().recentProjects().entries(), QStringList{path});
}

void TestProjects::openReadsTheFileAndFailureKeepsTheProject()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    main->action("actToolsVisible")->setChecked(false);
    // The groups are written as B, A while child(0) below is A, so reading sorts them. That
    // sorting does not mark the project as modified.
    openProject("p.kps", "\\B\r\n  /x/b.r\n\\A\r\n");
    QVERIFY(main->toolPanel()->isVisible());
    QCOMPARE(main->toolPanel()->pages()->currentIndex(), 1);
    ProjectNode* root = projects().model().root();
    QCOMPARE(root->caption(), QString("p.kps"));
    QCOMPARE(root->child(0)->caption(), QString("A"));
    QVERIFY(projects().tree()->isExpanded(projects().treeModel().indexOf(root)));
    QVERIFY(!projects().model().ProjectModified());

    // A file that cannot be read: the message, and the project open before stays under its name.
    const QString missing = m_work->filePath("missing.kps");
    // No such file was ever written. The failed Open must leave the model's name alone and must
    // not enter the path in the recent list.
    m_dialogAnswers << ProjectDialogAnswer{{missing}, 0};
    main->action("actProjectOpen")->trigger();
    QCOMPARE(answers.seen, QStringList{msg::fileNotFound(missing)});
    QCOMPARE(projects().model().root()->caption(), QString("p.kps"));
    QCOMPARE(projects().model().projectFileName(), m_work->filePath("p.kps"));
    QVERIFY(main->action("actProjectSave")->isEnabled());
    QCOMPARE(projects().recentProjects().entries(), QStringList{m_work->filePath("p.kps")});
}

void TestProjects::saveAsAppendsTheTypesExtensionAndReloads()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    openProject("first.kps", "\\G\r\n");
    // With this option on, the dialog proposes the name without its extension: "first.kps" is
    // offered as "first".
    main->settings().app.RemoveExtentions = true;
    // The typed "second" has no extension and becomes "second.kps".
    m_dialogAnswers << ProjectDialogAnswer{{m_work->filePath("second")}, 2};
    main->action("actProjectSaveAs")->trigger();
    QCOMPARE(m_dialogsAsked.last().first, ProjectDialog::SaveAs);
    QCOMPARE(m_dialogsAsked.last().second, m_work->filePath("first")); // cut at the file name's dot
    const QString second = m_work->filePath("second.kps");
    // The source file held only group G; the generic group was added on the way and is written out
    // with it.
    QCOMPARE(readFile(second), QByteArray("\\G\r\n\\Generic group*\r\n"));
    QCOMPARE(projects().model().projectFileName(), second);
    QCOMPARE(projects().model().root()->caption(), QString("second.kps"));
    QCOMPARE(projects().recentProjects().path(0), second);
    QVERIFY(answers.seen.isEmpty());
}

void TestProjects::failedSaveKeepsTheProjectModified()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    // file() does not create folders, so the subfolder has to exist before the project is written
    // into it.
    QDir().mkpath(m_work->filePath("gone"));
    openProject("gone/p.kps", "\\G\r\n");
    // This makes the project modified. The file a.r lies outside "gone", so removing that folder
    // leaves it in place.
    projects().AddFileToProject(file("a.r"));
    QDir(m_work->filePath("gone")).removeRecursively(); // nothing can be written there now
    main->action("actProjectSave")->trigger();
    QCOMPARE(answers.seen.size(), 1);
    // Only the start of the message is compared, since the rest depends on the failure reported.
    QVERIFY2(answers.seen[0].startsWith("Error : "), qPrintable(answers.seen[0]));
    // The change is still unsaved, so a failed write must not clear the flag; otherwise closing
    // would drop the change without a question.
    QVERIFY(projects().model().ProjectModified());
}

void TestProjects::deleteCurrentProject()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    const QString a = file("a.r");
    // A file belongs to the group line above it and is written as two spaces followed by its path
    // in the local 8-bit encoding.
    openProject("del.kps", "\\G\r\n  " + a.toLocal8Bit() + "\r\n");
    const QString path = m_work->filePath("del.kps");
    main->OpenFileAtLine(a, 0);
    main->OpenFileAtLine(path, 0); // the project file itself open as a document
    // Checked beforehand, so that its absence at the end shows that deleting took it off the list.
    QVERIFY(main->recentFiles().entries().contains(path));

    // Cancel must leave both the file on disk and the open project untouched.
    answers.queue = {QMessageBox::Cancel};
    main->action("actProjectDeleteCurrent")->trigger();
    QVERIFY(QFile::exists(path));
    QVERIFY(projects().model().isOpen());

    answers.seen.clear();
    answers.queue = {QMessageBox::Ok};
    main->action("actProjectDeleteCurrent")->trigger();
    QCOMPARE(answers.seen, QStringList{msg::confirmDeleteProject(path)});
    QVERIFY(!QFile::exists(path));
    // Both documents are gone, the project's own a.r and the project file that was open as text.
    QVERIFY(main->documents().isEmpty());
    QVERIFY(!projects().model().isOpen());
    QVERIFY(!main->recentFiles().entries().contains(path));
    // The path is kept in two lists, one for files and one for projects, and deleting has to clear
    // it from both.
    QVERIFY(projects().recentProjects().entries().isEmpty());
    for (const QString& name : projectCommands)
        QVERIFY2(!main->action(name)->isEnabled(), qPrintable(name));
}

void TestProjects::closingTheMainWindowAsksAboutTheProject()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    openProject("c.kps", "\\G\r\n");
    const QString path = m_work->filePath("c.kps");
    projects().AddFileToProject(file("a.r"));
    answers.queue = {QMessageBox::Yes};
    // close() returns true only when the window accepts the close, so the question was answered
    // and did not stop it.
    QVERIFY(main->close());
    QCOMPARE(answers.seen, QStringList{msg::projectChanged(path)});
    // The file had no generic group: it got one, which took the file and is written too.
    QCOMPARE(readFile(path), "\\G\r\n\\Generic group*\r\n  " + m_work->filePath("a.r").toLocal8Bit() + "\r\n");
}

void TestProjects::groupDialogs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error"); // the message shown, empty for none
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("new") << "Models" << true << "" << QStringList{"Generic group*", "Models", "Z"};
    // Captions must be unique across the whole tree, not just among groups: a new group may share
    // its name neither with a file nor with the project itself.
    QTest::newRow("a file's caption") << "a.r" << true << msg::groupNameExists("a.r") << QStringList{"Generic group*", "Z"};
    QTest::newRow("the project's caption") << "g.kps" << true << msg::groupNameExists("g.kps")
                                           << QStringList{"Generic group*", "Z"};
    QTest::newRow("a group's caption") << "Z" << true << msg::groupNameExists("Z") << QStringList{"Generic group*", "Z"};
    // An empty name confirmed with OK is dropped silently, with no group and no message, just like
    // Cancel.
    QTest::newRow("empty") << "" << true << "" << QStringList{"Generic group*", "Z"};
    QTest::newRow("cancelled") << "Models" << false << "" << QStringList{"Generic group*", "Z"};
}

void TestProjects::groupDialogs()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(QStringList, groups);
    Answers answers;
    TfrmKestMain* main = makeWindow();
    openProject("g.kps", "\\Z\r\n  /w/a.r\r\n");
    // Must come before the trigger, which does not return until the dialog is closed.
    answerNextGroupDialog(name, ok);
    main->action("actGrouptNew")->trigger();
    QCOMPARE(answers.seen, error.isEmpty() ? QStringList() : QStringList{error});
    QStringList shown;
    const ProjectNode* root = projects().model().root();
    for (int g = 0; g < root->childCount(); ++g)
        shown << root->child(g)->caption();
    QCOMPARE(shown, groups);
    // Only the row that really creates "Models" expects a modified project. The file holds just Z,
    // so the generic group was added while opening, and that addition alone does not count as a
    // change.
    QCOMPARE(projects().model().ProjectModified(), groups.contains("Models"));
}

void TestProjects::renameGroup()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    openProject("r.kps", "\\B\r\n  /w/b.r\r\n\\Generic group*\r\n");
    ProjectTreeView* tree = projects().tree();

    // Only a selected group is renamed; an empty new name changes nothing.
    tree->selectNode(node("b.r"));
    // No dialog answer is scheduled here, so a dialog that did appear would block the test.
    main->action("actGroupRename")->trigger(); // no dialog comes for a file
    tree->selectNode(node("B"));
    QString oldName;
    answerNextGroupDialog("", true, &oldName);
    main->action("actGroupRename")->trigger();
    QCOMPARE(oldName, QString("B"));
    QVERIFY(node("B"));
    QVERIFY(!projects().model().ProjectModified());

    // The generic group can be renamed; the groups are sorted again; the selection stays on it.
    tree->selectNode(node("Generic group*"));
    answerNextGroupDialog("A");
    main->action("actGroupRename")->trigger();
    QCOMPARE(projects().model().root()->child(0)->caption(), QString("A"));
    QCOMPARE(tree->selectedNode(), node("A"));
    QVERIFY(projects().model().ProjectModified());
    QVERIFY(answers.seen.isEmpty());
}

void TestProjects::addingFiles()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    const QString a = file("a.r"), b = file("b.r");
    openProject("add.kps", "\\Models\r\n\\Generic group*\r\n  " + a.toLocal8Bit() + "\r\n");
    ProjectTreeView* tree = projects().tree();

    // A file selected: the new one goes to the generic group. A path already there is refused.
    tree->selectNode(node("a.r"));
    // The new path b comes first and is added; a is already in the project and gives the single
    // message checked below.
    m_dialogAnswers << ProjectDialogAnswer{{b, a}, 0};
    main->action("actFilesAdd")->trigger();
    QCOMPARE(node("b.r")->parent(), node("Generic group*"));
    QCOMPARE(answers.seen, QStringList{msg::fileAlreadyInProject(a)});

    // After Delete all, Add asks to make the generic group; Yes makes it and adds the file.
    main->action("actGroupDeleteAll")->trigger();
    // Delete all spares no group, the generic one included, so the next Add has nowhere to put a
    // file.
    QCOMPARE(projects().model().root()->childCount(), 0);
    answers.seen.clear();
    answers.queue = {QMessageBox::Yes};
    m_dialogAnswers << ProjectDialogAnswer{{a}, 0};
    main->action("actFilesAdd")->trigger();
    QCOMPARE(answers.seen, QStringList{msg::noGroupForFile(a)});
    QCOMPARE(node("a.r")->parent(), node("Generic group*"));

    // Remove all (project) keeps the groups.
    main->action("actFilesRemoveAllOfProject")->trigger();
    QVERIFY(!node("a.r"));
    QVERIFY(node("Generic group*"));
}

void TestProjects::openAllWithMissingFiles_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("questions");
    // Two files are missing, m1.r and m2.r. Yes asks for each, making two questions, while Yes to
    // all asks only for m1.r. Cancel at m1.r stops the whole run: a.r is open by then, z.r and c.r
    // never open.
    QTest::newRow("yes to all") << QMessageBox::YesToAll << QStringList{"a.r", "z.r", "c.r"} << 1;
    QTest::newRow("yes") << QMessageBox::Yes << QStringList{"a.r", "z.r", "c.r"} << 2;
    QTest::newRow("cancel") << QMessageBox::Cancel << QStringList{"a.r"} << 1;
}

void TestProjects::openAllWithMissingFiles()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, opened);
    QFETCH(int, questions);
    Answers answers;
    // Two answers cover the row with the most questions; the other rows leave one unused.
    answers.queue = {answer, answer};
    TfrmKestMain* main = makeWindow();
    const QByteArray folder = m_work->path().toLocal8Bit() + "/";
    file("a.r");
    file("z.r");
    file("c.r");
    // In the tree's order: A (a.r, m1.r missing, z.r), B (c.r, m2.r missing).
    openProject("o.kps", "\\B\r\n  " + folder + "m2.r\r\n  " + folder + "c.r\r\n\\A\r\n  " + folder + "z.r\r\n  " +
                             folder + "m1.r\r\n  " + folder + "a.r\r\n");
    main->action("actFilesOpenAll")->trigger();
    QCOMPARE(openDocuments(), opened);
    QCOMPARE(answers.seen.size(), questions);
    QCOMPARE(answers.seen.constFirst(), msg::fileNotFoundIgnore(m_work->filePath("m1.r")));

    // Open all of the selected group: only its files.
    main->closeAll();
    answers.seen.clear();
    // Assigning replaces the queue, including an answer left from above. The question about m2.r
    // comes in every row, so an earlier Yes to all does not outlast its command.
    answers.queue = {QMessageBox::Yes};
    projects().tree()->selectNode(node("B"));
    main->action("actFilesOpenAllOfGroup")->trigger();
    QCOMPARE(openDocuments(), QStringList{"c.r"});
    QCOMPARE(answers.seen, QStringList{msg::fileNotFoundIgnore(m_work->filePath("m2.r"))});
}

void TestProjects::closeAllAsksEachModifiedDocument()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    const QString a = file("a.r"), b = file("b.r"), other = file("other.r");
    openProject("c.kps", "\\G\r\n  " + a.toLocal8Bit() + "\r\n  " + b.toLocal8Bit() + "\r\n");
    main->action("actFilesOpenAll")->trigger();
    main->OpenFileAtLine(other, 0);
    // All three documents are modified, but other.r is not in the project: it must be neither
    // asked about nor closed, which leaves two questions for three documents.
    for (TfrmEditor* doc : main->documents())
        doc->MarkModified();
    // The first question is refused (Cancel keeps a.r open), the second answered No.
    answers.queue = {QMessageBox::Cancel, QMessageBox::No};
    main->action("actFilesCloseAll")->trigger();
    QCOMPARE(answers.seen.size(), 2);
    QCOMPARE(openDocuments(), (QStringList{"a.r", "other.r"}));
}

void TestProjects::openPictureFollowsTheActiveDocument()
{
    TfrmKestMain* main = makeWindow();
    const QString a = file("a.r"), b = file("b.r");
    openProject("pic.kps", "\\G\r\n  " + a.toLocal8Bit() + "\r\n  " + b.toLocal8Bit() + "\r\n");
    const ProjectTreeModel& model = projects().treeModel();
    // Asks the model anew on each call, so the result reflects the document that is active at that
    // moment.
    const auto picture = [&](const QString& caption) {
        return model.data(model.indexOf(node(caption)), ProjectTreeModel::PictureRole).toInt();
    };
    QCOMPARE(picture("pic.kps"), int(ProjectTreeModel::ProjectPicture));
    QCOMPARE(picture("G"), int(ProjectTreeModel::GroupPicture));
    main->OpenFileAtLine(a, 0);
    QCOMPARE(picture("a.r"), int(ProjectTreeModel::OpenFilePicture));
    QCOMPARE(picture("b.r"), int(ProjectTreeModel::ClosedFilePicture));
    main->OpenFileAtLine(b, 0);
    // The document a.r is still open here but no longer in front, so the open picture marks the
    // active document and not every open one.
    QCOMPARE(picture("a.r"), int(ProjectTreeModel::ClosedFilePicture));
    QCOMPARE(picture("b.r"), int(ProjectTreeModel::OpenFilePicture));
    main->closeAll();
    QCOMPARE(picture("b.r"), int(ProjectTreeModel::ClosedFilePicture));
}

void TestProjects::missingFilesAreGreyed()
{
    TfrmKestMain* main = makeWindow();
    const QString here = file("here.r");
    const QString gone = m_work->filePath("gone.r");
    openProject("m.kps", "\\G\r\n  " + here.toLocal8Bit() + "\r\n  " + gone.toLocal8Bit() + "\r\n");
    main->resize(900, 700);
    ProjectTreeView* tree = projects().tree();
    const ProjectTreeModel& model = projects().treeModel();
    tree->expandAll();
    // A selected row is drawn with highlight colours, which would spoil the comparison of
    // lightness below.
    tree->selectionModel()->clear();
    const QModelIndex hereIndex = model.indexOf(node("here.r")), goneIndex = model.indexOf(node("gone.r"));
    QCOMPARE(model.data(goneIndex, Qt::ToolTipRole).toString(), gone);
    // Only a missing file has a tooltip, namely its full path.
    QVERIFY(!model.data(hereIndex, Qt::ToolTipRole).isValid());

    // On the drawn tree: the missing file's name is lighter than the present one's.
    QTRY_VERIFY(tree->isVisible());
    const QImage drawn = tree->viewport()->grab().toImage();
    // Returns the lowest lightness in the row's text, from 0 for black to 255 for white. The scan
    // starts 4 pixels right of the icon so that the picture's dark pixels do not count. The image
    // is in device pixels, so at a ratio of 2 the point x = 30 is read at 60.
    const auto darkest = [&](const QModelIndex& index) {
        const QRect r = tree->visualRect(index);
        int lightness = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left() + tree->iconSize().width() + 4; x <= r.right() && x < drawn.width(); ++x)
                lightness = std::min(lightness, QColor(drawn.pixel(x * drawn.devicePixelRatio(), y * drawn.devicePixelRatio())).lightness());
        return lightness;
    };
    // The margin of 40 keeps small drawing differences from passing as grey: with the present name
    // at 0, the missing one must be above 40.
    QVERIFY2(darkest(goneIndex) > darkest(hereIndex) + 40,
             qPrintable(QString("%1 vs %2").arg(darkest(goneIndex)).arg(darkest(hereIndex))));

    // A file that comes back, or goes, shows so once the tree asks the disk again: when another
    // document comes forward, for one.
    writeFile(gone, "y\n");
    QFile::remove(here);
    // The disk was changed behind the tree's back; bringing other.r forward is what makes the tree
    // check again.
    main->OpenFileAtLine(file("other.r"), 0);
    QVERIFY(!model.data(goneIndex, ProjectTreeModel::MissingRole).toBool());
    QVERIFY(model.data(hereIndex, ProjectTreeModel::MissingRole).toBool());
}

void TestProjects::doubleClickOpensOrWarns()
{
    Answers answers;
    TfrmKestMain* main = makeWindow();
    const QString a = file("a.r"), gone = m_work->filePath("gone.r");
    openProject("d.kps", "\\G\r\n  " + a.toLocal8Bit() + "\r\n  " + gone.toLocal8Bit() + "\r\n");
    ProjectTreeView* tree = projects().tree();
    tree->expandAll();
    // The click goes to the viewport, in whose coordinates visualRect() answers. The row must be
    // visible, hence expandAll() before.
    const auto doubleClick = [&](const QString& caption) {
        const QRect r = tree->visualRect(projects().treeModel().indexOf(node(caption)));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    };
    doubleClick("a.r");
    QCOMPARE(openDocuments(), QStringList{"a.r"});
    doubleClick("gone.r");
    QCOMPARE(answers.seen, QStringList{msg::fileNotFound(gone)});
    // The missing file gets the open picture from the double click, although no document was
    // opened for it.
    QCOMPARE(projects().treeModel().data(projects().treeModel().indexOf(node("gone.r")), ProjectTreeModel::PictureRole).toInt(),
             int(ProjectTreeModel::OpenFilePicture));
    QCOMPARE(openDocuments(), QStringList{"a.r"});
    Q_UNUSED(main);
}

void TestProjects::dropFromTheTree_data()
{
    QTest::addColumn<QString>("dragged"); // the caption of the node dragged
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("message"); // after the path of the work folder
    // Open all asks about the missing file (answered Yes) and opens a file of any type.
    QTest::newRow("project") << "t.kps" << QStringList{"first.r", "a.r", "b.r", "notes.xyz"}
                             << "gone.r\r\rFile above was not found!\rIgnore?";
    QTest::newRow("group") << "B" << QStringList{"first.r", "b.r"} << "";
    QTest::newRow("file") << "a.r" << QStringList{"first.r", "a.r"} << "";
    // A missing file dropped on its own gives a plain warning, without the "Ignore?" question of
    // the group and project drops.
    QTest::newRow("missing file") << "gone.r" << QStringList{"first.r"} << "gone.r\r\rFile above was not found!";
    // The same file that opens as part of the project is refused when dropped alone, because then
    // its type is checked.
    QTest::newRow("unknown type") << "notes.xyz" << QStringList{"first.r"} << "notes.xyz\r\rKest-R does not recognize the filetype!";
}

void TestProjects::dropFromTheTree()
{
    QFETCH(QString, dragged);
    QFETCH(QStringList, opened);
    QFETCH(QString, message);
    Answers answers;
    // Only the project row asks a real question; in the other rows the answer is not needed.
    answers.queue = {QMessageBox::Yes};
    TfrmKestMain* main = makeWindow();
    const QByteArray folder = m_work->path().toLocal8Bit() + "/";
    file("a.r");
    file("b.r");
    file("notes.xyz");
    openProject("t.kps", "\\A\r\n  " + folder + "a.r\r\n\\B\r\n  " + folder + "b.r\r\n\\C\r\n  " + folder + "gone.r\r\n  " +
                             folder + "notes.xyz\r\n");
    main->OpenFileAtLine(file("first.r"), 0);
    // The drag starts on the selected node (the tree selects what is pressed) and drops on the
    // document: the drop handler of the document and of the frame runs dropDraggedItem.
    projects().tree()->selectNode(node(dragged));
    projects().tree()->onDragStart(node(dragged));
    static_cast<DocumentHost*>(main)->dropDraggedItem();
    projects().tree()->onDragEnd();
    QCOMPARE(openDocuments(), opened);
    // The expected text begins with the file's path, so filePath() simply puts the folder in
    // front: "gone.r" plus its message becomes the full path plus that message.
    QCOMPARE(answers.seen, message.isEmpty() ? QStringList() : QStringList{m_work->filePath(message)});
    // Ending the drag must clear the path, so that a later drop does not find the old item.
    QVERIFY(main->dragState().DraggedPath.isEmpty());
}

void TestProjects::moveFileByDropOntoAGroup()
{
    TfrmKestMain* main = makeWindow();
    // The paths under /w need not exist, since moving a file between groups changes only the
    // project.
    openProject("mv.kps", "\\A\r\n  /w/m.r\r\n\\B\r\n  /w/a.r\r\n  /w/z.r\r\n");
    main->resize(900, 700);
    ProjectTreeView* tree = projects().tree();
    tree->expandAll();
    const auto rectOf = [&](const QString& caption) { return tree->visualRect(projects().treeModel().indexOf(node(caption))); };

    // Onto a file, or onto the indent of a group's row: nothing.
    QCOMPARE(tree->groupAt(rectOf("a.r").center()), nullptr);
    // x = 1 lies in the indent left of the caption, so the right row alone is not enough to hit a
    // group.
    QCOMPARE(tree->groupAt(QPoint(1, rectOf("B").center().y())), nullptr);
    QCOMPARE(tree->groupAt(rectOf("B").center()), node("B"));

    tree->selectNode(node("m.r"));
    // Runs the drop directly with the target that groupAt() finds, without simulating a mouse
    // drag.
    tree->onDropOnTree(node("m.r"), tree->groupAt(rectOf("B").center()));
    const ProjectNode* b = node("B");
    QCOMPARE(b->childCount(), 3);
    // The files of B are now a.r, m.r and z.r, so the moved one stands at index 1 and not at the
    // end.
    QCOMPARE(b->child(1)->caption(), QString("m.r")); // sorted among the group's files
    QCOMPARE(node("A")->childCount(), 0);
    QVERIFY(projects().model().ProjectModified());
    QCOMPARE(tree->selectedNode(), node("m.r"));
    QVERIFY(tree->isExpanded(projects().treeModel().indexOf(node("A")))); // the view kept its state
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestProjects)
#include "tst_projects.moc"
