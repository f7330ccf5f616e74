// Plays key scripts into the focused window and brings windows forward, through the desktop seam.
#pragma once

#include "platform/desktop.h"

#include <QString>

namespace kest {

class KeyPlayer {
public:
    explicit KeyPlayer(platform::Desktop& desktop) : m_desktop(desktop) {}

    // Plays `script` (parseKeyScript) synchronously into whichever window has the keyboard
    // focus. "Invalid key name!" and "No close!" show in a warning box captioned
    // "SendKeys Routine" and the run waits for it; a bad repeat count shows its error in an error
    // box. With `wait` every key reaches the display before the next goes out; without it the
    // keys are flushed together at the end. Returns true when a non-empty script was played to
    // its end; false for an empty script (nothing sent), a missing "}" or a bad repeat count
    // (the run ends there, with every modifier it held released).
    bool SendKeys(const QString& script, bool wait = true);

    // Brings `window` to the front with the keyboard focus (platform::Desktop::activateWindow);
    // false for 0, a window that is gone or a focus that did not arrive.
    bool ActivateWindow(platform::WindowHandle window);

    // The pause between the steps of a send: the event loop runs without user input meanwhile,
    // so the console can fetch the pasted clipboard text from us.
    static void Wait(int ms);

private:
    platform::Desktop& m_desktop;
};

} // namespace kest
