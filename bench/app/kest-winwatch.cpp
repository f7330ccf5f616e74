// kest-winwatch: starts a program and reports when its window is usable and its peak memory.
//
// Usage: kest-winwatch TITLE PROGRAM [ARGS...]   (TITLE: part of the name, or "=" + the whole name)
// Prints "ready_ms=N peak_kb=M": N is the time from the start to the end of the program's work
// after its window (a top-level window whose name contains TITLE-SUBSTRING) is mapped — the
// last moment its CPU time grew before it stayed idle for IdleMs — and M is its peak resident
// memory (VmHWM) at that point. The program is then killed. Run it on an X server without a
// window manager (Xvfb) so nothing but the program itself decides the timing.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Windows come and go while the tree is walked; an error about one that vanished is no fault.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}
constexpr int IdleMs = 150;

std::string windowName(Display* dpy, Window w)
{
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success
        && data) {
        name.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(dpy, w, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

// TITLE matches as a part of the name, or the whole name when it starts with "=".
bool titleMatches(const std::string& name, const std::string& title)
{
    if (!title.empty() && title[0] == '=')
        return name == title.substr(1);
    return name.find(title) != std::string::npos;
}

bool findMapped(Display* dpy, Window w, const std::string& title, int depth = 0)
{
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable && titleMatches(windowName(dpy, w), title))
        return true;
    if (depth > 2)
        return false;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findMapped(dpy, children[i], title, depth + 1);
    if (children)
        XFree(children);
    return found;
}

long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

long peakKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "kest-winwatch: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    const std::string title = argv[1];
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    while (!findMapped(dpy, DefaultRootWindow(dpy), title)) {
        if (waitpid(pid, nullptr, WNOHANG) == pid || elapsedMs() > 120000) {
            std::fprintf(stderr, "kest-winwatch: no window named \"%s\"\n", title.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double mapped = elapsedMs();
    long ticks = cpuTicks(pid);
    double lastChange = mapped;
    while (elapsedMs() - lastChange < IdleMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const long now = cpuTicks(pid);
        if (now != ticks) {
            ticks = now;
            lastChange = elapsedMs();
        }
    }
    const long peak = peakKb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::printf("mapped_ms=%.0f ready_ms=%.0f peak_kb=%ld\n", mapped, lastChange, peak);
    XCloseDisplay(dpy);
    return 0;
}
