// Texts between QString and the DDEML client's wide strings.
#include "platform/win32seam/Win32TipServer.h"

namespace platform {

// Forwards each call to the one DdeConversation member, converting strings on the way in and out.
bool Win32TipServer::connect(const QString& service, const QString& topic)
{
    return m_conversation.connect(service.toStdWString(), topic.toStdWString());
}

bool Win32TipServer::execute(const QString& command)
{
    return m_conversation.execute(command.toStdWString());
}

std::optional<QString> Win32TipServer::request(const QString& item, int timeoutMs, bool* timedOut)
{
    const std::optional<std::wstring> text = m_conversation.request(item.toStdWString(), timeoutMs, timedOut);
    // No answer stays nullopt, so callers can tell it from an empty text; timedOut is handed
    // straight to the backend.
    if (!text)
        return std::nullopt;
    return QString::fromStdWString(*text);
}

} // namespace platform
