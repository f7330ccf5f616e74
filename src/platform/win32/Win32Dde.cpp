// DDEML client transactions: an asynchronous execute, a synchronous request with a time-out.
#include "platform/win32/Win32Dde.h"


namespace platform::win32 {
namespace {

// Talks to a DDE server through two separate channels: requests use m_conversation in m_instance,
// and commands use m_commands in m_commandInstance. connect opens the first and remembers service
// and topic; execute opens a fresh command conversation from them each time. Both DDEML instances
// start on first need, outlive disconnect and end with the object. Conversations are closed before
// their instance is shut down.
constexpr DWORD kMaxAnswerBytes = 64 * 1024;

// Owns one DDEML string handle for the length of a scope. Creation can fail, so users test get()
// for null first.
class StringHandle {
public:
    StringHandle(DWORD instance, const std::wstring& text)
        : m_instance(instance), m_handle(DdeCreateStringHandleW(instance, text.c_str(), CP_WINUNICODE)) {}
    ~StringHandle()
    {
        if (m_handle)
            DdeFreeStringHandle(m_instance, m_handle);
    }
    // A copy would free the same handle a second time.
    StringHandle(const StringHandle&) = delete;
    StringHandle& operator=(const StringHandle&) = delete;
    HSZ get() const { return m_handle; }

private:
    DWORD m_instance;
    HSZ m_handle;
};

std::wstring fromCodePage(const char* bytes, int length)
{
    if (length <= 0)
        return {};
    // The first call only measures. As the length is given, no terminating NUL is counted, and a
    // failed conversion gives 0 and so an empty text.
    const int wide = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
    std::wstring text(static_cast<size_t>(wide > 0 ? wide : 0), L'\0');
    if (wide > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes, length, text.data(), wide);
    return text;
}

} // namespace

DdeConversation::DdeConversation() = default;

// DdeInitializeW takes a nonzero value as an instance to initialize again, so it starts from 0. A
// failure leaves 0 too, which lets the next call try afresh.
bool DdeConversation::initializeClient(DWORD* instance)
{
    *instance = 0;
    if (DdeInitializeW(instance, &DdeConversation::callback, APPCMD_CLIENTONLY | CBF_SKIP_ALLNOTIFICATIONS, 0)
        == DMLERR_NO_ERROR)
        return true;
    *instance = 0;
    return false;
}

// The names are needed only while connecting and are freed on return. Null means that a name could
// not be created or no server answered.
HCONV DdeConversation::connectTo(DWORD instance, const std::wstring& service, const std::wstring& topic)
{
    const StringHandle serviceName(instance, service);
    const StringHandle topicName(instance, topic);
    if (!serviceName.get() || !topicName.get())
        return nullptr;
    return DdeConnect(instance, serviceName.get(), topicName.get(), nullptr);
}

DdeConversation::~DdeConversation()
{
    // Must come before the loop, as the conversations belong to the instances that it shuts down.
    disconnect();
    for (DWORD instance : {m_instance, m_commandInstance})
        if (instance)
            DdeUninitialize(instance);
}

HDDEDATA CALLBACK DdeConversation::callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    // A client only: the completion of the asynchronous execute and the server's notices need
    // no answer.
    return nullptr;
}

bool DdeConversation::connect(const std::wstring& service, const std::wstring& topic)
{
    // Drops the old conversations even if the new connection then fails.
    disconnect();
    if (!m_instance && !initializeClient(&m_instance))
        return false;
    m_conversation = connectTo(m_instance, service, topic);
    if (!m_conversation)
        return false;
    // Kept for execute, which connects to the same pair again.
    m_service = service;
    m_topic = topic;
    return true;
}

bool DdeConversation::execute(const std::wstring& command)
{
    if (!m_conversation || command.find_first_of(L"\r\n") != std::wstring::npos)
        return false;
    // Each command travels on a conversation of its own, in a DDEML instance of its own (some
    // implementations take one conversation per pair and instance): a client may hold later
    // transactions back behind an asynchronous one on the same conversation, and Wine's never
    // lets them go. The server's thread still takes the command before a later request.
    if (m_commands) {
        // At most one command conversation is open: the previous one is closed when the next
        // command is sent, or by disconnect.
        DdeDisconnect(m_commands);
        m_commands = nullptr;
    }
    if (!m_commandInstance && !initializeClient(&m_commandInstance))
        return false;
    m_commands = connectTo(m_commandInstance, m_service, m_topic);
    if (!m_commands)
        return false;
    // The size is in bytes and includes the terminating NUL: "ab" gives (2 + 1) * 2 = 6.
    const DWORD bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    DWORD transaction = 0;
    // The function takes a non-const pointer, although the command is only read.
    auto* data = reinterpret_cast<BYTE*>(const_cast<wchar_t*>(command.c_str()));
    // Returns without waiting; a non-null result says that the transaction started, not that the
    // command worked.
    return DdeClientTransaction(data, bytes, m_commands, nullptr, 0, XTYP_EXECUTE, TIMEOUT_ASYNC, &transaction)
        != nullptr;
}

std::optional<std::wstring> DdeConversation::request(const std::wstring& item, int timeoutMs, bool* timedOut)
{
    if (timedOut)
        *timedOut = false;
    if (!m_conversation)
        return std::nullopt;
    const StringHandle itemName(m_instance, item);
    if (!itemName.get())
        return std::nullopt;
    DWORD result = 0;
    // Waits for the answer. Zero and negative times become 1 ms, so -5 asks for the shortest wait.
    const HDDEDATA data = DdeClientTransaction(nullptr, 0, m_conversation, itemName.get(), CF_TEXT, XTYP_REQUEST,
                                               static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 1), &result);
    if (!data) {
        // Asked right after the failure, before another DDEML call can change the last error.
        // Other errors leave timedOut false.
        if (timedOut)
            *timedOut = DdeGetLastError(m_instance) == DMLERR_DATAACKTIMEOUT;
        return std::nullopt;
    }
    DWORD size = 0;
    std::optional<std::wstring> text;
    if (const BYTE* bytes = DdeAccessData(data, &size)) {
        // A larger answer is dropped whole, not cut, and the result has no value.
        if (size <= kMaxAnswerBytes) {
            DWORD length = 0;
            // The block can be longer than its text, or lack a NUL; the size bounds the search.
            while (length < size && bytes[length] != 0)
                ++length;
            text = fromCodePage(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
        }
        DdeUnaccessData(data);
    }
    // The client owns the data of a synchronous request and must free it. The text is already a
    // copy.
    DdeFreeDataHandle(data);
    return text;
}

// Leaves the instances running for the next connect; calling it when unconnected does nothing.
void DdeConversation::disconnect()
{
    if (m_conversation) {
        DdeDisconnect(m_conversation);
        m_conversation = nullptr;
    }
    if (m_commands) {
        DdeDisconnect(m_commands);
        m_commands = nullptr;
    }
}

} // namespace platform::win32
