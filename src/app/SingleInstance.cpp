// Single-instance socket: server side in the first instance, hand-over in the second.
#include "app/SingleInstance.h"
#include "app/InstanceFrames.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kest {
namespace {

// Makes one process per user and display the first instance and lets later ones pass their files
// to it. claimOrHandOver tries the file lock and, when another process holds it, talks to that
// process over a local socket, repeating both until one succeeds or the socket proves to be
// another user's. The lock decides who is first; the socket only carries messages, each answered
// before the next is sent. On the server side a notifier drives acceptConnections, and each
// accepted client gets a Connection that reads frames and calls onRestore or onOpenEntry.
constexpr int ReplyPollMs = 200;

struct Peer {
    bool known = false;
    uid_t uid = 0;
    pid_t pid = 0;
};

// Asks the kernel who is at the other end of the socket, so the answer does not depend on anything
// the peer sends. On failure known stays false, and callers treat that like a foreign user.
Peer peerOf(int fd)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return {};
    return {true, cred.uid, cred.pid};
}

// Reads one reply frame; waits as long as the connection lasts.
bool readReply(QLocalSocket& socket, QByteArray& buffer, QByteArray& reply, const std::function<void()>& waiting)
{
    bool bad = false;
    // Bytes beyond the first complete frame stay in buffer, which the caller passes in again for
    // the next reply.
    while (!takeInstanceFrame(buffer, reply, bad)) {
        if (bad || socket.state() != QLocalSocket::ConnectedState)
            return false;
        if (!socket.waitForReadyRead(ReplyPollMs)) {
            if (socket.state() != QLocalSocket::ConnectedState)
                return false;
            if (waiting)
                waiting();
        }
        buffer += socket.readAll();
    }
    return true;
}

// Gives every display its own socket name: ":0" becomes "_0" and "wayland-0" becomes "wayland_0".
// Wayland's variable wins when both are set.
QString displayTag()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    QString tag;
    for (QChar c : display)
        tag += c.isLetterOrNumber() ? c : QChar('_');
    return tag.isEmpty() ? QStringLiteral("none") : tag;
}

bool isPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
           && (info.st_mode & 0777) == 0700;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// Prefers the session's runtime folder and falls back to one under the temporary folder. The
// fallback is used only if it is a real folder, owned by this user, with mode 0700; otherwise the
// result is a null string and error, if given, says why.
QString instanceFolder(QString* error)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);

    const QString folder = QDir::tempPath() + QStringLiteral("/kest-r-%1").arg(getuid());
    const QByteArray name = QFile::encodeName(folder);
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1 %2; Kest-R runs without handing files to a running copy.").arg(folder, why);
        return QString();
    };
    // An existing folder is no failure here, as it is normally left from an earlier run; the
    // checks below decide whether it will do.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QStringLiteral("cannot be created: %1").arg(systemError(errno)));
    struct stat info {};
    // lstat does not follow a symbolic link, so a link by this name is refused as not being a
    // folder.
    if (::lstat(name.constData(), &info) != 0)
        return refuse(QStringLiteral("cannot be read: %1").arg(systemError(errno)));
    if (!S_ISDIR(info.st_mode))
        return refuse(QStringLiteral("is not a folder"));
    if (info.st_uid != getuid())
        return refuse(QStringLiteral("belongs to another user (uid %1)").arg(info.st_uid));
    // Made here with mode 0700; another mode means others may have put files in it meanwhile.
    if ((info.st_mode & 0777) != 0700)
        return refuse(QStringLiteral("is open to other users (mode %1)").arg(info.st_mode & 0777, 3, 8, QChar('0')));
    return folder;
}

QString instanceSocketPath(QString* error)
{
    const QString folder = instanceFolder(error);
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/kest-r-%1-%2.sock").arg(getuid()).arg(displayTag());
}

InstanceLock::InstanceLock(const QString& socketPath)
    : m_path(socketPath.isEmpty() ? QString() : socketPath + QStringLiteral(".lock"))
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with the descriptor
}

// Never blocks. Once the lock is held, further calls return true without touching the file; after
// a failed flock the descriptor stays open for the next try.
bool InstanceLock::tryAcquire()
{
    if (m_held)
        return true;
    if (m_path.isEmpty())
        return false;
    if (m_fd < 0) {
        // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise
        // keep the lock alive after this process has ended.
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return false;
    }
    // The kernel drops this lock when its holder ends, even by a crash, so a lock file left on
    // disk does not block the next start.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    m_held = true;
    const QByteArray pid = QByteArray::number(qint64(getpid())) + '\n';
    // The process number only serves the message to a waiting copy, so a failed write is ignored
    // and the lock still counts.
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0);
    return true;
}

// Returns 0 when the file cannot be read or holds no number, and the caller then leaves the
// process out of its message.
qint64 InstanceLock::holderPid() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.read(32).trimmed().toLongLong();
}

