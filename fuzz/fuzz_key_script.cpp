// Any bytes as a key script: the parser must end, keep its key limit and release every modifier.
#include "rbridge/KeyScript.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const kest::KeyScriptRun run = kest::parseKeyScript(script);
    std::size_t keyEvents = 0;
    for (const kest::KeyScriptEvent& event : run.events) {
        if (event.type == kest::KeyScriptEvent::Type::Key)
            ++keyEvents;
        (void)kest::describeKeyScriptEvent(event);
    }
    // A press and a release per key, plus the releases of held modifiers at the end.
    if (keyEvents > 2 * std::size_t(kest::MaxKeyPressesPerRun) + 16)
        std::abort();
    return 0;
}
