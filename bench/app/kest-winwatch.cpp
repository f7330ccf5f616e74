// kest-winwatch: starts a program, measures when its window is usable, drives it with keys
// through the X server and reports how long each step kept it busy, and its peak memory.
//
// Usage: kest-winwatch [OPTIONS] TITLE PROGRAM [ARGS...]
//   TITLE: part of the window's name, or "=" + the whole name.
//   --usable MARKER   after the window is mapped, press "x" every 5 ms until the window's name
//                     contains MARKER (the program's modified marker): usable_ms
//   --step NAME=KEYS  then, once the program is idle, press KEYS and report NAME_ms: from the
//                     first key to the last moment the program was busy before it went idle.
//                     KEYS: space-separated X key names with an optional "ctrl+" and "*N"
//                     (e.g. "ctrl+End", "x*100", "Up", "ctrl+s")
//   --timeout S       give up on a step (or on the window) after S seconds (default 120)
//
// Prints one line "mapped_ms=N [usable_ms=N] [NAME_ms=N ...] peak_kb=M rss_kb=R": times from the
// start of the program, peak resident memory (VmHWM) and the resident memory at the end. A step
// that did not end in time is reported as NAME_ms=timeout and ends the run. Without --usable
// the old form: ready_ms is the last moment of work after the mapping. The program is then
// killed. Run it on an X server without a window manager (Xvfb) so nothing but the program
// itself decides the timing; "busy" means more than a tenth of a CPU over a 5 ms poll.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Windows come and go while the tree is walked; an error about one that vanished is no fault.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}
constexpr int IdleMs = 150;
constexpr int PollMs = 5;
constexpr long BusyNsPerPoll = PollMs * 1000000L / 10;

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

Window findMapped(Display* dpy, Window w, const std::string& title, int depth = 0)
{
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable && titleMatches(windowName(dpy, w), title))
        return w;
    if (depth > 2)
        return None;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findMapped(dpy, children[i], title, depth + 1);
    if (children)
        XFree(children);
    return found;
}

// CPU time of all the program's threads, in nanoseconds.
long long cpuNs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    long long total = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        if (stat >> ns)
            total += ns;
    }
    closedir(dir);
    return total;
}

long statusKb(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::atol(line.c_str() + n);
    return -1;
}

struct Key {
    KeyCode code;
    bool ctrl;
};

bool parseKeys(Display* dpy, const std::string& spec, std::vector<Key>& keys)
{
    std::istringstream words(spec);
    std::string word;
    while (words >> word) {
        int repeat = 1;
        if (const auto star = word.rfind('*'); star != std::string::npos && star > 0) {
            repeat = std::atoi(word.c_str() + star + 1);
            word.resize(star);
        }
        bool ctrl = false;
        if (word.rfind("ctrl+", 0) == 0) {
            ctrl = true;
            word.erase(0, 5);
        }
        const KeySym sym = XStringToKeysym(word.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (!code) {
            std::fprintf(stderr, "kest-winwatch: unknown key \"%s\"\n", word.c_str());
            return false;
        }
        for (int i = 0; i < repeat; ++i)
            keys.push_back({code, ctrl});
    }
    return true;
}

void press(Display* dpy, const Key& key)
{
    const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L);
    if (key.ctrl)
        XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key.code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key.code, False, CurrentTime);
    if (key.ctrl)
        XTestFakeKeyEvent(dpy, control, False, CurrentTime);
    XFlush(dpy);
}

struct Step {
    std::string name;
    std::vector<Key> keys;
};
} // namespace

