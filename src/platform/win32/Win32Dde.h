// A DDEML client conversation: connect to a service and topic, execute, request, disconnect.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include <optional>
#include <string>

namespace platform::win32 {

// One conversation per object, on the thread that created it; created unconnected. Commands go
// out as Unicode text with its terminating NUL (the system converts it for an ANSI server);
// items are asked for as CF_TEXT in the system code page, the format every server offers.
class DdeConversation {
public:
    DdeConversation();
    ~DdeConversation();
    DdeConversation(const DdeConversation&) = delete;
    DdeConversation& operator=(const DdeConversation&) = delete;

    // False when no server of the service takes the topic (or DDEML could not start).
    bool connect(const std::wstring& service, const std::wstring& topic);
    bool isConnected() const { return m_conversation != nullptr; }

    // Sends the command without waiting for the server to carry it out. False when not
    // connected, when the command holds a line break (which would start a further command on
    // the server), or when the transaction could not start.
    bool execute(const std::wstring& command);

    // The item's text, waiting at most timeoutMs. No value when nothing came in time
    // (*timedOut set), the server refused, or the conversation is gone; the text ends at its
    // first NUL. An empty text is the server's own empty answer.
    std::optional<std::wstring> request(const std::wstring& item, int timeoutMs, bool* timedOut = nullptr);

    void disconnect();

private:
    static HDDEDATA CALLBACK callback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                                      HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

    static bool initializeClient(DWORD* instance);
    static HCONV connectTo(DWORD instance, const std::wstring& service, const std::wstring& topic);

    DWORD m_instance = 0;
    DWORD m_commandInstance = 0;
    HCONV m_conversation = nullptr;
    HCONV m_commands = nullptr; // the conversation of the last command
    std::wstring m_service;
    std::wstring m_topic;
};

} // namespace platform::win32
