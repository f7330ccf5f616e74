// Any bytes as a key script: the parser must end, press at most its limit of keys and leave no
// key or modifier held down.
#include "rbridge/KeyScript.h"

#include <cstdlib>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace vk = platform::vk;
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const kest::KeyScriptRun run = kest::parseKeyScript(script);
    std::size_t presses = 0;
    std::map<int, bool> down; // each key's state after its last event
    for (const kest::KeyScriptEvent& event : run.events) {
        (void)kest::describeKeyScriptEvent(event);
        if (event.type != kest::KeyScriptEvent::Type::Key)
            continue;
        const int code = event.key.virtualKey;
        const bool modifier = code == vk::Shift || code == vk::Control || code == vk::Menu;
        if (!event.key.up && !modifier)
            ++presses;
        down[code] = !event.key.up;
    }
    if (presses > kest::MaxKeyPressesPerRun)
        std::abort();
    for (const auto& [code, isDown] : down)
        if (isDown)
            std::abort();
    return 0;
}
