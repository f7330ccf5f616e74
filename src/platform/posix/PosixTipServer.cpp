// PosixTipServer: the call-tip conversation as a loopback TCP line protocol (POSIX sockets).
#include "platform/posix/PosixTipServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Finds a running session through its port file, connects to it on the loopback address and
// exchanges single text lines with it. connect walks the candidates of liveServers, newest first,
// and keeps the first socket that takes the AUTH line; execute then sends without reading, while
// request sends and waits for one answer line. They share m_socket, where -1 means unconnected.
// The socket is non-blocking, so waits go through poll with a time limit.
constexpr const char* ServedService = "TclEval";
constexpr const char* ServedTopic = "CorvantaR";
// Also limits the sending of one whole line in sendLine.
constexpr int ConnectTimeoutMs = 200;   // loopback: a listening session answers at once
// Counts the raw bytes received for one answer, line end included.
constexpr qsizetype MaxAnswerBytes = 64 * 1024;
constexpr qint64 MaxPortFileBytes = 512;

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time-out as waiting forever: 30 ms past the
// deadline gives 0, which makes poll look once and return.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// A folder or file we may trust: ours, not a link, no access for group or others.
bool privateToUs(const QByteArray& path, bool folder)
{
    // lstat looks at the path itself, so a link is seen as a link and fails the type test below.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return false;
    // The mask covers the group and other bits: mode 0600 leaves 0 and passes, 0640 leaves 040 and
    // fails.
    return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool processRuns(qint64 pid)
{
    // kill gives zero and negative numbers a meaning of their own (process groups), so they must
    // not reach it.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only checks the target. EPERM means that the process exists
    // but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Reads key=value lines in any order. Unknown keys are ignored, and the last of a repeated key
// counts.
std::optional<PosixTipServer::Endpoint> readPortFile(const QString& path, qint64 namedPid)
{
    QFile file(path);
    if (file.size() > MaxPortFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    PosixTipServer::Endpoint endpoint;
    bool portOk = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Skips lines without "=" and those with nothing before it.
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (key == "port") {
            const uint port = value.toUInt(&portOk);
            // The range is tested on the wide value, before the cast to 16 bits: 65537 would
            // otherwise turn into port 1.
            portOk = portOk && port > 0 && port < 65536;
            endpoint.port = static_cast<quint16>(port);
        } else if (key == "token") {
            endpoint.token = value;
        } else if (key == "pid") {
            endpoint.pid = value.toLongLong();
        }
    }
    // At least 16 characters, hex digits only, so the token also cannot break the AUTH line it is
    // put into.
    const bool tokenOk = endpoint.token.size() >= 16
        && std::all_of(endpoint.token.begin(), endpoint.token.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    // A file named 4321 must also say pid=4321. A missing pid stays 0 and cannot match, since
    // liveServers passes positive numbers only.
    if (!portOk || !tokenOk || endpoint.pid != namedPid)
        return std::nullopt;
    return endpoint;
}

// Returns a connected descriptor that the caller must close, or -1. It stays non-blocking, which
// sendLine and request count on.
int connectLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (errno == EINPROGRESS) {
        pollfd p {fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // A failed connect makes the socket writable as well, so only SO_ERROR tells whether it
        // succeeded.
        if (::poll(&p, 1, ConnectTimeoutMs) == 1
            && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace

PosixTipServer::PosixTipServer() = default;

PosixTipServer::~PosixTipServer()
{
    disconnect();
}

QString PosixTipServer::portFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime + "/kest-r-tips");
    QString temp = qEnvironmentVariable("TMPDIR");
    if (temp.isEmpty())
        temp = QStringLiteral("/tmp");
    // The temp folder may be shared, so the user id keeps the folders of different users apart.
    return QDir::cleanPath(temp + QStringLiteral("/kest-r-tips-%1").arg(::geteuid()));
}

QList<PosixTipServer::Endpoint> PosixTipServer::liveServers()
{
    struct Found {
        Endpoint endpoint;
        QDateTime modified;
    };
    QList<Found> found;
    const QString folder = portFolder();
    // The folder is checked before any file in it is read or removed.
    if (!privateToUs(QFile::encodeName(folder), true))
        return {};
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        bool numeric = false;
        const qint64 pid = info.fileName().toLongLong(&numeric);
        if (!numeric || pid <= 0 || !privateToUs(QFile::encodeName(info.filePath()), false))
            continue;
        // Reached only for private files with a numeric name, so nothing else in the folder is
        // ever deleted.
        if (!processRuns(pid)) {
            QFile::remove(info.filePath());   // the session ended without cleaning up
            continue;
        }
        // A malformed file of a live process is passed over but stays on disk.
        if (const auto endpoint = readPortFile(info.filePath(), pid))
            found.append({*endpoint, info.lastModified()});
    }
    // Newest file first; at equal times the higher pid goes first, so 812 comes before 640 and the
    // order does not depend on the listing.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.endpoint.pid > b.endpoint.pid;
    });
    QList<Endpoint> servers;
    for (const Found& f : std::as_const(found))
        servers.append(f.endpoint);
    return servers;
}

bool PosixTipServer::connect(const QString& service, const QString& topic)
{
    // The old connection goes first, so a failed connect leaves the object unconnected.
    disconnect();
    if (service != QLatin1String(ServedService) || topic != QLatin1String(ServedTopic))
        return false;
    for (const Endpoint& endpoint : liveServers()) {
        m_socket = connectLoopback(endpoint.port);
        if (m_socket < 0)
            continue;
        // True means only that the token was sent. No reply is read here, so a refusal shows up in
        // a later request.
        if (sendLine("AUTH " + endpoint.token))
            return true;
        disconnect();
    }
    return false;
}

// Adds the line end itself; the text passed in must not hold one.
bool PosixTipServer::sendLine(const QByteArray& line)
{
    if (m_socket < 0)
        return false;
    const QByteArray data = line + '\n';
    qsizetype sent = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ConnectTimeoutMs);
    while (sent < data.size()) {
        // May take only part of the data: of 100 bytes it may accept 60, and the next round sends
        // the other 40. MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that
        // would end the program.
        const ssize_t n = ::send(m_socket, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The send buffer is full: wait for room, but not past the deadline for the whole line.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p {m_socket, POLLOUT, 0};
            if (::poll(&p, 1, msLeft(deadline)) == 1)
                continue;
        }
        return false;
    }
    return true;
}

