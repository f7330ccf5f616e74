// The DDE client conversation against a stand-in tip server in another process.
#include "platform/win32/Win32Dde.h"
#include "platform/win32/Win32Windows.h"
#include "Win32Check.h"

namespace win32 = platform::win32;

namespace {

// One DdeConversation runs through all the checks, so their order matters: the first leaves it
// connected, the next two execute commands and request the answers, and the last disconnects it.
// The server keeps only the latest command, so each tip request follows the execute that names its
// function.
constexpr int kStartTimeoutMs = 60000;
constexpr int kRequestTimeoutMs = 10000;

std::wstring tipCommand(const std::wstring& name)
{
    return L"[guiCallTip {" + name + L"} NULL TRUE 300 TRUE]";
}

} // namespace

int main()
{
    check::Child server(check::siblingProgram(L"kest-tipserver-stub.exe"), L"");
    CHECK(server.started());
    win32::DdeConversation tips;
    CHECK(!tips.isConnected());
    CHECK(!tips.execute(tipCommand(L"mean")));

    check::run("connectsOnlyToTheServedPair", [&] {
        // The server process may not have registered its service yet, so connecting is retried
        // until it succeeds or the start timeout passes.
        CHECK(win32::waitWhileServing([&] { return tips.connect(L"TclEval", L"CorvantaR"); }, kStartTimeoutMs));
        CHECK(tips.isConnected());
        CHECK(!tips.connect(L"TclEval", L"Other"));
        // A failed connect also ends the conversation that was open before it.
        CHECK(!tips.isConnected());
        CHECK(!tips.connect(L"NoSuchService", L"CorvantaR"));
        CHECK(tips.connect(L"TclEval", L"CorvantaR"));
    });

    check::run("theTipOfAnExecutedCallTipCommandComesBack", [&] {
        CHECK(tips.execute(tipCommand(L"mean")));
        // Starts as true, so finding it false afterwards shows that request wrote to it.
        bool timedOut = true;
        const auto tip = tips.request(L"CorvantaR_CallTip", kRequestTimeoutMs, &timedOut);
        CHECK(tip.has_value() && !timedOut);
        CHECK_TEXT(tip.value_or(L"<none>"), L"x, ... [base]");
        // The command arrives as sent, accented name characters included.
        CHECK(tips.execute(tipCommand(L"r\u00e9sum\u00e9")));
        CHECK_TEXT(tips.request(L"LastCommand", kRequestTimeoutMs).value_or(L"<none>"), tipCommand(L"r\u00e9sum\u00e9"));
    });

    check::run("emptyRefusedAndSilentAnswersAreToldApart", [&] {
        bool timedOut = true;
        CHECK(tips.execute(tipCommand(L"nothing")));
        const auto empty = tips.request(L"CorvantaR_CallTip", kRequestTimeoutMs, &timedOut);
        // An empty tip is a value that holds an empty string, while a refused item gives no value
        // at all; neither counts as a timeout.
        CHECK(empty.has_value() && empty->empty() && !timedOut);
        CHECK(!tips.request(L"OtherItem", kRequestTimeoutMs, &timedOut).has_value());
        CHECK(!timedOut);
        // The server acknowledges whatever command reaches it, so the refusal of a line break is
        // expected from the client side.
        CHECK(!tips.execute(L"[guiCallTip {mean} NULL TRUE 300 TRUE]\nexit"));
        // This comes last because the server blocks the conversation on "slow" and does not resume
        // it.
        CHECK(tips.execute(tipCommand(L"slow")));
        CHECK(!tips.request(L"CorvantaR_CallTip", 500, &timedOut).has_value());
        CHECK(timedOut);
    });

    check::run("aDisconnectedConversationAsksNothing", [&] {
        tips.disconnect();
        // The second call checks that disconnecting twice does no harm.
        tips.disconnect();
        CHECK(!tips.isConnected());
        CHECK(!tips.request(L"CorvantaR_CallTip", kRequestTimeoutMs).has_value());
        CHECK(!tips.execute(tipCommand(L"mean")));
    });

    // WM_QUIT makes the server's GetMessageW return 0, so its loop ends and main returns the exit
    // code 0 expected below.
    PostThreadMessageW(server.threadId(), WM_QUIT, 0, 0);
    CHECK(server.endsWith(0, 20000));
    return check::finish();
}
