// One instance per desktop: a real second kest-r process hands its files to this one.
#include "app/SettingsStore.h"
#include "app/SingleInstance.h"
#include "app/StartupFiles.h"
#include "app/ufrmMain.h"
#include "editor/ufrmEditor.h"
#include "rlang/uDMSyn.h"
#include "support/UnprivilegedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kest;
using kest::testsupport::UnprivilegedFiles;

namespace {

// Makes this process the running instance, with a main window and an InstanceServer, and lets
// clients come to it: real kest-r processes, raw sockets that break the protocol, and servers
// planted by another user. The server works in this thread's event loop, so a test that expects an
// answer must wait with QTest's waiting functions, which keep the loop running, and not with a
// blocking call. Window, server and restore counter are shared by all tests, which therefore
// compare with values taken at their own start.
QByteArray frameOf(const QByteArray& payload)
{
    // A frame is the payload's length in four bytes, highest first, and then the payload: "1027"
    // becomes 00 00 00 04 followed by those four characters.
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

int modeOf(const QString& path)
{
    struct stat info {};
    // lstat() looks at a symbolic link itself, not at its target. The mask keeps the permission
    // bits with setuid, setgid and sticky; -1 equals no mode, so a missing path fails a
    // comparison.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A second user's process listening on unix sockets at the given paths, made from a child of this
// (root) process that gives up root; it passes on every byte it receives through a pipe.
struct PlantedServer {
    pid_t pid = -1;
    int received = -1; // the pipe's reading end

    // Needs root, since the child changes its user. Returns as soon as the child is forked, before
    // the sockets exist, so the caller has to wait for them to appear. The folder may be empty
    // when none is to be made.
    bool start(const QStringList& paths, const QString& folderToCreate)
    {
        std::vector<QByteArray> names;
        for (const QString& path : paths)
            names.push_back(QFile::encodeName(path));
        const QByteArray folder = QFile::encodeName(folderToCreate);
        int pipeFds[2];
        // Close-on-exec keeps the pipe out of the kest-r processes that tests start later.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return false;
        pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            ::close(pipeFds[0]);
            // The group goes first: once root is given up the process may no longer change it. The
            // child leaves through _exit(), so it doesn't run the exit handlers it shares with the
            // test process.
            if (::setgid(UnprivilegedFiles::Nobody) != 0 || ::setuid(UnprivilegedFiles::Nobody) != 0)
                ::_exit(1);
            // Made before the sockets, because one of them may lie in it. The chmod() is needed as
            // well, since the umask takes bits away from the mode given to mkdir().
            if (!folder.isEmpty()) {
                ::mkdir(folder.constData(), 0777);
                ::chmod(folder.constData(), 0777);
            }
            std::vector<int> listeners;
            for (const QByteArray& name : names) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                // Zeroed, so the path copied in without its terminator still ends in a zero byte.
                struct sockaddr_un address {};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
                if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
                    ::_exit(2);
                ::chmod(name.constData(), 0777);
                listeners.push_back(fd);
            }
            // Runs until the destructor kills the child. The listeners don't block, so one without
            // clients can't hold up the others.
            for (;;) {
                for (int listener : listeners) {
                    ::fcntl(listener, F_SETFL, O_NONBLOCK);
                    const int client = ::accept(listener, nullptr, nullptr);
                    if (client < 0)
                        continue;
                    char buffer[4096];
                    ::fcntl(client, F_SETFL, O_NONBLOCK);
                    // Listens to a client for 50 rounds of 2 ms, about a tenth of a second, and
                    // then hangs up without having answered.
                    for (int i = 0; i < 50; ++i) {
                        const ssize_t n = ::read(client, buffer, sizeof buffer);
                        if (n > 0)
                            (void)!::write(pipeFds[1], buffer, size_t(n));
                        ::usleep(2000);
                    }
                    ::close(client);
                }
                ::usleep(10000);
            }
        }
        ::close(pipeFds[1]);
        received = pipeFds[0];
        ::fcntl(received, F_SETFL, O_NONBLOCK);
        return true;
    }

    // Drains the pipe, so bytes are returned once only. The reading end doesn't block: the loop
    // ends when the pipe is empty as well as when the child is gone.
    QByteArray bytesReceived() const
    {
        QByteArray all;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(received, buffer, sizeof buffer)) > 0)
            all.append(buffer, n);
        return all;
    }

    ~PlantedServer()
    {
        // The test for a real pid matters: kill() with -1 would signal every process it may reach.
        // waitpid() then collects the child so that no zombie stays.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (received >= 0)
            ::close(received);
    }
};

