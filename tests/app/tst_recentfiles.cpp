// Recent lists: move to top, letter case, vanished files, menus and "&" in paths.
#include "app/RecentFiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace kest;

// Checks RecentList with files in a temporary folder that init() makes anew before each test. The
// list holds paths newest first and looks at the disk when one is added, so tests that call add()
// create the file first, unless its absence is the point. Entries given through setEntries() are
// kept as they are, which lets the menu test use made-up paths.
class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void usedPathMovesToTop();
    void letterCase();
    void vanishedFileIsDropped();
    void menuShowsMaxFiles();
    void ampersandRoundTrip();

private:
    QString touch(const QString& name);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecentFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

QString TestRecentFiles::touch(const QString& name)
{
    QFile f(m_dir->filePath(name));
    f.open(QIODevice::WriteOnly);
    return f.fileName();
}

void TestRecentFiles::usedPathMovesToTop()
{
    RecentList list(Qt::CaseInsensitive);
    const QString a = touch("a.r"), b = touch("b.r");
    list.add(a);
    list.add(b);
    list.add(a);
    QCOMPARE(list.entries(), QStringList({a, b}));
}

void TestRecentFiles::letterCase()
{
    const QString file = touch("A.R");
    QString other = file;
    other.replace("A.R", "a.r");
    RecentList files(Qt::CaseInsensitive);
    files.setEntries({file});
    // The file has to exist under the new spelling too, because add() drops a path whose file is
    // gone.
    touch("a.r");
    files.add(other);
    QCOMPARE(files.entries(), QStringList({other})); // once, in the new letter case
    RecentList projects(Qt::CaseSensitive);
    projects.setEntries({file});
    projects.add(other);
    // A case-sensitive list takes the two spellings for two files and keeps both, the newer on
    // top.
    QCOMPARE(projects.entries(), QStringList({other, file}));
}

void TestRecentFiles::vanishedFileIsDropped()
{
    const QString a = touch("a.r"), b = touch("b.r");
    RecentList list(Qt::CaseInsensitive);
    list.setEntries({a, b});
    QFile::remove(a);
    list.add(a);
    QCOMPARE(list.entries(), QStringList({b}));
}

void TestRecentFiles::menuShowsMaxFiles()
{
    RecentList list(Qt::CaseInsensitive);
    list.setEntries({"/1", "/2", "/3"});
    QMenu menu;
    list.fillMenu(&menu, 2);
    QCOMPARE(menu.actions().size(), 2);
    QCOMPARE(menu.actions()[1]->objectName(), QString("File1"));
    // Name and data count from 0, so the second action is File1 and carries 1.
    QCOMPARE(menu.actions()[1]->data().toInt(), 1);
    // Filling again replaces the earlier actions: a limit of 0 leaves the menu empty.
    list.fillMenu(&menu, 0);
    QVERIFY(menu.actions().isEmpty());
}

void TestRecentFiles::ampersandRoundTrip()
{
    const QString path = touch("R&D.r");
    RecentList list(Qt::CaseInsensitive);
    list.add(path);
    QVERIFY(list.entries().first().endsWith("R&&D.r"));
    QCOMPARE(list.path(0), path);
    QCOMPARE(RecentList::pathFromCaption(list.entries().first()), path);
    // A single "&" vanishes and a doubled one becomes one, so "&...R&&D.r" gives "...R&D.r".
    QCOMPARE(RecentList::pathFromCaption("&" + list.entries().first()), path); // an accelerator added
}

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