int main(int argc, char** argv)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "kest-winwatch: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    std::string usableMarker;
    std::vector<Step> steps;
    double timeoutMs = 120000;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        const std::string option = argv[arg], value = argv[arg + 1];
        if (option == "--usable") {
            usableMarker = value;
        } else if (option == "--timeout") {
            timeoutMs = std::atof(value.c_str()) * 1000.0;
        } else if (option == "--step" && value.find('=') != std::string::npos) {
            Step step{value.substr(0, value.find('=')), {}};
            if (!parseKeys(dpy, value.substr(value.find('=') + 1), step.keys))
                return 2;
            steps.push_back(std::move(step));
        } else {
            std::fprintf(stderr, "kest-winwatch: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: %s [--usable MARKER] [--step NAME=KEYS]... [--timeout S] TITLE PROGRAM [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    const std::string title = argv[arg];
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[arg + 1], argv + arg + 1);
        _exit(127);
    }
    auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    auto finish = [&](int code) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        XCloseDisplay(dpy);
        return code;
    };
    Window window = None;
    while (!(window = findMapped(dpy, DefaultRootWindow(dpy), title))) {
        if (waitpid(pid, nullptr, WNOHANG) == pid || elapsedMs() > timeoutMs) {
            std::fprintf(stderr, "kest-winwatch: no window named \"%s\"\n", title.c_str());
            if (elapsedMs() > timeoutMs) // still starting: as slow as can be measured
                std::printf("mapped_ms=timeout usable_ms=timeout peak_kb=%ld\n", statusKb(pid, "VmHWM:"));
            return finish(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double mapped = elapsedMs();
    std::string line;
    char field[96];
    std::snprintf(field, sizeof field, "mapped_ms=%.0f", mapped);
    line += field;

    // Waits until the program has not been busy for IdleMs; returns the last busy moment, or a
    // negative value when the deadline passes first.
    auto waitIdle = [&](double since, double deadline) {
        long long ns = cpuNs(pid);
        double lastBusy = since;
        while (elapsedMs() - lastBusy < IdleMs) {
            if (elapsedMs() > deadline)
                return -1.0;
            std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
            const long long now = cpuNs(pid);
            if (now - ns > BusyNsPerPoll)
                lastBusy = elapsedMs();
            ns = now;
        }
        return lastBusy;
    };

    if (usableMarker.empty() && steps.empty()) {
        const double ready = waitIdle(mapped, mapped + timeoutMs);
        std::printf("%s ready_ms=%.0f peak_kb=%ld\n", line.c_str(), ready, statusKb(pid, "VmHWM:"));
        return finish(0);
    }

    // Keys go to the program's window: without a window manager nothing else gives it the focus.
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    XFlush(dpy);
    if (!usableMarker.empty()) {
        std::vector<Key> x;
        parseKeys(dpy, "x", x);
        double nextKey = 0;
        for (;;) {
            const double now = elapsedMs();
            if (windowName(dpy, window).find(usableMarker) != std::string::npos)
                break;
            if (now > mapped + timeoutMs) {
                std::printf("%s usable_ms=timeout peak_kb=%ld\n", line.c_str(), statusKb(pid, "VmHWM:"));
                return finish(1);
            }
            if (now >= nextKey) {
                XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
                press(dpy, x.front());
                nextKey = now + PollMs;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        std::snprintf(field, sizeof field, " usable_ms=%.0f", elapsedMs());
        line += field;
    }
    for (const Step& step : steps) {
        if (waitIdle(elapsedMs(), elapsedMs() + timeoutMs) < 0) {
            std::printf("%s %s_ms=timeout peak_kb=%ld\n", line.c_str(), step.name.c_str(), statusKb(pid, "VmHWM:"));
            return finish(1);
        }
        const double begin = elapsedMs();
        for (const Key& key : step.keys)
            press(dpy, key);
        const double end = waitIdle(begin, begin + timeoutMs);
        if (end < 0) {
            std::printf("%s %s_ms=timeout peak_kb=%ld\n", line.c_str(), step.name.c_str(), statusKb(pid, "VmHWM:"));
            return finish(1);
        }
        std::snprintf(field, sizeof field, " %s_ms=%.0f", step.name.c_str(), end - begin);
        line += field;
    }
    waitIdle(elapsedMs(), elapsedMs() + timeoutMs);
    std::printf("%s peak_kb=%ld rss_kb=%ld\n", line.c_str(), statusKb(pid, "VmHWM:"), statusKb(pid, "VmRSS:"));
    return finish(0);
}
