// A stand-in call-tip server: DDE service "TclEval", topic "CorvantaR". It answers the item
// "CorvantaR_CallTip" for the function named in the last executed command ("mean" has a tip,
// "slow" keeps the request waiting, any other name gets an empty answer), and the item
// "LastCommand" with the last command itself. It ends when its thread gets WM_QUIT.
#include <windows.h>

#include <ddeml.h>

#include <string>

namespace {

// DDEML calls serve from inside main's message loop, so everything runs on one thread and the
// globals need no lock. An execute stores its command in g_lastCommand; a later request sends it
// back or picks the tip by the name in it, so a client has to execute before it asks for a tip.
// main sets g_instance and g_topic before it registers the service, because serve uses both.
DWORD g_instance = 0;
HSZ g_topic = nullptr;
std::wstring g_lastCommand;

std::wstring text(HSZ handle)
{
    wchar_t buffer[256] = {};
    DdeQueryStringW(g_instance, handle, buffer, 256, CP_WINUNICODE);
    return buffer;
}

// Takes what stands between the first "{" and the next "}": "[guiCallTip {mean} NULL TRUE 300
// TRUE]" gives "mean". Without such a pair the name is empty.
std::wstring functionName()
{
    const size_t open = g_lastCommand.find(L'{');
    const size_t close = g_lastCommand.find(L'}', open);
    return open == std::wstring::npos || close == std::wstring::npos ? L"" : g_lastCommand.substr(open + 1, close - open - 1);
}

HDDEDATA answer(HSZ item, const std::wstring& value)
{
    // Length -1 includes the terminating null, so an empty value still sends one byte and differs
    // from the null handle that refuses a request.
    const int size = WideCharToMultiByte(CP_ACP, 0, value.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, value.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    return DdeCreateDataHandle(g_instance, reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(size), 0, item,
                               CF_TEXT, 0);
}

HDDEDATA CALLBACK serve(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    switch (type) {
    case XTYP_CONNECT:
        return reinterpret_cast<HDDEDATA>(static_cast<INT_PTR>(DdeCmpStringHandles(topic, g_topic) == 0));
    case XTYP_EXECUTE: {
        const DWORD size = DdeGetData(data, nullptr, 0, 0);
        std::wstring command(size / sizeof(wchar_t), L'\0');
        DdeGetData(data, reinterpret_cast<BYTE*>(command.data()), size, 0);
        // Cuts at the first null, so the terminator sent with the command does not become part of
        // the string.
        command.resize(command.find(L'\0') == std::wstring::npos ? command.size() : command.find(L'\0'));
        g_lastCommand = command;
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    case XTYP_REQUEST:
        if (format != CF_TEXT)
            return nullptr;
        if (text(item) == L"LastCommand")
            return answer(item, g_lastCommand);
        if (text(item) != L"CorvantaR_CallTip")
            return nullptr;
        // CBR_BLOCK suspends the conversation until DdeEnableCallback, which is not called here,
        // so the client waits until its own timeout.
        if (functionName() == L"slow")
            return CBR_BLOCK;
        return answer(item, functionName() == L"mean" ? L"x, ... [base]" : L"");
    default:
        return nullptr;
    }
}

} // namespace

int main()
{
    if (DdeInitializeW(&g_instance, serve, APPCLASS_STANDARD | CBF_FAIL_POKES | CBF_FAIL_ADVISES | CBF_SKIP_ALLNOTIFICATIONS, 0)
        != DMLERR_NO_ERROR)
        return 2;
    const HSZ service = DdeCreateStringHandleW(g_instance, L"TclEval", CP_WINUNICODE);
    g_topic = DdeCreateStringHandleW(g_instance, L"CorvantaR", CP_WINUNICODE);
    if (!DdeNameService(g_instance, service, nullptr, DNS_REGISTER))
        return 3;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DdeNameService(g_instance, service, nullptr, DNS_UNREGISTER);
    DdeUninitialize(g_instance);
    return 0;
}
