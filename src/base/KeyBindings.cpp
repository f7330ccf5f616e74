// Shortcuts.kest encoding.
#include "base/KeyBindings.h"

#include <cstdint>

namespace kest {
namespace {
constexpr int RecordSize = 8;

// Keeps only the low 16 bits and writes the low byte first, so 0x1234 goes out as the bytes 34 12.
void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

int get16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}
} // namespace

QByteArray encodeKeyBindings(const KeyBindingList& bindings)
{
    QByteArray out;
    const auto count = static_cast<std::uint32_t>(bindings.size());
    for (int b = 0; b < 4; ++b)
        out.append(char((count >> (8 * b)) & 0xFF));
    for (const KeyBinding& k : bindings) {
        put16(out, k.key);
        out.append(char(k.shift & 0xFF));
        put16(out, k.key2);
        out.append(char(k.shift2 & 0xFF));
        put16(out, k.command);
    }
    return out;
}

DecodedKeyBindings decodeKeyBindings(const QByteArray& data)
{
    DecodedKeyBindings result;
    if (data.size() < 4) {
        // Empty data passes as a complete, empty list; one to three bytes cannot hold the count
        // and are reported as incomplete.
        result.complete = data.isEmpty() ? true : false;
        return result;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const std::int32_t count = static_cast<std::int32_t>(
        std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
    const qsizetype available = (data.size() - 4) / RecordSize;
    // Bounding the count by the whole records present keeps the loop inside the data: a count of 5
    // in 20 bytes gives available = 2, so two bindings are read and complete is false.
    qsizetype take = count < 0 ? 0 : std::min<qsizetype>(count, available);
    // Surplus bytes also clear the flag: a count of 1 in those 20 bytes yields one binding, marked
    // incomplete.
    result.complete = count >= 0 && count == available && (data.size() - 4) % RecordSize == 0;
    const unsigned char* r = p + 4;
    for (qsizetype n = 0; n < take; ++n, r += RecordSize) {
        KeyBinding k;
        k.key = get16(r);
        k.shift = r[2];
        k.key2 = get16(r + 3);
        k.shift2 = r[5];
        k.command = get16(r + 6);
        result.bindings.push_back(k);
    }
    return result;
}

} // namespace kest