HandOverResult handOverTo(const QString& socketPath, const QStringList& entries, const std::function<void()>& waiting)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(1000))
        return HandOverResult::NoAnswer;
    // The server's user is checked before a single byte is sent, so no file name reaches a process
    // of another user.
    const Peer server = peerOf(int(socket.socketDescriptor()));
    if (!server.known || server.uid != getuid()) {
        socket.abort();
        return HandOverResult::WrongServer;
    }
    QByteArray buffer, reply;
    // The order is fixed: greeting, then "1027", then one "1025 " message per entry. The server
    // ends the connection if anything comes before the greeting.
    socket.write(instanceFrame(FindPreviousInstance));
    if (!readReply(socket, buffer, reply, waiting) || reply.toUInt() != InstanceHandshake)
        return HandOverResult::NoAnswer;
    socket.write(instanceFrame("1027"));
    if (!readReply(socket, buffer, reply, waiting) || reply != "ok")
        return HandOverResult::NoAnswer;
    for (const QString& entry : entries) {
        const QByteArray message = "1025 " + entry.toUtf8();
        if (message.size() > MaxFrame)
            continue; // longer than any path; the instance would end the connection, and the retry would too
        socket.write(instanceFrame(message));
        if (!readReply(socket, buffer, reply, waiting) || reply != "ok")
            return HandOverResult::NoAnswer;
    }
    socket.disconnectFromServer();
    return HandOverResult::Done;
}

StartRole claimOrHandOver(const QString& socketPath, InstanceLock& lock, const QStringList& entries,
                          const std::function<void(const QString&)>& message)
{
    if (socketPath.isEmpty())
        return StartRole::Alone;
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    // Called on every poll for a reply and after every failed try. The clock spans all tries, and
    // told limits the message to one.
    const auto waiting = [&] {
        if (told || clock.elapsed() < SlowInstanceMs)
            return;
        told = true;
        const qint64 pid = lock.holderPid();
        message(QStringLiteral("Kest-R is running already%1 but has not answered for %2 seconds; still waiting to "
                               "hand the files over. End that process to start a new Kest-R.")
                    .arg(pid > 0 ? QStringLiteral(" (process %1)").arg(pid) : QString())
                    .arg(SlowInstanceMs / 1000));
    };
    for (;;) {
        // Tried anew in each round, so that this process becomes the first instance if the holder
        // ends while it waits.
        if (lock.tryAcquire())
            return StartRole::First;
        switch (handOverTo(socketPath, entries, waiting)) {
        case HandOverResult::Done:
            return StartRole::HandedOver;
        case HandOverResult::WrongServer:
            message(QStringLiteral("The socket %1 belongs to another user; Kest-R hands nothing over to it and runs "
                                   "on its own.").arg(socketPath));
            return StartRole::Alone;
        case HandOverResult::NoAnswer:
            // The holder is starting and not listening yet, or it has just ended.
            waiting();
            QThread::msleep(50);
            break;
        }
    }
}

// One client of the instance: reads its frames in the protocol's order within its time budget.
class InstanceServer::Connection : public QObject {
public:
    // Being a child of its socket, the connection is deleted with it; the disconnected and error
    // signals therefore clean up both.
    Connection(InstanceServer& server, QLocalSocket* socket)
        : QObject(socket), m_server(server), m_socket(socket)
    {
        ++m_server.m_connections;
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &Connection::drop);
        m_deadline.start(ConnectionBudgetMs);
        connect(m_socket, &QLocalSocket::readyRead, this, &Connection::readFrames);
        connect(m_socket, &QLocalSocket::disconnected, m_socket, &QObject::deleteLater);
        connect(m_socket, &QLocalSocket::errorOccurred, m_socket, &QObject::deleteLater);
    }
    ~Connection() override { --m_server.m_connections; }

    void readFrames()
    {
        // Opening a file may run a nested event loop (a dialog); frames that arrive meanwhile wait
        // in the socket until this call has finished the current one.
        if (m_busy)
            return;
        // Handling a frame can run events that delete the socket and this object with it. The
        // guard tells, and once it is null no member may be touched.
        QPointer<QLocalSocket> guard(m_socket);
        m_busy = true;
        for (int handled = 0;; ++handled) {
            // The timer is needed because frames already moved into m_buffer would not raise
            // readyRead again.
            if (handled == FramesPerTurn) {
                // A client that sends faster than we answer waits for the window's own events.
                QTimer::singleShot(0, this, &Connection::readFrames);
                break;
            }
            // The buffer outlives the call, so a frame that arrives in pieces is completed by a
            // later one.
            m_buffer += m_socket->readAll();
            QByteArray payload;
            bool bad = false;
            if (!takeInstanceFrame(m_buffer, payload, bad)) {
                if (bad)
                    drop();
                break;
            }
            if (!handle(payload)) {
                if (guard)
                    drop();
                break;
            }
            if (!guard)
                return;
        }
        if (guard)
            m_busy = false;
    }

