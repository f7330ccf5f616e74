// Text form of key transitions.
#include "platform/KeyInput.h"

#include <cstdio>

namespace platform {

// Builds the line piece by piece, copying the buffer into the string before reusing it; the code
// is cut to its low byte and padded, so 9 gives 0x09.
std::string describeKeyInput(const KeyInput& key)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s 0x%02x", key.up ? "up" : "down", key.virtualKey & 0xFF);
    std::string text = buffer;
    if (key.extended)
        text += " ext";
    if (key.virtualKey == vk::Packet) {
        std::snprintf(buffer, sizeof buffer, " U+%04X", static_cast<unsigned>(key.character));
        text += buffer;
    }
    return text;
}

} // namespace platform
