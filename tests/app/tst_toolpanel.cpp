// The tool panel's folder tree on a real file system: folders listed on demand and in order,
// a refresh that keeps what stayed, and only the shown folder watched.
#include "app/FolderTreeModel.h"
#include "app/ToolPanel.h"
#include "rlang/SynFileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPersistentModelIndex>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using kest::FolderTreeModel;
using kest::ToolPanel;

namespace {

// Runs the folder tree model and the tool panel against real temporary folders. The first two
// tests drive the model alone: indexOf finds a path, fetchMore lists its children, and refresh
// brings a listed folder up to date with the disk. The last test goes through the panel, where the
// current tree item, the panel's folder and the single watched directory have to stay in step.
// Changes on disk reach that tree through the watcher, so the test has to let events run before it
// looks.
QStringList childNames(const FolderTreeModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

// mkpath creates parents as well, so "gamma/inner" gives two levels, and a folder that exists
// already counts as success.
void makeFolders(const QString& base, const QStringList& names)
{
    for (const QString& name : names)
        QVERIFY(QDir().mkpath(base + QLatin1Char('/') + name));
}

} // namespace

class TestToolPanel : public QObject {
    Q_OBJECT
private slots:
    void treeListsFoldersInOrder()
    {
        QTemporaryDir dir;
        makeFolders(dir.path(), {"beta", "Alpha", ".hidden", "gamma/inner"});
        QFile file(dir.filePath("a-file.r"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FolderTreeModel model;
        QCOMPARE(childNames(model, QModelIndex()), QStringList{"/"});
        const QModelIndex folder = model.indexOf(dir.path());
        QVERIFY(folder.isValid());
        QCOMPARE(model.filePath(folder), dir.path());
        // Finding a folder by path does not list its children; they appear as rows once fetchMore
        // has run.
        QVERIFY(model.canFetchMore(folder));
        model.fetchMore(folder);
        // Files are no folders; hidden folders count; case does not sort.
        QCOMPARE(childNames(model, folder), (QStringList{".hidden", "Alpha", "beta", "gamma"}));
        QCOMPARE(model.filePath(model.index(3, 0, folder)), dir.filePath("gamma"));
        QVERIFY(!model.indexOf(dir.filePath("a-file.r")).isValid());
        QVERIFY(!model.indexOf(dir.filePath("missing")).isValid());
        // A folder made after its parent was listed is still found.
        makeFolders(dir.path(), {"later"});
        QCOMPARE(model.filePath(model.indexOf(dir.filePath("later"))), dir.filePath("later"));
    }

    void refreshKeepsTheFoldersThatStayed()
    {
        QTemporaryDir dir;
        makeFolders(dir.path(), {"b", "d/inner", "f"});
        FolderTreeModel model;
        // Persistent indexes follow their item while refresh inserts and removes rows; plain ones
        // would be stale afterwards.
        const QPersistentModelIndex folder = model.indexOf(dir.path());
        // Looking up the inner folder lists d on the way, which is why the next check needs no
        // fetchMore.
        const QPersistentModelIndex kept = model.indexOf(dir.filePath("d/inner")).parent();
        QCOMPARE(childNames(model, kept), QStringList{"inner"});

        QVERIFY(QDir(dir.filePath("b")).removeRecursively());
        // With b gone, the new names fall before, between and after the survivors d and f, so d
        // moves from row 1 of b, d, f to row 2 of a, c, d, e, f, g.
        makeFolders(dir.path(), {"a", "c", "e", "g"});
        model.refresh(folder);
        QCOMPARE(childNames(model, folder), (QStringList{"a", "c", "d", "e", "f", "g"}));
        // The same item, its subfolders still listed.
        QVERIFY(kept.isValid());
        QCOMPARE(kept.row(), 2);
        QCOMPARE(childNames(model, kept), QStringList{"inner"});
    }

    void onlyTheShownFolderIsWatched()
    {
        QTemporaryDir dir;
        makeFolders(dir.path(), {"shown", "other"});
        const kest::FileTypeFilterSet types = kest::buildFileTypeFilter();
        ToolPanel panel(types);
        panel.setFolder(dir.filePath("shown"));
        auto* watcher = panel.findChild<QFileSystemWatcher*>();
        QVERIFY(watcher);
        QCOMPARE(watcher->directories(), QStringList{dir.filePath("shown")});
        QCOMPARE(watcher->files(), QStringList());

        // A folder made in the shown folder appears in the tree.
        auto* tree = panel.findChild<QTreeView*>(QStringLiteral("stvComputer"));
        QVERIFY(tree);
        auto* model = qobject_cast<FolderTreeModel*>(tree->model());
        QVERIFY(model);
        const QPersistentModelIndex shown = tree->currentIndex();
        QCOMPARE(model->filePath(shown), dir.filePath("shown"));
        // Listing the folder while it is still empty means that rows seen later can come only from
        // the panel noticing the change.
        model->fetchMore(shown);
        QCOMPARE(model->rowCount(shown), 0);
        // Twenty changes in quick succession, new00 to new19; the notices arrive through the event
        // loop, hence the waiting comparison below.
        for (int i = 0; i < 20; ++i)
            makeFolders(dir.path(), {QStringLiteral("shown/new%1").arg(i, 2, 10, QLatin1Char('0'))});
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(shown), 20, 10000);
        // The new subfolders must not join the watch list, nor may the shown folder drop out of
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(watcher->directories(), QStringList{dir.filePath("shown")}, 10000);

        // Choosing another folder moves the watch there.
        tree->setCurrentIndex(model->indexOf(dir.filePath("other")));
        // Nothing waits here, so the panel has to change its folder and its watch within the
        // setCurrentIndex call.
        QCOMPARE(panel.folder(), dir.filePath("other"));
        QCOMPARE(watcher->directories(), QStringList{dir.filePath("other")});
    }
};

// The panel is a widget, so this test needs the full application object, unlike the guiless tests.
QTEST_MAIN(TestToolPanel)
#include "tst_toolpanel.moc"
