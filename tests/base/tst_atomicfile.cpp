// Whole-file writes in folders that refuse new files, and what opening a file for reading meets.
#include "base/AtomicFile.h"
#include "support/SmallFileSystem.h"
#include "support/UnprivilegedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kest;
using namespace kest::testsupport;

namespace {
// Puts writeFileSafely and probeFileForReading in front of files and folders that refuse them, and
// checks the result, the error text and what is left on disk. Each test prepares its files first,
// then makes the one call under test inside a block that holds an ordinary user's identity or a
// size limit, and inspects the outcome after that block has ended. Every row gets a fresh
// temporary folder from init. Permissions taken away by a test have to be given back before
// cleanup deletes that folder.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker differs from every content used here, so an unreadable file fails a comparison
    // instead of passing as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes beyond limit bytes fail (EFBIG) while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The default action of SIGXFSZ ends the process; with the signal ignored, the write
        // returns an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit cut = m_saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        cut.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};
} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedFolderRewritesInPlace_data();
    void refusedFolderRewritesInPlace();
    void probeForReading_data();
    void probeForReading();
    void fullDiskKeepsTheFileAndSaysSo_data();
    void fullDiskKeepsTheFileAndSaysSo();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestAtomicFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // QTemporaryDir opens its folder to the owner alone, but the calls under test may run as
    // another user, who has to get through it to reach the files.
    QVERIFY(QFile::setPermissions(m_dir->path(), AllRead | AllExecute | QFile::WriteOwner));
    m_folder = m_dir->filePath("locked");
    QVERIFY(QDir().mkdir(m_folder));
}

void TestAtomicFile::cleanup()
{
    // Whatever a test left behind must be removable again.
    QFile::setPermissions(m_folder, AllRead | AllExecute | QFile::WriteOwner);
    m_dir.reset();
}

void TestAtomicFile::refusedFolderRewritesInPlace_data()
{
    QTest::addColumn<QFile::Permissions>("fileMode");
    QTest::addColumn<qint64>("sizeLimit"); // 0: none
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("errorPart");
    const QFile::Permissions everyone = AllRead | AllWrite;
    QTest::newRow("writable file") << everyone << qint64(0) << true << QString();
    QTest::newRow("file refuses too") << (AllRead | QFile::WriteOwner) << qint64(0) << false << "Permission denied";
    // The new text has 201 bytes, so a limit of 16 stops it part way, after the rewrite has begun;
    // the 9 old bytes must be back afterwards.
    QTest::newRow("write cut short") << everyone << qint64(16) << false << "The file keeps its previous content.";
}

void TestAtomicFile::refusedFolderRewritesInPlace()
{
    QFETCH(QFile::Permissions, fileMode);
    QFETCH(qint64, sizeLimit);
    QFETCH(bool, written);
    QFETCH(QString, errorPart);
    const QString path = m_folder + "/doc.r";
    const QByteArray old = "old <- 1\n", fresh = QByteArray(200, 'n') + '\n';
    QVERIFY(writeFile(path, old));
    QVERIFY(QFile::setPermissions(path, fileMode));
    // This comes last: once the folder is closed, an ordinary user could no longer create doc.r in
    // it.
    QVERIFY(QFile::setPermissions(m_folder, AllRead | AllExecute)); // no new files in here

    QString error;
    bool ok = false;
    {
        // Root passes over permission bits, so the save has to run as an ordinary user. Identity
        // and limit both end with this block, before the checks read the file.
        KEST_UNPRIVILEGED_FILES(user);
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit.emplace(rlim_t(sizeLimit));
        ok = writeFileSafely(path, fresh, &error);
    }
    QCOMPARE(ok, written);
    QCOMPARE(readFile(path), written ? fresh : old);
    // The mode has to survive success and failure alike.
    QCOMPARE(QFileInfo(path).permissions() & (AllRead | AllWrite), fileMode);
    // Hidden files are listed too, so a temporary file left behind would show up.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.r"});
    if (!written) {
        QVERIFY2(error.contains('"' + path + '"'), qPrintable(error));
        QVERIFY2(error.contains(errorPart), qPrintable(error));
    }
}

