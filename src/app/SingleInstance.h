// One Kest-R per desktop: the first instance listens on a per-user local socket; a second start
// hands its start-up entries to it and ends.
//
// The socket lives in a folder private to the user (the runtime folder, or a folder of the user's
// own in the temp folder), beside a lock file. The instance holds an flock() on the lock file for
// its whole life: whoever holds it is the instance, so a busy or stopped instance is waited for
// rather than replaced, and only a socket whose lock is free is taken over.
//
// Protocol (every message a frame: 4-byte big-endian length, then UTF-8 text, at most
// MaxFrame bytes): the client sends "Editor: find previous instance" and the server answers
// with the decimal InstanceHandshake; then the client sends "1027" (restore and come to the
// front) and "1025 " + one start-up entry per file, each answered with "ok" once the file is
// open. Anything else, or anything out of that order, closes the connection. The client talks
// only to a server of its own user (SO_PEERCRED), the server only to clients of its own user.
#pragma once

#include "app/InstanceFrames.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace kest {

inline constexpr quint32 InstanceHandshake = 0x4B455352; // "KESR"
inline constexpr const char* FindPreviousInstance = "Editor: find previous instance";
// After this long without an answer a waiting second start says what it waits for.
inline constexpr int SlowInstanceMs = 10000;

// The folder of this user's instance socket: $XDG_RUNTIME_DIR when it is a folder of the user's
// own with mode 0700, otherwise "kest-r-<uid>" in the temp folder, created with mode 0700. Empty,
// with the reason in *error, when that folder belongs to someone else, is open to others or is
// no plain folder.
QString instanceFolder(QString* error = nullptr);

// The socket of this user on this desktop; empty (with *error) when there is no private folder.
QString instanceSocketPath(QString* error = nullptr);

// The instance's flock() on the lock file beside its socket, held until destruction.
class InstanceLock {
public:
    explicit InstanceLock(const QString& socketPath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock when it is free; true once held. Never waits.
    bool tryAcquire();
    bool held() const { return m_held; }
    // The process that holds the lock, as it wrote itself into the file; 0 when unknown.
    qint64 holderPid() const;

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};

enum class HandOverResult {
    Done,        // the instance answered and took the entries
    NoAnswer,    // nobody listens, or the connection ended before the hand-over did
    WrongServer, // the socket belongs to a process of another user: nothing was sent
};

// One hand-over attempt on socketPath. Every wait for an answer lasts as long as the connection
// does; waiting is called about every 200 ms meanwhile (it may print a message).
HandOverResult handOverTo(const QString& socketPath, const QStringList& entries,
                          const std::function<void()>& waiting = {});

enum class StartRole {
    First,      // this process holds the lock and is to be the instance
    HandedOver, // the running instance took the entries: this process ends
    Alone,      // no single-instance service can be trusted: run without one
};

// Decides the role of a start: takes the lock, or hands the entries to the holder of the lock,
// waiting as long as it is held; a holder that ends meanwhile leaves the lock to this process.
// message gets texts for the user: once after SlowInstanceMs without an answer, and the reason
// when the role is Alone.
StartRole claimOrHandOver(const QString& socketPath, InstanceLock& lock, const QStringList& entries,
                          const std::function<void(const QString&)>& message);

class InstanceServer : public QObject {
    Q_OBJECT
public:
    // Connections served at once; more are closed at once, so idle ones cannot use up the
    // process's file descriptors.
    static constexpr int MaxConnections = 32;
    // Time a connection may spend waiting for its client, over its whole life; the time the
    // instance takes to open the files does not count.
    static constexpr int ConnectionBudgetMs = 10000;
    // Frames handled before the event loop gets a turn again.
    static constexpr int FramesPerTurn = 16;
    // Descriptors kept free for the rest of the program: clients wait in the queue rather than
    // take the last ones, as a thread, a file or an image the program needs then could not be
    // created (and the toolkit ends the program when a thread's wake-up pipe fails).
    static constexpr int SpareDescriptors = 16;

    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens on socketPath, replacing what is there: the caller holds its InstanceLock.
    bool listen(const QString& socketPath);
    // Listens on instanceSocketPath() after taking its lock; false when another instance holds it.
    bool listen();

    // Called for each handed-over entry before it is acknowledged, and for a restore request.
    std::function<void(const QString& entry)> onOpenEntry;
    std::function<void()> onRestore;

private:
    class Connection;
    void acceptConnections();

    int m_listenFd = -1;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<InstanceLock> m_ownLock; // only when listen() took it itself
    int m_connections = 0;
};

} // namespace kest
