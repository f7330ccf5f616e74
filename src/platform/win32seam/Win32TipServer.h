// The tip conversation on Windows: the seam's TipServer over the backend's DDEML client.
#pragma once

#include "platform/TipServer.h"
#include "platform/win32/Win32Dde.h"

namespace platform {

class Win32TipServer final : public TipServer {
public:
    bool connect(const QString& service, const QString& topic) override;
    bool isConnected() const override { return m_conversation.isConnected(); }
    bool execute(const QString& command) override;
    std::optional<QString> request(const QString& item, int timeoutMs, bool* timedOut = nullptr) override;
    void disconnect() override { m_conversation.disconnect(); }

private:
    win32::DdeConversation m_conversation;
};

} // namespace platform
