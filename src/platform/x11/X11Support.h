// Plumbing of the X11 backend: private display connections, error trapping, property reading.
// Only the backend's own .cpp files include this (it brings in Xlib and its macros).
#pragma once

// Qt first: Xlib's macros (Status, None, KeyPress, ...) break Qt headers that follow them.
#include <QByteArray>
#include <vector>

#include <X11/Xlib.h>

namespace platform::x11 {

// Opens a connection of our own from DISPLAY; null when there is no server. Errors on such a
// connection never end the process: they are counted by a live ErrorTrap and dropped otherwise.
Display* openDisplay();
void closeDisplay(Display* display);

// Collects the errors the server reports for requests made while it lives.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to answer everything sent so far; true when a request failed.
    bool failed();
    // The error code of the last failure (BadAccess, BadWindow, ...), 0 when none.
    int lastErrorCode() const;

private:
    Display* m_display;
    unsigned long m_countAtStart;
};

// Atoms the backend uses, interned once per connection.
struct Atoms {
    explicit Atoms(Display* display);
    Atom netSupportingWmCheck, netClientList, netClientListStacking, netActiveWindow, netWmName;
    Atom utf8String, compoundText, wmState, wmProtocols, wmDeleteWindow, netMoveResizeWindow, netWmPid;
};

// A property of 32-bit items (windows, cardinals, atoms); empty when absent or of another format.
std::vector<unsigned long> longProperty(Display* display, Window window, Atom property);

// A property of 8-bit items with its type; empty when absent.
QByteArray byteProperty(Display* display, Window window, Atom property, Atom* type = nullptr);

} // namespace platform::x11
