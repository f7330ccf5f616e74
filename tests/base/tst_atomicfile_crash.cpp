// A save killed at any moment leaves the file whole: a child process saves a 30 MB document and is
// killed at a random point of the save; the file must then hold exactly the old or the new bytes.
#include "base/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace kest;

namespace {
constexpr qsizetype DocumentSize = 30 * 1024 * 1024;
constexpr int Rounds = 50;
const char* const ChildVariable = "KEST_SAVE_CHILD";

// Generation n of the document: every 8-byte word holds n and its offset, so two generations
// differ in every word and a file spliced from both, or cut short, matches neither.
QByteArray document(quint64 generation)
{
    QByteArray bytes(DocumentSize, Qt::Uninitialized);
    auto* words = reinterpret_cast<quint64*>(bytes.data());
    for (qsizetype i = 0; i < DocumentSize / 8; ++i)
        words[i] = (generation << 40) ^ quint64(i);
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The child: "PATH GENERATION" in the environment; says "saving" once the new bytes are ready,
// then saves them.
int runSavingChild(const QByteArray& request)
{
    const QList<QByteArray> parts = request.split(' ');
    const QByteArray bytes = document(parts.value(1).toULongLong());
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    QString error;
    if (!writeFileSafely(QString::fromLocal8Bit(parts.value(0)), bytes, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
} // namespace

class TestAtomicFileCrash : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOldOrNew();
};

void TestAtomicFileCrash::killedSaveLeavesOldOrNew()
{
    // On the build tree's file system (a real disk), not a memory-backed temp folder.
    QTemporaryDir dir(QStringLiteral(KEST_BUILD_DIR "/tests/crash-save-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("model.R"));
    quint64 generation = 1;
    QByteArray current = document(generation);
    QVERIFY(writeFileSafely(path, current));

    // How long one save takes here: the kill moments are spread over it (and a little past it).
    const QByteArray sample = document(0);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(writeFileSafely(dir.filePath(QStringLiteral("timing.R")), sample));
    const qint64 saveMicroseconds = qMax<qint64>(clock.nsecsElapsed() / 1000, 1000);
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("timing.R"))));

    int keptOld = 0, gotNew = 0;
    for (int round = 0; round < Rounds; ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ChildVariable, path + ' ' + QString::number(generation + 1));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForStarted(30000), qPrintable(child.errorString()));
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(60000), "the child never began to save");

        const qint64 delay = QRandomGenerator::global()->bounded(saveMicroseconds * 5 / 4);
        QThread::usleep(static_cast<unsigned long>(delay));
        child.kill();
        QVERIFY(child.waitForFinished(60000));

        const QByteArray found = readAll(path);
        const QByteArray next = document(generation + 1);
        if (found == current) {
            ++keptOld;
        } else if (found == next) {
            ++gotNew;
            ++generation;
            current = next;
        } else {
            QFAIL(qPrintable(QStringLiteral("round %1: the file is torn (%2 bytes, killed after %3 us)")
                                 .arg(round).arg(found.size()).arg(delay)));
        }
        // A killed save may leave its temporary file: remove it, or 50 of them fill the disk.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (name != QLatin1String("model.R"))
                QFile::remove(dir.filePath(name));
    }
    qInfo("one save: %lld us; after %d kills the file kept the old bytes %d times and had the new %d times",
          saveMicroseconds, Rounds, keptOld, gotNew);
}

int main(int argc, char** argv)
{
    const QByteArray request = qgetenv(ChildVariable);
    if (!request.isEmpty())
        return runSavingChild(request);
    QCoreApplication app(argc, argv);
    TestAtomicFileCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atomicfile_crash.moc"