int openDescriptors(qint64 pid)
{
    // Counts the entries Linux lists for the process; a process that has ended gives 0.
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs the slots in the order declared. This one expects exactly two open documents,
    // so it must stay ahead of the others that open files.
    void secondStartHandsOverInOrder();
    void secondStartWithoutFilesOnlyRestores();
    void socketIsUserOnly();
    void strangersAreRefused_data();
    void strangersAreRefused();
    void stalledClientBlocksNobody();
    void tricklingClientIsDropped();
    void restoreFloodRestoresOnce();
    void busyInstanceIsWaitedFor();
    void privateFolder_data();
    void privateFolder();
    void plantedSocketGetsNothing();
    void exhaustedDescriptorsKeepTheSocket();

private:
    int runSecond(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    QString file(const QString& name);

    // Declared first and so destroyed last: the folders outlive the store, window and server that
    // use them.
    QTemporaryDir m_config, m_work;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    std::unique_ptr<TfrmKestMain> m_main;
    std::unique_ptr<InstanceServer> m_server;
    int m_restores = 0;
};

void TestSingleInstance::initTestCase()
{
    m_store = std::make_unique<SettingsStore>(m_config.filePath("Kest"));
    m_main = std::make_unique<TfrmKestMain>(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->show();
    m_server = std::make_unique<InstanceServer>();
    QVERIFY(m_server->listen());
    // Setting the callbacks after listen() loses nothing, because no client is served until the
    // event loop runs.
    m_server->onOpenEntry = [this](const QString& entry) { m_main->openStartupEntry(entry); };
    m_server->onRestore = [this] { ++m_restores; };
}

void TestSingleInstance::cleanupTestCase()
{
    for (TfrmEditor* doc : m_main->documents())
        doc->grantClose();
    // The server goes before the window, since its callback for entries uses m_main.
    m_server.reset();
    m_main.reset();
}

// Creates the file in m_work, which is also the working directory of the second process. Tests
// pass it the bare name and expect the full path returned here, so relative names must be resolved
// against the second process's folder.
QString TestSingleInstance::file(const QString& name)
{
    QFile f(m_work.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write("x <- 1\n");
    return f.fileName();
}

// Starts a second kest-r and serves this instance's event loop until it ends.
int TestSingleInstance::runSecond(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(m_work.path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(KEST_BUILD_DIR "/bin/kest-r", args);
    // Failures are negative, so they can't be mistaken for an exit code: -1 for not started, -2
    // for still running after a minute, -3 for a crash.
    if (!second.waitForStarted(30000))
        return -1;
    // Waits with the event loop running. QProcess::waitForFinished() would stop this instance from
    // answering, and the second one would wait in vain.
    if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000))
        return -2;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
}

void TestSingleInstance::secondStartHandsOverInOrder()
{
    const QString a = file("a.r"), b = file("b.r");
    const int restoresBefore = m_restores;
    QCOMPARE(runSecond({"a.r", "b.r"}), 0);
    // One restore for the whole start, although two files were handed over.
    QCOMPARE(m_restores, restoresBefore + 1);
    const QList<TfrmEditor*> docs = m_main->documents();
    QCOMPARE(docs.size(), 2);
    QCOMPARE(docs[0]->DocumentName, a);
    QCOMPARE(docs[1]->DocumentName, b);
    QCOMPARE(m_main->activeDocument()->DocumentName, b);
    // A line handed over moves the caret.
    QCOMPARE(runSecond({"a.r", "lin=1"}), 0);
    QCOMPARE(m_main->activeDocument()->DocumentName, a);
}

void TestSingleInstance::secondStartWithoutFilesOnlyRestores()
{
    const int docs = int(m_main->documents().size());
    const int restoresBefore = m_restores;
    QCOMPARE(runSecond({}), 0);
    QCOMPARE(m_restores, restoresBefore + 1);
    QCOMPARE(int(m_main->documents().size()), docs);
}

void TestSingleInstance::socketIsUserOnly()
{
    const QFileInfo socket(instanceSocketPath());
    QVERIFY(socket.exists());
    // Leaves only the read and write bits of group and others, none of which may be set.
    QCOMPARE(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());
}

void TestSingleInstance::strangersAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const auto frame = frameOf;
    // The length 9 is given because the literal contains zero bytes. The frame itself is well
    // formed, five bytes announced and five sent, so it must be refused for its content.
    QTest::newRow("garbage") << QByteArray("\x00\x00\x00\x05hello", 9);
    QTest::newRow("unknown message") << frame("1026 \"/etc/passwd\"");
    // Announces 2147483647 bytes and sends 1000.
    QTest::newRow("huge frame") << QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(1000, 'x');
    // The entry comes without FindPreviousInstance, which has to be the first frame.
    QTest::newRow("entry before the handshake") << frame("1025 \"/nonexistent\"");
    QTest::newRow("garbage after the handshake") << frame(FindPreviousInstance) + frame("junk");
}

void TestSingleInstance::strangersAreRefused()
{
    QFETCH(QByteArray, bytes);
    const int docs = int(m_main->documents().size());
    QLocalSocket socket;
    socket.connectToServer(instanceSocketPath());
    // The kernel completes the connection from the listener's queue, so this succeeds although the
    // server has not run yet.
    QVERIFY(socket.waitForConnected(5000));
    socket.write(bytes);
    socket.flush();
    // Both ends live in this process: the server reads and hangs up only because qWaitFor() runs
    // the event loop.
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 15000));
    QCOMPARE(int(m_main->documents().size()), docs);
    // The instance still serves a real second start.
    const QString c = file("c.r");
    QCOMPARE(runSecond({"c.r"}), 0);
    QCOMPARE(m_main->activeDocument()->DocumentName, c);
}