private:
    void drop()
    {
        m_socket->abort();
        m_socket->deleteLater();
    }

    // False when the frame breaks the protocol.
    bool handle(const QByteArray& payload)
    {
        // Accepted once; a repeated greeting falls through to the end of the chain and breaks the
        // protocol, as does a second "1027".
        if (payload == FindPreviousInstance && !m_greeted) {
            m_greeted = true;
            m_socket->write(instanceFrame(QByteArray::number(InstanceHandshake)));
            return true;
        }
        if (!m_greeted)
            return false;
        QString entry;
        if (payload == "1027") {
            if (m_restored)
                return false;
            m_restored = true;
        } else if (payload.startsWith("1025 ")) {
            entry = QString::fromUtf8(payload.mid(5));
        } else {
            return false;
        }
        // The budget is for waiting on the client: the time the window takes does not count.
        const int left = m_deadline.remainingTime();
        m_deadline.stop();
        QPointer<QLocalSocket> guard(m_socket);
        // A null entry stands for the "1027" message, which carries no path.
        if (entry.isNull()) {
            if (m_server.onRestore)
                m_server.onRestore();
        } else if (m_server.onOpenEntry) {
            m_server.onOpenEntry(entry);
        }
        if (!guard)
            return true;
        // If 300 ms were left when a dialog opened, 300 ms are left after it closes. The minimum
        // of 1 covers a budget that had just run out.
        m_deadline.start(qMax(left, 1));
        m_socket->write(instanceFrame("ok"));
        return true;
    }

    InstanceServer& m_server;
    QLocalSocket* m_socket;
    QTimer m_deadline;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_greeted = false;
    bool m_restored = false;
};

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent)
{
}

InstanceServer::~InstanceServer()
{
    // Without a listening socket of its own, this object must not remove the path, which may
    // belong to the running instance. The notifier goes before the descriptor it watches is
    // closed.
    if (m_listenFd >= 0) {
        delete m_notifier;
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

// For a caller that holds no lock yet. One that already has an InstanceLock on this path must use
// the other overload, since a second descriptor cannot get the lock even within the same process.
bool InstanceServer::listen()
{
    const QString path = instanceSocketPath();
    m_ownLock = std::make_unique<InstanceLock>(path);
    if (!m_ownLock->tryAcquire())
        return false;
    return listen(path);
}

bool InstanceServer::listen(const QString& socketPath)
{
    const QByteArray name = QFile::encodeName(socketPath);
    struct sockaddr_un address {};
    // The name must leave room for the closing zero that the cleared structure supplies: with 108
    // bytes in sun_path, at most 107 may be used.
    if (socketPath.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Non-blocking, because acceptConnections calls accept until it reports that nobody is
    // waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ::unlink(name.constData()); // the lock is ours: whatever is there was left by an instance that ended
    // The mode is set between bind and listen, so no client can connect before it applies.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(name.constData(), 0600) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_path = socketPath;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceServer::acceptConnections);
    return true;
}

namespace {
// Whether the lowest free descriptor lies below the limit less the spare ones.
bool descriptorsToSpare(int anyFd)
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    // Duplicating any open descriptor from 0 upward yields the lowest free number, which is closed
    // again at once. With a limit of 1024 and 40 as the lowest free, 40 plus the spare ones is
    // compared with 1024.
    const int lowestFree = ::fcntl(anyFd, F_DUPFD_CLOEXEC, 0);
    if (lowestFree < 0)
        return false;
    ::close(lowestFree);
    return rlim_t(lowestFree) + InstanceServer::SpareDescriptors < limit.rlim_cur;
}
} // namespace

void InstanceServer::acceptConnections()
{
    // Short of descriptors: the waiting clients stay queued until connections end.
    const auto pauseAccepting = [this] {
        // A queued client keeps the socket readable, so an enabled notifier would fire without
        // pause until a descriptor is free.
        m_notifier->setEnabled(false);
        QTimer::singleShot(100, this, [this] { m_notifier->setEnabled(true); });
    };
    for (;;) {
        if (!descriptorsToSpare(m_listenFd)) {
            pauseAccepting();
            return;
        }
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Neither error concerns the listening socket, only an interrupted call or a client
            // that left early, so the next client is tried.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            return; // the socket stays: a failed accept is no reason to stop being the instance
        }
        const Peer client = peerOf(fd);
        if (!client.known || client.uid != getuid() || m_connections >= MaxConnections) {
            ::close(fd);
            continue;
        }
        auto* socket = new QLocalSocket(this);
        // On success the socket object owns the descriptor and closes it; on failure it is still
        // ours to close.
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        auto* connection = new Connection(*this, socket);
        // The client may have sent its greeting before readyRead was connected, so the first read
        // is made by hand.
        connection->readFrames();
    }
}

} // namespace kest