void TestAtomicFile::probeForReading_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::newRow("readable") << "open/a.r" << int(FileAccess::Readable);
    QTest::newRow("nothing there") << "open/none.r" << int(FileAccess::Missing);
    QTest::newRow("no read permission") << "open/secret.r" << int(FileAccess::Refused);
    // The file does exist in there, but without the right to enter the folder nobody can tell; the
    // answer has to be Refused, not Missing.
    QTest::newRow("folder cannot be entered") << "shut/a.r" << int(FileAccess::Refused);
    QTest::newRow("a folder") << "open" << int(FileAccess::Refused);
    // Opening a pipe for reading normally waits until a writer comes, so the probe has to answer
    // without being held up.
    QTest::newRow("a named pipe without a writer") << "open/pipe" << int(FileAccess::Refused);
    // Reading this device never reaches an end; the name is absolute and is therefore not looked
    // up in the temporary folder.
    QTest::newRow("an endless device") << "/dev/zero" << int(FileAccess::Refused);
}

void TestAtomicFile::probeForReading()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    for (const char* folder : {"open", "shut"}) {
        QVERIFY(QDir(m_dir->path()).mkdir(folder));
        QVERIFY(writeFile(m_dir->filePath(QString(folder) + "/a.r"), "a\n"));
    }
    QVERIFY(writeFile(m_dir->filePath("open/secret.r"), "s\n"));
    QVERIFY(QFile::setPermissions(m_dir->filePath("open"), AllRead | AllExecute | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(m_dir->filePath("open/secret.r"), {}));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("open/pipe")).constData(), 0644), 0);
    // Read and write without execute: the folder's names can be listed, but its files cannot be
    // reached. It has to follow the writes above, which need to get in.
    QVERIFY(QFile::setPermissions(m_dir->filePath("shut"), QFile::ReadOwner | QFile::WriteOwner));
    QString reason;
    FileAccess access;
    {
        KEST_UNPRIVILEGED_FILES(user);
        access = probeFileForReading(name.startsWith('/') ? name : m_dir->filePath(name), &reason);
    }
    // cleanup repairs only m_folder, so this folder is reopened here, and ahead of the checks,
    // because a failed comparison leaves the function at once.
    QFile::setPermissions(m_dir->filePath("shut"), AllRead | AllExecute | QFile::WriteOwner);
    QCOMPARE(int(access), expected);
    // A reason is given exactly when access is refused; a missing file leaves it empty, just as a
    // readable one does.
    QCOMPARE(reason.isEmpty(), access != FileAccess::Refused);
}

void TestAtomicFile::fullDiskKeepsTheFileAndSaysSo_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("inPlace"); // the folder refuses new files
    QTest::addColumn<QString>("reason");
    const QString full = "No space left on device";
    // So few bytes can wait in a buffer until it is flushed, so the lack of space may show up
    // late; the larger row meets it while still writing.
    QTest::newRow("less than a write buffer") << 5000 << false << full;
    QTest::newRow("more than a write buffer") << 100000 << false << full;
    QTest::newRow("rewritten in place") << 100000 << true << full + ". The file keeps its previous content.";
}

void TestAtomicFile::fullDiskKeepsTheFileAndSaysSo()
{
    QFETCH(int, size);
    QFETCH(bool, inPlace);
    QFETCH(QString, reason);
    const QString disk = m_dir->filePath("disk");
    QVERIFY(QDir().mkdir(disk));
    const SmallFileSystem fileSystem(disk);
    if (!fileSystem.mounted())
        QSKIP("mounting a small file system needs root");
    const QString folder = disk + "/work", path = folder + "/doc.r";
    QVERIFY(QDir().mkdir(folder));
    const QByteArray old = "old <- 1\n";
    QVERIFY(writeFile(path, old));
    QVERIFY(QFile::setPermissions(path, AllRead | AllWrite));
    // Fourteen pages more leave one free: room for the first bytes of a new file, not all.
    QVERIFY(writeFile(disk + "/filler", QByteArray(14 * SmallFileSystem::PageSize, 'f')));
    if (inPlace)
        QVERIFY(QFile::setPermissions(folder, AllRead | AllExecute));

    QString error;
    bool ok = true;
    {
        // Declared outside the condition so that the identity lasts through the save. Only the
        // in-place row needs it: root would create a new file in the closed folder regardless.
        std::optional<UnprivilegedFiles> user;
        if (inPlace) {
            user.emplace();
            if (!user->active())
                QSKIP("running as root without the right to take an ordinary file-system identity");
        }
        ok = writeFileSafely(path, QByteArray(size, 'n'), &error);
    }
    // Reopened before the first check that can return early, so the folder can be deleted either
    // way.
    QFile::setPermissions(folder, AllRead | AllExecute | QFile::WriteOwner);
    QVERIFY(!ok);
    // The whole message is compared here, so the system's reason and the note about the kept
    // content must both be exact.
    QCOMPARE(error, writeErrorText(path, reason));
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.r"});
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
