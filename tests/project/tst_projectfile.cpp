// Reading and writing project files: the tree a file gives, and the bytes it is written back as.
#include "project/ProjectModel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace kest;

namespace {

// The tree as "LEVEL caption" per node, a file's stored path after "=", nodes joined by "|".
QString treeText(const ProjectModel& model)
{
    QStringList nodes;
    const ProjectNode* root = model.root();
    // A model without a project has no root, and the text says so instead of being empty.
    if (!root)
        return QStringLiteral("(no project)");
    nodes << QStringLiteral("0 ") + root->caption();
    for (int g = 0; g < root->childCount(); ++g) {
        const ProjectNode* group = root->child(g);
        nodes << QStringLiteral("1 ") + group->caption();
        for (int f = 0; f < group->childCount(); ++f) {
            const ProjectNode* file = group->child(f);
            // The bytes are taken untrimmed, so a difference in the blanks around a path shows: "2
            // load.r=  C:\work\load.r" has the two leading blanks of the line.
            nodes << QStringLiteral("2 ") + file->caption() + QLatin1Char('=') + QString::fromLocal8Bit(file->bytes());
        }
    }
    return nodes.join(QLatin1Char('|'));
}

// The paths of all files as a sorted list, duplicates kept, so two models can be compared whatever
// order their groups are in. Trimming is needed because writing puts two blanks before a path that
// has none: "/p/a.r" comes back as "  /p/a.r", and the untrimmed bytes would differ.
QList<QByteArray> filePaths(const ProjectModel& model)
{
    QList<QByteArray> paths;
    for (const ProjectNode* file : model.files())
        paths << file->trimmedPath();
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Captions are sorted by the rules of a locale; a fixed one keeps the expected orders the same on
// each machine.
QLocale english() { return QLocale(QLocale::English, QLocale::UnitedStates); }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure, so no test goes on with a truncated input.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data first fills the table for
// its namesake. The test function then runs once per row, with a new temporary folder and new
// models, so rows can't affect each other.
class TestProjectFile : public QObject {
    Q_OBJECT
private slots:
    void readAndWriteBack_data();
    void readAndWriteBack();
    void sortsInTheLocalesOrder();
    void newProjectIsTheGenericGroupLine();
    void unreadableFileLeavesTheTree_data();
    void unreadableFileLeavesTheTree();
    void damagedInputLoadsWhatItCan_data();
    void damagedInputLoadsWhatItCan();
    void failedWriteKeepsModifiedAndTheOldFile();
    void missingPathsAreReported();
};

// Each row gives the bytes of a file, the tree they must load as in the form of treeText(), and
// the bytes that tree must be written as. The root's caption is p.kps in each row because the test
// function saves the input under that name.
void TestProjectFile::readAndWriteBack_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QByteArray>("written");

    // Already in the form that is written: groups and files sorted, two blanks before a path, CRLF
    // after each line. That is why the same bytes serve as input and as expected output.
    const QByteArray example = "\\Generic group*\r\n  C:\\work\\load.r\r\n\\Models\r\n  C:\\work\\fit.r\r\n  C:\\work\\plot.r\r\n";
    QTest::newRow("written file unchanged") << example
        << "0 p.kps|1 Generic group*|2 load.r=  C:\\work\\load.r|1 Models|2 fit.r=  C:\\work\\fit.r|2 plot.r=  C:\\work\\plot.r"
        << example;
    // A missing generic group is added while loading, so it shows in the tree before anything is
    // written, and it is sorted among the others, here behind B.
    QTest::newRow("groups out of order, no generic group")
        << QByteArray("\\B\r\n  /p/b.r\r\n\\A\r\n  /p/a.r\r\n")
        << "0 p.kps|1 A|2 a.r=  /p/a.r|1 B|2 b.r=  /p/b.r|1 Generic group*"
        << QByteArray("\\A\r\n  /p/a.r\r\n\\B\r\n  /p/b.r\r\n\\Generic group*\r\n");
    QTest::newRow("files before any group go to the generic group")
        << QByteArray("  /p/first.r\r\n\\Models\r\n  /p/fit.r\r\n")
        << "0 p.kps|1 Generic group*|2 first.r=  /p/first.r|1 Models|2 fit.r=  /p/fit.r"
        << QByteArray("\\Generic group*\r\n  /p/first.r\r\n\\Models\r\n  /p/fit.r\r\n");
    // b.r comes before the group line and a.r after it, yet both end in one generic group, so the
    // files read first must not cause a second one.
    QTest::newRow("generic group line after the first files")
        << QByteArray("  /p/b.r\r\n\\Generic group*\r\n  /p/a.r\r\n")
        << "0 p.kps|1 Generic group*|2 a.r=  /p/a.r|2 b.r=  /p/b.r"
        << QByteArray("\\Generic group*\r\n  /p/a.r\r\n  /p/b.r\r\n");
    // Only a group line counts as the generic group. A search for the name anywhere in the text
    // would find it in this path and leave first files without a group.
    QTest::newRow("generic group named only in a path, files before any group")
        << QByteArray("  /p/generic group*.r\r\n\\M\r\n")
        << "0 p.kps|1 Generic group*|2 generic group*.r=  /p/generic group*.r|1 M"
        << QByteArray("\\Generic group*\r\n  /p/generic group*.r\r\n\\M\r\n");
    // The generic group is recognised in any letter case and keeps its own spelling; no second one
    // is added.
    QTest::newRow("generic group in other letter case")
        << QByteArray("\\GENERIC GROUP*\r\n  /p/a.r\r\n")
        << "0 p.kps|1 GENERIC GROUP*|2 a.r=  /p/a.r"
        << QByteArray("\\GENERIC GROUP*\r\n  /p/a.r\r\n");
    // Groups of the same name aren't merged, and equal captions keep the order of the file: the A
    // with 2.r stays before the A with 1.r.
    QTest::newRow("the same group twice")
        << QByteArray("\\A\r\n  /p/2.r\r\n\\Generic group*\r\n\\A\r\n  /p/1.r\r\n")
        << "0 p.kps|1 A|2 2.r=  /p/2.r|1 A|2 1.r=  /p/1.r|1 Generic group*"
        << QByteArray("\\A\r\n  /p/2.r\r\n\\A\r\n  /p/1.r\r\n\\Generic group*\r\n");
    // Lines of nothing but blanks or tabs give no file node, and they are gone after writing.
    QTest::newRow("blank lines")
        << QByteArray("\r\n\\Generic group*\r\n\r\n   \r\n\t\r\n  /p/a.r\r\n\r\n")
        << "0 p.kps|1 Generic group*|2 a.r=  /p/a.r"
        << QByteArray("\\Generic group*\r\n  /p/a.r\r\n");
    // LF, CR, CRLF and LF CR each end a line, and the last line needs no break. Writing turns them
    // all into CRLF.
    QTest::newRow("mixed line breaks")
        << QByteArray("\\Generic group*\n  /p/a.r\r  /p/b.r\r\n\\M\n\r  /p/c.r")
        << "0 p.kps|1 Generic group*|2 a.r=  /p/a.r|2 b.r=  /p/b.r|1 M|2 c.r=  /p/c.r"
        << QByteArray("\\Generic group*\r\n  /p/a.r\r\n  /p/b.r\r\n\\M\r\n  /p/c.r\r\n");
    // The caption drops the blanks, the stored path keeps them. One leading blank is enough for
    // the path to be written as it stands, so " /p/one.r " isn't widened to two.
    QTest::newRow("leading and trailing blanks of paths kept")
        << QByteArray("\\Generic group*\r\n    /p/four.r\r\n /p/one.r \r\n")
        << "0 p.kps|1 Generic group*|2 four.r=    /p/four.r|2 one.r= /p/one.r "
        << QByteArray("\\Generic group*\r\n    /p/four.r\r\n /p/one.r \r\n");
    // A tab doesn't count as the leading blank: "\t/p/b.r" gets two blanks in front of the tab.
    // Read again, the line starts with a blank and stays as it is.
    QTest::newRow("path without blanks gets two")
        << QByteArray("\\Generic group*\r\n/p/a.r\r\n\t/p/b.r\r\n")
        << "0 p.kps|1 Generic group*|2 a.r=/p/a.r|2 b.r=\t/p/b.r"
        << QByteArray("\\Generic group*\r\n  /p/a.r\r\n  \t/p/b.r\r\n");
    QTest::newRow("blanks around a group line dropped")
        << QByteArray("  \\Models \r\n\\Generic group*\r\n")
        << "0 p.kps|1 Generic group*|1 Models"
        << QByteArray("\\Generic group*\r\n\\Models\r\n");
    // The first line starts with two backslashes. Reading takes one off, which leaves the caption
    // "\Generic group*"; writing drops that leading one as well and puts a single backslash before
    // the name. The backslash inside Net\Work is kept. No further generic group is added for this
    // input.
    QTest::newRow("a group name's own leading backslash dropped on write")
        << QByteArray("\\\\Generic group*\r\n\\Net\\Work\r\n")
        << "0 p.kps|1 \\Generic group*|1 Net\\Work"
        << QByteArray("\\Generic group*\r\n\\Net\\Work\r\n");
    // The group with the empty caption isn't taken for the generic group, so one is added, and the
    // written file has the generic line twice.
    QTest::newRow("an empty group name is written as the generic group")
        << QByteArray("\\\r\n  /p/a.r\r\n")
        << "0 p.kps|1 |2 a.r=  /p/a.r|1 Generic group*"
        << QByteArray("\\Generic group*\r\n  /p/a.r\r\n\\Generic group*\r\n");
    QTest::newRow("empty file")
        << QByteArray() << "0 p.kps|1 Generic group*" << QByteArray("\\Generic group*\r\n");
    // The bytes must come back unchanged although they don't decode as UTF-8, so the text of a
    // caption can't be the source for writing. The expected tree goes through fromLocal8Bit() just
    // as treeText() does, which makes both sides decode the bad bytes alike.
    QTest::newRow("bytes that are not UTF-8 kept")
        << QByteArray("\\Gr\xe9\r\n  C:\\An\xe1lise\\a\xe7\xe3o.r\r\n\\Generic group*\r\n")
        << QString::fromLocal8Bit("0 p.kps|1 Generic group*|1 Gr\xe9|2 a\xe7\xe3o.r=  C:\\An\xe1lise\\a\xe7\xe3o.r")
        << QByteArray("\\Generic group*\r\n\\Gr\xe9\r\n  C:\\An\xe1lise\\a\xe7\xe3o.r\r\n");
    // Built with a length, since a plain literal would end at the NUL. Inside a path a NUL is
    // kept, a line of NULs alone is dropped like a blank one, and a NUL at the end of a group name
    // is trimmed.
    const QByteArray nul(1, '\0');
    QTest::newRow("NUL bytes")
        << "\\Generic group*\r\n  /p/a" + nul + "b.r\r\n" + nul + nul + "\r\n\\M" + nul + "\r\n"
        << QStringLiteral("0 p.kps|1 Generic group*|2 a") + QChar(0) + QStringLiteral("b.r=  /p/a") + QChar(0)
               + QStringLiteral("b.r|1 M")
        << "\\Generic group*\r\n  /p/a" + nul + "b.r\r\n\\M\r\n";
}

void TestProjectFile::readAndWriteBack()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, tree);
    QFETCH(QByteArray, written);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.kps"));
    QVERIFY(writeFile(path, input));
    ProjectModel model(english());
    model.setProjectFileName(path);
    // Set beforehand so that the check after loading proves that LoadProject() clears the flag.
    model.setProjectModified(true);
    const ProjectLoadResult load = model.LoadProject();
    QVERIFY(load.loaded);
    QVERIFY(!model.ProjectModified());
    QCOMPARE(treeText(model), tree);

    const QString out = dir.filePath(QStringLiteral("out.kps"));
    QVERIFY(model.WriteProject(out));
    QCOMPARE(readFile(out), written);

    // What was written reads back as the same tree and writes the same bytes again.
    ProjectModel again(english());
    again.setProjectFileName(out);
    QVERIFY(again.LoadProject().loaded);
    // Bytes are compared here, not trees: an empty group name, for one, comes back as Generic
    // group* while the bytes stay the same.
    QCOMPARE(again.projectBytes(), written);
}

