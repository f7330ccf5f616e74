// TipServer: the editor's conversation with an R session that serves call tips.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The operations of a DDE client conversation — connect to a service and topic, execute a
// command, request an item as text, disconnect — over the channel this platform has: loopback
// TCP to the R-side helper resources/r/autostart/kest-tips.R, which serves the service
// "TclEval", topic "CorvantaR", and finds itself through a port file (port, token, pid) in
// portFolder(). One conversation per object, created unconnected; every call blocks for at most
// its own time-out and none throws. Whatever the server answers is only ever returned as text.
class TipServer {
public:
    TipServer();
    ~TipServer();
    TipServer(const TipServer&) = delete;
    TipServer& operator=(const TipServer&) = delete;

    // Connects to the newest R session whose port file names a live process (files of ended
    // processes are removed on the way) and presents its token. False when the service and
    // topic are not the served pair or no session takes the connection.
    bool connect(const QString& service, const QString& topic);
    bool isConnected() const { return m_socket >= 0; }

    // Sends the command without waiting for the server to carry it out. False when not
    // connected, when the command holds a line break (it would pass for further requests), or
    // when sending fails.
    bool execute(const QString& command);

    // Asks for the item's text and waits at most timeoutMs for it. No value when nothing came
    // in time, the server refused (wrong token, a command it does not take) or the answer was
    // malformed; an empty text is the server's own empty answer. timedOut tells a server that
    // stayed silent (busy) from one that refused.
    std::optional<QString> request(const QString& item, int timeoutMs, bool* timedOut = nullptr);

    // Ends the conversation; harmless when not connected.
    void disconnect();

    // The folder of port files: $XDG_RUNTIME_DIR/kest-r-tips when a runtime folder exists, else
    // <temp folder>/kest-r-tips-<uid>. No trailing "/".
    static QString portFolder();

    struct Endpoint {
        quint16 port = 0;
        QByteArray token;
        qint64 pid = 0;
    };
    // The sessions that may serve, newest first. Files that are not the user's own and private,
    // or are malformed, are passed over; files of ended processes are removed.
    static QList<Endpoint> liveServers();

private:
    bool sendLine(const QByteArray& line);

    int m_socket = -1;
};

} // namespace platform