bool PosixTipServer::execute(const QString& command)
{
    // A line break would start a second protocol line.
    if (command.contains('\n') || command.contains('\r'))
        return false;
    return sendLine("EXECUTE " + command.toUtf8());
}

std::optional<QString> PosixTipServer::request(const QString& item, int timeoutMs, bool* timedOut)
{
    // Cleared before the first exit, so that other failures do not look like a time-out.
    if (timedOut)
        *timedOut = false;
    if (item.contains('\n') || item.contains('\r') || !sendLine("REQUEST " + item.toUtf8()))
        return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    QByteArray answer;
    char buffer[4096];
    while (!answer.contains('\n')) {
        pollfd p {m_socket, POLLIN, 0};
        // The time left is worked out anew each round, so an answer that trickles in cannot
        // stretch the total wait.
        const int ready = ::poll(&p, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (timedOut)
                *timedOut = ready == 0;   // the session is busy: no answer in time
            return std::nullopt;
        }
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return std::nullopt;   // closed before a whole line
        answer.append(buffer, n);
        if (answer.size() > MaxAnswerBytes)
            return std::nullopt;
    }
    QByteArray line = answer.left(answer.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    // An empty tip is an answer too: the result holds an empty string, unlike the missing value of
    // a failure.
    if (line == "TIP")
        return QString();
    // "TIP mean(x)" yields "mean(x)"; a line with any other start counts as no answer.
    if (!line.startsWith("TIP "))
        return std::nullopt;
    return QString::fromUtf8(line.mid(4));
}

void PosixTipServer::disconnect()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        // Marks the object unconnected, so a repeated call does not close the descriptor twice.
        m_socket = -1;
    }
}

} // namespace platform
