// Private X connections whose errors are trapped instead of ending the process.
#include "platform/x11/X11Support.h"

#include <X11/Xatom.h>

#include <map>

namespace platform::x11 {
namespace {

// Opens X connections whose protocol errors are counted per display, where Xlib's default handler
// would end the process. The record map is the shared state: openDisplay adds an entry, trapError
// counts into it, and closeDisplay removes it. An ErrorTrap compares the count before and after a
// run of requests, so its display must come from openDisplay and stay open meanwhile. The rest
// interns the atoms and copies window properties into containers of our own.
struct ErrorRecord {
    unsigned long count = 0;
    int lastCode = 0;
};

std::map<Display*, ErrorRecord>& records()
{
    static std::map<Display*, ErrorRecord> map;
    return map;
}

XErrorHandler g_previousHandler = nullptr;
bool g_handlerInstalled = false;

int trapError(Display* display, XErrorEvent* event)
{
    // Looked up with find because operator[] would insert a record and so claim a display that was
    // opened elsewhere.
    auto it = records().find(display);
    if (it == records().end())
        return g_previousHandler ? g_previousHandler(display, event) : 0;
    // A window that vanished between listing and asking is normal on a live desktop.
    ++it->second.count;
    it->second.lastCode = event->error_code;
    return 0;
}

} // namespace

Display* openDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    // Installed once only: a second call would get trapError back as the previous handler, and an
    // error on a foreign display would then recurse without end.
    if (!g_handlerInstalled) {
        g_previousHandler = XSetErrorHandler(trapError);
        g_handlerInstalled = true;
    }
    records()[display] = ErrorRecord{};
    return display;
}

void closeDisplay(Display* display)
{
    if (!display)
        return;
    // Closing still flushes requests and can bring in errors, so the record has to outlive it.
    XCloseDisplay(display);
    records().erase(display);
}

ErrorTrap::ErrorTrap(Display* display) : m_display(display)
{
    XSync(m_display, False); // earlier requests' errors are not ours
    // Comparing counts lets traps nest: if the outer one starts at 3 and an error makes it 4, an
    // inner trap starts at 4 and reports nothing, while the outer still sees 4 against 3.
    m_countAtStart = records()[m_display].count;
}

ErrorTrap::~ErrorTrap() = default;

bool ErrorTrap::failed()
{
    // Errors arrive asynchronously; without this round trip a request still in the buffer would
    // look successful.
    XSync(m_display, False);
    return records()[m_display].count != m_countAtStart;
}

// Does not sync, so it knows only errors already received; call failed() first. After several
// errors it gives the last code.
int ErrorTrap::lastErrorCode() const
{
    const ErrorRecord& record = records()[m_display];
    return record.count != m_countAtStart ? record.lastCode : 0;
}

Atoms::Atoms(Display* display)
{
    // The order must match the indices below, and the length must match both 12s.
    const char* names[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING",
                           "_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "COMPOUND_TEXT",
                           "WM_STATE", "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_MOVERESIZE_WINDOW", "_NET_WM_PID"};
    Atom atoms[12];
    XInternAtoms(display, const_cast<char**>(names), 12, False, atoms);
    netSupportingWmCheck = atoms[0];
    netClientList = atoms[1];
    netClientListStacking = atoms[2];
    netActiveWindow = atoms[3];
    netWmName = atoms[4];
    utf8String = atoms[5];
    compoundText = atoms[6];
    wmState = atoms[7];
    wmProtocols = atoms[8];
    wmDeleteWindow = atoms[9];
    netMoveResizeWindow = atoms[10];
    netWmPid = atoms[11];
}

// Empty when the property is absent, is not in 32-bit format or cannot be read. At most 65536
// items are fetched.
std::vector<unsigned long> longProperty(Display* display, Window window, Atom property)
{
    std::vector<unsigned long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        if (format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        // Needed for the other formats and for empty properties too, since Xlib allocates a buffer
        // for them as well.
        XFree(data);
    }
    return values;
}

QByteArray byteProperty(Display* display, Window window, Atom property, Atom* typeOut)
{
    QByteArray bytes;
    bool found = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so this reads up to 65536 bytes.
    if (XGetWindowProperty(display, window, property, 0, 1 << 14, False, AnyPropertyType, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        if (format == 8) {
            bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
            found = true;
        }
        XFree(data);
    }
    // The type tells an empty property, which keeps its type, from an absent one, which gives
    // None.
    if (typeOut)
        *typeOut = found ? type : None;
    return bytes;
}

} // namespace platform::x11
