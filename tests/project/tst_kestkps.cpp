// kest-kps on a project file: the tree it prints and the file it writes back.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString fixtures = QStringLiteral(KEST_SOURCE_DIR "/tests/project/fixtures/");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unopenable file reads as the text "(unreadable)", so missing output can't pass for an
    // empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

struct Run {
    // Stays -1 when the process never started, overran the time limit or crashed, so none of the
    // expected codes 0, 1 and 2 can match.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run kestKps(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so the run doesn't take its locale from
    // the machine that runs the tests.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-kps"), arguments);
    if (!process.waitForFinished(60000))
        return {};
    // The exit code of a crashed process has no meaning, hence the check of exitStatus() first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace

class TestKestKps : public QObject {
    Q_OBJECT
private slots:
    void printsTheTreeAndWritesItBack();
    void errors();
};

void TestKestKps::printsTheTreeAndWritesItBack()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.kps"));
    const Run run = kestKps({fixtures + QStringLiteral("mixed.kps"), out});
    QCOMPARE(run.exitCode, 0);
    // A warning on stderr fails the test too, even with exit code 0.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, readFile(fixtures + QStringLiteral("mixed.tree")));
    QCOMPARE(readFile(out), readFile(fixtures + QStringLiteral("mixed.written.kps")));

    // What it wrote is a fixed point: read and written again, the same bytes.
    const QString again = dir.filePath(QStringLiteral("again.kps"));
    QCOMPARE(kestKps({out, again}).exitCode, 0);
    QCOMPARE(readFile(again), readFile(out));
}

void TestKestKps::errors()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.kps"));
    Run run = kestKps({missing});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    // The path and the text, which the model's message separates with two carriage returns, stand
    // here with newlines between them.
    QCOMPARE(run.err, "kest-kps: " + QFile::encodeName(missing) + "\n\nFile not found!\n");

    // The parent folder doesn't exist, so reading succeeds and only the write can fail.
    const QString unwritable = dir.filePath(QStringLiteral("no-folder/out.kps"));
    run = kestKps({fixtures + QStringLiteral("mixed.kps"), unwritable});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QFile::encodeName(unwritable)), run.err.constData());
    QVERIFY(!QFile::exists(unwritable));

    // Wrong usage has its own code, 2, apart from the 1 of a file that can't be read or written.
    QCOMPARE(kestKps({}).exitCode, 2);
}

QTEST_GUILESS_MAIN(TestKestKps)
#include "tst_kestkps.moc"
