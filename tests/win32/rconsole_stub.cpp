// A stand-in R console: a top-level window titled as its argument says ("R Console" when none)
// whose client area is one multi-line edit control. It closes on WM_CLOSE and then ends with
// exit code 0.
#include <windows.h>

#include <string>

namespace {

HWND g_edit = nullptr;

LRESULT CALLBACK consoleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        g_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                                 0, 0, 400, 300, window, nullptr, GetModuleHandleW(nullptr), nullptr);
        return 0;
    case WM_SIZE:
        MoveWindow(g_edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(g_edit);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int)
{
    const std::wstring title = arguments && *arguments ? arguments : L"R Console";
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = consoleProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"KestConsoleStub";
    RegisterClassExW(&windowClass);
    const HWND window = CreateWindowExW(0, L"KestConsoleStub", title.c_str(), WS_OVERLAPPEDWINDOW, 50, 50, 480, 320,
                                        nullptr, nullptr, instance, nullptr);
    // Shown without taking the foreground: the backend under test has to bring it forward.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
