// Single-instance socket: server side in the first instance, hand-over in the second.
#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace kest {
namespace {

constexpr int IdleTimeoutMs = 10000;

QByteArray frame(const QByteArray& payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
    return out + payload;
}

// Takes one complete frame from buffer; sets bad when the announced length is out of bounds.
bool takeFrame(QByteArray& buffer, QByteArray& payload, bool& bad)
{
    bad = false;
    if (buffer.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > static_cast<quint32>(MaxFrame)) {
        bad = true;
        return false;
    }
    if (buffer.size() < 4 + static_cast<qsizetype>(length))
        return false;
    payload = buffer.mid(4, length);
    buffer.remove(0, 4 + length);
    return true;
}

bool peerIsThisUser(QLocalSocket* socket)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == getuid();
}

// Reads one reply frame, waiting at most until the deadline.
bool readReply(QLocalSocket& socket, QByteArray& buffer, QByteArray& reply, const QElapsedTimer& clock, int timeoutMs)
{
    bool bad = false;
    while (!takeFrame(buffer, reply, bad)) {
        if (bad)
            return false;
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left))
            return false;
        buffer += socket.readAll();
    }
    return true;
}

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

} // namespace

QString instanceSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/kest-r-%1-%2.sock").arg(getuid()).arg(displayTag());
}

bool handOverToRunningInstance(const QStringList& entries, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(instanceSocketPath());
    if (!socket.waitForConnected(1000))
        return false;
    QElapsedTimer clock;
    clock.start();
    QByteArray buffer, reply;
    socket.write(frame(FindPreviousInstance));
    if (!readReply(socket, buffer, reply, clock, timeoutMs) || reply.toUInt() != InstanceHandshake)
        return false;
    socket.write(frame("1027"));
    if (!readReply(socket, buffer, reply, clock, timeoutMs))
        return false;
    for (const QString& entry : entries) {
        socket.write(frame("1025 " + entry.toUtf8()));
        clock.restart(); // each file may take its time to open
        if (!readReply(socket, buffer, reply, clock, timeoutMs) || reply != "ok")
            return true; // the instance answered the handshake; what it could not take is its own
    }
    socket.disconnectFromServer();
    return true;
}

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent)
{
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen()
{
    const QString path = instanceSocketPath();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // A socket file left by an instance that died: nobody answers it, so take it over.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500))
            return false;
        QLocalServer::removeServer(path);
        if (!m_server->listen(path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::acceptConnection);
    return true;
}

void InstanceServer::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(IdleTimeoutMs);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
            idle->start();
            readFrames(socket);
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrames(socket);
    }
}

void InstanceServer::readFrames(QLocalSocket* socket)
{
    // Opening a file may run a nested event loop (a dialog); frames that arrive meanwhile wait
    // in the socket until this call has finished the current one.
    if (socket->property("kestBusy").toBool())
        return;
    QPointer<QLocalSocket> guard(socket);
    socket->setProperty("kestBusy", true);
    for (;;) {
        QByteArray buffer = socket->property("kestBuffer").toByteArray() + socket->readAll();
        QByteArray payload;
        bool bad = false;
        const bool complete = takeFrame(buffer, payload, bad);
        socket->setProperty("kestBuffer", buffer);
        if (bad) {
            socket->abort();
            break;
        }
        if (!complete)
            break;
        if (payload == FindPreviousInstance) {
            socket->write(frame(QByteArray::number(InstanceHandshake)));
            continue;
        }
        if (payload == "1027") {
            if (onRestore)
                onRestore();
        } else if (payload.startsWith("1025 ")) {
            if (onOpenEntry)
                onOpenEntry(QString::fromUtf8(payload.mid(5)));
        } else {
            socket->abort();
            break;
        }
        if (!guard)
            return;
        socket->write(frame("ok"));
    }
    if (guard)
        socket->setProperty("kestBusy", false);
}

} // namespace kest
