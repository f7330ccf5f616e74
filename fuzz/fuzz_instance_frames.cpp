// Any bytes as what a peer sends to the running instance: frames come out whole, in bounds, and
// the buffer only shrinks by what was taken.
#include "app/InstanceFrames.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray rebuilt;
    for (;;) {
        QByteArray payload;
        bool bad = false;
        const qsizetype before = buffer.size();
        const bool complete = kest::takeInstanceFrame(buffer, payload, bad);
        if (bad || !complete) {
            if (buffer.size() != before || (bad && complete))
                std::abort();
            break;
        }
        if (payload.size() > kest::MaxFrame || buffer.size() != before - 4 - payload.size())
            std::abort();
        rebuilt += kest::instanceFrame(payload);
    }
    // What was taken re-encodes to the bytes it came from.
    if (QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).left(rebuilt.size()) != rebuilt)
        std::abort();
    return 0;
}