void TestProjectFile::sortsInTheLocalesOrder()
{
    const QByteArray input = "\\beta\r\n\\Alpha\r\n\\Generic group*\r\n  /p/Banana.r\r\n  /p/cherry.r\r\n  /p/apple.r\r\n";
    // The variable hides the english() helper inside this function, so the locale is spelled out.
    ProjectModel english(QLocale(QLocale::English, QLocale::UnitedStates));
    english.loadProjectBytes(input);
    QCOMPARE(english.projectBytes(),
             QByteArray("\\Alpha\r\n\\beta\r\n\\Generic group*\r\n  /p/apple.r\r\n  /p/Banana.r\r\n  /p/cherry.r\r\n"));

    // The C locale compares code points: capitals first.
    ProjectModel c(QLocale::c());
    c.loadProjectBytes(input);
    // "G" is 71 and "b" is 98, so beta moves behind the generic group; "B" is 66 and "a" is 97, so
    // Banana.r moves before apple.r.
    QCOMPARE(c.projectBytes(),
             QByteArray("\\Alpha\r\n\\Generic group*\r\n  /p/Banana.r\r\n  /p/apple.r\r\n  /p/cherry.r\r\n\\beta\r\n"));
}

void TestProjectFile::newProjectIsTheGenericGroupLine()
{
    QTemporaryDir dir;
    ProjectModel model(english());
    // The last part of this name becomes the root's caption, proj.kps.
    model.setProjectFileName(dir.filePath(QStringLiteral("proj.kps")));
    model.BuildEmptyProject();
    QCOMPARE(treeText(model), QStringLiteral("0 proj.kps|1 Generic group*"));
    QCOMPARE(model.genericGroupNode(), model.root()->child(0));
    QVERIFY(model.WriteProject(model.projectFileName()));
    QCOMPARE(readFile(model.projectFileName()), QByteArray("\\Generic group*\r\n"));
}

