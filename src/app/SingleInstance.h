// One Kest-R per desktop: the first instance listens on a per-user local socket; a second start
// hands its start-up entries to it and ends.
//
// Protocol (every message a frame: 4-byte big-endian length, then UTF-8 text, at most
// MaxFrame bytes): the client sends "Editor: find previous instance" and the server answers
// with the decimal InstanceHandshake; then the client sends "1027" (restore and come to the
// front) and "1025 " + one start-up entry per file, each answered with "ok" once the file is
// open. Anything else closes the connection.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace kest {

inline constexpr quint32 InstanceHandshake = 0x4B455352; // "KESR"
inline constexpr int MaxFrame = 64 * 1024;
inline constexpr const char* FindPreviousInstance = "Editor: find previous instance";

// The socket of this user on this desktop (in the runtime folder, or the temp folder).
QString instanceSocketPath();

// Second-instance role: true when a running instance took the entries (in order, each
// acknowledged), false when none answers.
bool handOverToRunningInstance(const QStringList& entries, int timeoutMs = 10000);

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Starts listening (user-only access); false when another live instance owns the socket.
    bool listen();

    // Called for each handed-over entry before it is acknowledged, and for a restore request.
    std::function<void(const QString& entry)> onOpenEntry;
    std::function<void()> onRestore;

private:
    void acceptConnection();
    void readFrames(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};

} // namespace kest
