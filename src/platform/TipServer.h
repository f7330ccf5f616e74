// TipServer: the editor's conversation with an R session that serves call tips.
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace platform {

// The operations of a DDE client conversation — connect to a service and topic, execute a
// command, request an item as text, disconnect — over the channel this platform has (see
// createTipServer). One conversation per object, created unconnected; every call blocks for at
// most its own time-out and none throws. Whatever the server answers is only ever returned as
// text.
class TipServer {
public:
    TipServer() = default;
    virtual ~TipServer() = default;
    TipServer(const TipServer&) = delete;
    TipServer& operator=(const TipServer&) = delete;

    // Connects to the newest R session that serves the service and topic. False when they are
    // not the served pair or no session takes the connection.
    virtual bool connect(const QString& service, const QString& topic) = 0;
    virtual bool isConnected() const = 0;

    // Sends the command without waiting for the server to carry it out. False when not
    // connected, when the command holds a line break (it would pass for further requests), or
    // when sending fails.
    virtual bool execute(const QString& command) = 0;

    // Asks for the item's text and waits at most timeoutMs for it. No value when nothing came
    // in time, the server refused (a command it does not take) or the answer was malformed; an
    // empty text is the server's own empty answer. timedOut tells a server that stayed silent
    // (busy) from one that refused.
    virtual std::optional<QString> request(const QString& item, int timeoutMs, bool* timedOut = nullptr) = 0;

    // Ends the conversation; harmless when not connected.
    virtual void disconnect() = 0;
};

// The conversation this platform speaks: on POSIX systems loopback TCP to the R-side helper
// (posix/PosixTipServer.h), on Windows DDE (win32seam/Win32TipServer.h).
std::unique_ptr<TipServer> createTipServer();

} // namespace platform