// The stalled socket stays connected during the second start, so the server must not wait for one
// client's frame before it serves the next.
void TestSingleInstance::stalledClientBlocksNobody()
{
    QLocalSocket stalled;
    stalled.connectToServer(instanceSocketPath());
    QVERIFY(stalled.waitForConnected(5000));
    stalled.write(QByteArray("\x00\x00\x10\x00partial", 11)); // announces 4096 bytes, sends 7
    stalled.flush();
    const QString d = file("d.r");
    QCOMPARE(runSecond({"d.r"}), 0);
    QCOMPARE(m_main->activeDocument()->DocumentName, d);
}

void TestSingleInstance::tricklingClientIsDropped()
{
    QLocalSocket client;
    client.connectToServer(instanceSocketPath());
    QVERIFY(client.waitForConnected(5000));
    client.write(frameOf(FindPreviousInstance) + QByteArray("\x00\x00\x10\x00", 4)); // then a 4096-byte frame
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, &client, [&client] {
        client.write("x");
        client.flush();
    });
    // A byte every half second means the client is never silent for long, yet the 4096 bytes would
    // take over half an hour. A limit that starts anew with each byte would never end it; the 30
    // seconds below require one that doesn't.
    trickle.start(500);
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QLocalSocket::UnconnectedState, 30000);
}

