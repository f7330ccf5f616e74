// Any bytes as a Shortcuts.kest file: what decodes must encode and decode to the same bindings.
#include "base/KeyBindings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kest::DecodedKeyBindings decoded =
        kest::decodeKeyBindings(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const kest::DecodedKeyBindings again = kest::decodeKeyBindings(kest::encodeKeyBindings(decoded.bindings));
    if (!again.complete || again.bindings != decoded.bindings)
        std::abort();
    return 0;
}
