// PosixTipServer: the tip conversation over loopback TCP, for POSIX systems.
#pragma once

#include "platform/TipServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// Speaks a line protocol to the R-side helper resources/r/autostart/kest-tips.R, which serves the
// service "TclEval", topic "CorvantaR", and finds itself through a port file (port, token, pid)
// in portFolder().
class PosixTipServer : public TipServer {
public:
    PosixTipServer();
    ~PosixTipServer() override;

    // Connects to the newest R session whose port file names a live process (files of ended
    // processes are removed on the way) and presents its token.
    bool connect(const QString& service, const QString& topic) override;
    bool isConnected() const override { return m_socket >= 0; }
    bool execute(const QString& command) override;
    // A wrong token counts as a refusal.
    std::optional<QString> request(const QString& item, int timeoutMs, bool* timedOut = nullptr) override;
    void disconnect() override;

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