void TestSingleInstance::restoreFloodRestoresOnce()
{
    const int restoresBefore = m_restores;
    const QByteArray path = QFile::encodeName(instanceSocketPath());
    std::atomic<bool> done = false;
    // Opened outside the thread so that this thread can shut it down if the flood hangs.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The flood uses blocking calls and therefore needs its own thread: in this one, send() would
    // wait on a full buffer for a server that can't run.
    std::thread flood([&] {
        struct sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            QByteArray bytes = frameOf(FindPreviousInstance);
            // 50000 frames of 8 bytes, 400000 bytes behind a single handshake.
            for (int i = 0; i < 50000; ++i)
                bytes += frameOf("1027");
            for (qsizetype sent = 0; sent < bytes.size();) {
                // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
                // connection closed by the server into an error; the SIGPIPE raised otherwise
                // would end the test process.
                const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::shutdown(fd, SHUT_WR);
            char answers[4096];
            // After the sending side is closed, reading goes on until the server hangs up, so done
            // is not set before then unless the connection fails.
            while (::read(fd, answers, sizeof answers) > 0) {
            }
        }
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 60000);
    // Wakes the thread from a blocked send() or read(), so that join() returns even after a
    // timeout.
    if (!ended)
        ::shutdown(fd, SHUT_RDWR);
    flood.join();
    ::close(fd);
    // Checked only after join(): QVERIFY returns from the test, and destroying a thread that is
    // still joinable terminates the program.
    QVERIFY(ended);
    QCOMPARE(m_restores, restoresBefore + 1);
}

void TestSingleInstance::busyInstanceIsWaitedFor()
{
    const QString e = file("e.r");
    QProcess second;
    second.setWorkingDirectory(m_work.path());
    second.setReadChannel(QProcess::StandardError);
    second.start(KEST_BUILD_DIR "/bin/kest-r", {"e.r"});
    QVERIFY(second.waitForStarted(30000));
    // This instance answers nothing while this loop runs, like one busy loading a large file.
    QByteArray errors;
    QElapsedTimer clock;
    clock.start();
    while (!errors.contains("has not answered") && second.state() == QProcess::Running && clock.elapsed() < 60000) {
        // Blocks without running this thread's event loop, which is what keeps the instance
        // silent. A QTest wait here would let it answer.
        second.waitForReadyRead(1000);
        errors += second.readAllStandardError();
    }
    QVERIFY2(errors.contains("has not answered"), errors.constData());
    QVERIFY2(errors.contains("process " + QByteArray::number(::getpid())), errors.constData());
    // The second process goes on waiting; it neither gives up nor becomes an editor of its own.
    QCOMPARE(second.state(), QProcess::Running);
    InstanceLock probe(instanceSocketPath());
    // The lock is still held, so a further start could not take over the socket meanwhile.
    QVERIFY(!probe.tryAcquire());
    // Once this instance serves again the files arrive.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(m_main->activeDocument()->DocumentName, e);
}

void TestSingleInstance::privateFolder_data()
{
    QTest::addColumn<QString>("runtime");  // unset, private, stranger's, open
    QTest::addColumn<QString>("fallback"); // none, stranger's, open, link
    QTest::addColumn<QString>("expected"); // runtime, fallback, refused
    QTest::newRow("private runtime folder") << "private" << "none" << "runtime";
    QTest::newRow("no runtime folder") << "unset" << "none" << "fallback";
    QTest::newRow("runtime folder of another user") << "stranger's" << "none" << "fallback";
    QTest::newRow("runtime folder open to others") << "open" << "none" << "fallback";
    QTest::newRow("fallback of another user") << "unset" << "stranger's" << "refused";
    QTest::newRow("fallback open to others") << "unset" << "open" << "refused";
    QTest::newRow("fallback is a symbolic link") << "unset" << "link" << "refused";
}

// Builds the runtime and fallback folders in the state the row asks for, points XDG_RUNTIME_DIR
// and TMPDIR at them and asks which folder is chosen. The fallback, kest-r-<uid> in the temp
// folder, is made here only for rows that need a bad one; otherwise instanceFolder() has to create
// it.
void TestSingleInstance::privateFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    if ((runtime == "stranger's" || fallback == "stranger's") && ::geteuid() != 0)
        QSKIP("needs root to give a folder to another user");
    QTemporaryDir temp, runtimeDir;
    // World-writable with the sticky bit, as a shared temp folder usually is.
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 01777) == 0);
    const QByteArray runtimeName = QFile::encodeName(runtimeDir.path());
    const QString folder = temp.path() + "/kest-r-" + QString::number(::getuid());
    const QByteArray folderName = QFile::encodeName(folder);
    if (runtime == "stranger's")
        QVERIFY(::chown(runtimeName.constData(), UnprivilegedFiles::Nobody, UnprivilegedFiles::Nobody) == 0);
    // QTemporaryDir creates its folder for the owner alone, so the "private" rows need no change.
    // Read access for others, 0755, is already too open.
    if (runtime == "open")
        QVERIFY(::chmod(runtimeName.constData(), 0755) == 0);
    if (fallback == "stranger's") {
        QVERIFY(::mkdir(folderName.constData(), 0700) == 0);
        QVERIFY(::chown(folderName.constData(), UnprivilegedFiles::Nobody, UnprivilegedFiles::Nobody) == 0);
    }
    if (fallback == "open") {
        QVERIFY(::mkdir(folderName.constData(), 0700) == 0);
        // A separate chmod(), because the umask would narrow the mode given to mkdir().
        QVERIFY(::chmod(folderName.constData(), 0777) == 0);
    }
    // The target is a private folder of the right user, so only the link itself can be the reason
    // for refusal.
    if (fallback == "link")
        QVERIFY(::symlink(runtimeName.constData(), folderName.constData()) == 0);

    // The variables belong to the whole test process and later tests find the server's socket
    // through them. They are therefore put back before the first check, which could leave the
    // function early.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedTemp = qgetenv("TMPDIR");
    if (runtime == "unset")
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimeName);
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QString error;
    const QString got = instanceFolder(&error);
    // Asked while the changed environment is still in force, so that it belongs to the same folder
    // as got.
    const QString socket = instanceSocketPath();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);

    if (expected == "refused") {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        QVERIFY(socket.isEmpty());
        QVERIFY2(error.contains(folder), qPrintable(error));
        return;
    }
    QCOMPARE(got, expected == "runtime" ? runtimeDir.path() : folder);
    QCOMPARE(QFileInfo(socket).path(), got);
    // modeOf() doesn't follow links, so this also shows that the chosen folder is no link.
    QCOMPARE(modeOf(got), 0700);
    QCOMPARE(QFileInfo(got).ownerId(), ::getuid());
}