void TestProjectFile::unreadableFileLeavesTheTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << QStringLiteral("missing.kps");
    QTest::newRow("a folder") << QStringLiteral("folder.kps");
    // This device opens and reads without end, so it has to be refused before its content is read.
    // The name is absolute, and absoluteFilePath() returns it unchanged instead of putting the
    // temporary folder in front.
    QTest::newRow("a device") << QStringLiteral("/dev/zero");
}

void TestProjectFile::unreadableFileLeavesTheTree()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.kps")));
    const QString path = QDir(dir.path()).absoluteFilePath(name);

    ProjectModel model(english());
    model.setProjectFileName(dir.filePath(QStringLiteral("old.kps")));
    model.loadProjectBytes("\\Old\r\n  /p/a.r\r\n");
    // Marks the model as modified, so the end of the test can show that a failed load neither
    // clears the flag nor drops the unsaved group.
    model.AddGroup(QStringLiteral("New"));
    const QString before = treeText(model);

    model.setProjectFileName(path);
    const ProjectLoadResult load = model.LoadProject();
    QVERIFY(!load.loaded);
    // The same message serves all three rows, also where something exists at the path but isn't a
    // regular file.
    QCOMPARE(load.message, path + QStringLiteral("\r\rFile not found!"));
    QCOMPARE(treeText(model), before);
    QVERIFY(model.ProjectModified());
}

// Each row gives the bytes and the number of groups and files they must load as; -1 means that the
// counts aren't known beforehand.
void TestProjectFile::damagedInputLoadsWhatItCan_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("files");

    QByteArray longLine = "\\Generic group*\r\n  /p/";
    longLine += QByteArray(1 << 20, 'x');
    longLine += ".r\r\n  /p/short.r\r\n";
    QTest::newRow("a line of 1 MB") << longLine << 1 << 2;

    // Paths of 4 KB keep the node count, and the test's memory, modest.
    const QByteArray folder = "  /" + QByteArray(4000, 'f') + "/script-";
    QByteArray big;
    big.reserve(100 << 20);
    // A group takes about 80,340 bytes: its own line and 20 paths of some 4,016 bytes each. The
    // loop therefore ends after 1,306 groups with 26,120 files. With g % 100 the group names
    // repeat, and each group holds the same 20 paths, so loading must keep duplicates of both.
    for (int g = 0; big.size() < (100 << 20); ++g) {
        big += "\\Group " + QByteArray::number(g % 100) + "\r\n";
        for (int f = 0; f < 20; ++f)
            big += folder + QByteArray::number(f) + ".R\r\n";
    }
    const int bigGroups = int(big.count("\\Group "));
    // The text has no generic group line, so loading adds one group to those counted.
    QTest::newRow("100 MB of text") << big << bigGroups + 1 << bigGroups * 20;

    QByteArray noise(8 << 20, Qt::Uninitialized);
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(14);
    // The array starts uninitialised; its size is a multiple of four, so the 32-bit values cover
    // it to the last byte.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QTest::newRow("8 MB of random bytes") << noise << -1 << -1;
    // The whole megabyte counts as one blank line, which leaves just the added generic group.
    QTest::newRow("NUL bytes only") << QByteArray(1 << 20, '\0') << 1 << 0;
}