void TestSingleInstance::plantedSocketGetsNothing()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as a second user");
    // The victim's runtime folder is unusable (it is not the user's), so the socket would go to
    // the shared temp folder, where another user was first.
    QTemporaryDir temp, strangersRuntime;
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 01777) == 0);
    QVERIFY(::chown(QFile::encodeName(strangersRuntime.path()).constData(), UnprivilegedFiles::Nobody,
                    UnprivilegedFiles::Nobody) == 0);
    const QString socketName = QFileInfo(instanceSocketPath()).fileName();
    const QString folder = temp.path() + "/kest-r-" + QString::number(::getuid());
    // Sockets are planted both directly in the temp folder and in the fallback folder, so a client
    // that looks in either place would find the stranger.
    const QString inFolder = folder + '/' + socketName, inTemp = temp.path() + '/' + socketName;
    PlantedServer planted;
    QVERIFY(planted.start({inTemp, inFolder}, folder));
    // The child binds its sockets after start() has returned.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inTemp) && QFileInfo::exists(inFolder), 10000);

    // The client asks who serves before it says anything.
    QCOMPARE(handOverTo(inFolder, {"\"/home/victim/secret.r\""}), HandOverResult::WrongServer);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", strangersRuntime.path());
    env.insert("TMPDIR", temp.path());
    const QString f = file("f.r");
    QProcess victim;
    victim.setProcessEnvironment(env);
    victim.setWorkingDirectory(m_work.path());
    victim.setReadChannel(QProcess::StandardError);
    victim.start(KEST_BUILD_DIR "/bin/kest-r", {"f.r"});
    QVERIFY(victim.waitForStarted(30000));
    QByteArray errors;
    // The comma-free sum keeps what was read in earlier rounds, as the message may arrive in
    // pieces; the second condition ends the wait early if the process is gone.
    QTRY_VERIFY_WITH_TIMEOUT((errors += victim.readAllStandardError()).contains("belongs to another user")
                                 || victim.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(errors.contains(folder.toUtf8()), errors.constData());
    // It runs as an editor of its own rather than ending with the file sent elsewhere.
    QCOMPARE(victim.state(), QProcess::Running);
    victim.kill();
    victim.waitForFinished(30000);
    // Checked last, so it covers both the direct hand-over and the real process: neither may have
    // sent a single byte.
    QCOMPARE(planted.bytesReceived(), QByteArray());
}

void TestSingleInstance::exhaustedDescriptorsKeepTheSocket()
{
    QTemporaryDir runtime, config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A runtime folder of its own gives this instance its own socket, apart from the one this
    // process serves.
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", config.path());
    const QString socket = runtime.path() + '/' + QFileInfo(instanceSocketPath()).fileName();
    // A first instance with few file descriptors to spare.
    const int limit = 48;
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    // The program's path arrives as $0, and exec replaces the shell, so processId() is that of
    // kest-r and the limit applies to it.
    first.start("sh", {"-c", QStringLiteral("ulimit -n %1 && exec \"$0\"").arg(limit), KEST_BUILD_DIR "/bin/kest-r"});
    QVERIFY(first.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 60000);
    // Up with its window: a first hand-over is answered.
    QCOMPARE(runSecond({}, env), 0);

    const QByteArray path = QFile::encodeName(socket);
    std::vector<int> idle;
    // 60 connections are more than the 48 descriptors allow. The sockets don't block, so connect()
    // can't hang once the listener's queue is full.
    for (int i = 0; i < 60; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        struct sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        idle.push_back(fd);
    }
    // The instance takes clients until only its spare descriptors are left, and goes on living.
    const int spareFrom = limit - InstanceServer::SpareDescriptors;
    // Also ends when the process has died, so that the next check reports this at once and not
    // after the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(openDescriptors(first.processId()) >= spareFrom - 1 || first.state() != QProcess::Running, 30000);
    QCOMPARE(first.state(), QProcess::Running);
    // Below the limit: the instance stopped accepting while it still had descriptors for its own
    // needs.
    QVERIFY(openDescriptors(first.processId()) < limit);
    for (int fd : idle)
        ::close(fd);
    QVERIFY(QFileInfo::exists(socket));
    const QString g = file("g.r");
    // With the idle clients gone the same instance must serve again, through the socket it has
    // kept.
    QCOMPARE(runSecond({"g.r"}, env), 0);
    QVERIFY(QFileInfo::exists(socket));
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(30000))
        first.kill();
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