void TestProjectFile::damagedInputLoadsWhatItCan()
{
    QFETCH(QByteArray, input);
    QFETCH(int, groups);
    QFETCH(int, files);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.kps"));
    QVERIFY(writeFile(path, input));
    ProjectModel model(english());
    model.setProjectFileName(path);
    QVERIFY(model.LoadProject().loaded);
    if (groups >= 0) {
        QCOMPARE(model.root()->childCount(), groups);
        QCOMPARE(int(model.files().size()), files);
    }
    // Whatever was read is written and read back: every group, every file with its path.
    ProjectModel again(english());
    // The second model is fed from memory, so this half of the test depends on the parser and the
    // writer, not on the disk.
    again.loadProjectBytes(model.projectBytes());
    QCOMPARE(again.root()->childCount(), model.root()->childCount());
    QCOMPARE(filePaths(again), filePaths(model));
}

void TestProjectFile::failedWriteKeepsModifiedAndTheOldFile()
{
    QTemporaryDir dir;
    ProjectModel model(english());
    model.setProjectFileName(dir.filePath(QStringLiteral("p.kps")));
    model.BuildEmptyProject();
    // Gives the model a change to lose: the flag must still be set after the write has failed.
    model.AddGroup(QStringLiteral("Models"));
    QVERIFY(model.ProjectModified());

    const QString target = dir.filePath(QStringLiteral("no-such-folder/p.kps"));
    QString error;
    QVERIFY(!model.WriteProject(target, &error));
    QVERIFY(model.ProjectModified());
    // The error text names the target, so a caller can show it as it is.
    QVERIFY2(error.contains(target), qPrintable(error));
}

void TestProjectFile::missingPathsAreReported()
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("here.R"));
    QVERIFY(writeFile(present, "x <- 1\n"));
    const QString latin1Name = dir.path() + QStringLiteral("/caf");
    // The byte is appended after encodeName(), as a QString couldn't carry it through in a UTF-8
    // locale.
    QByteArray notText = QFile::encodeName(latin1Name) + "\xe9.R";
    {
        // A name whose bytes are not UTF-8 is made through the bytes themselves.
        FILE* raw = std::fopen(notText.constData(), "w");
        QVERIFY(raw);
        std::fclose(raw);
    }
    ProjectModel model(english());
    // Four cases in one group: an existing file with blanks behind its path, which must be trimmed
    // for the lookup; a name that is not UTF-8, which must be looked up by its bytes; a file that
    // doesn't exist; and a folder, which counts as missing because it isn't a file.
    model.loadProjectBytes("\\Generic group*\r\n  " + QFile::encodeName(present) + "  \r\n  " + notText + "\r\n  "
                           + QFile::encodeName(dir.filePath(QStringLiteral("gone.R"))) + "\r\n  "
                           + QFile::encodeName(dir.path()) + "\r\n");
    QStringList missing;
    for (const ProjectNode* file : model.files()) {
        if (!file->existsOnDisk())
            missing << file->caption();
    }
    missing.sort();
    QCOMPARE(missing, QStringList({QStringLiteral("gone.R"), QDir(dir.path()).dirName()}));
    // Removed through its bytes, because QTemporaryDir works with QString names and might leave
    // this file, and with it the folder, behind.
    QCOMPARE(::unlink(notText.constData()), 0);
}

QTEST_APPLESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
