// The R keyword table, generated at build time from the three word lists beside this header.
#pragma once

#include "rlang/keywords/RWordHash.h"

#include <cstddef>
#include <cstdint>

namespace kest::rkeywords {

// The R word hash puts every listed word in one of the buckets 0 .. RMaxWordHash; the build checks
// that, so a lookup by the words' bytes gives the same kinds as one by their buckets.
inline constexpr unsigned BucketCount = RMaxWordHash + 1;

// The words sit in an open-addressing table keyed by their bytes: a word's slot is
// slotIndex(wordKey(head, tail, length)), or one of the slots after it up to the next empty one.
// head holds the word's first (up to) 8 bytes, byte i in bits 8i..8i+7; tail its last 8 bytes
// the same way when it is longer than 8, else 0.
struct Slot {
    std::uint64_t head;
    std::uint16_t length; // 0: an empty slot
    std::uint16_t offset; // start of the word in Pool
    std::uint8_t kind;    // the token kind value: 3, 4 or 5 (first, second, third list)
};

// Bit filterBit(key) of Filter is set for every listed word's key: a word whose bit is clear is
// no keyword, found from a table small enough to stay in the cache.
extern const std::uint64_t Filter[65536 / 64];

inline constexpr unsigned SlotBits = 13;
inline constexpr unsigned SlotCount = 1u << SlotBits;
extern const Slot Slots[SlotCount];

// Every word back to back, without separators.
extern const char Pool[];
extern const unsigned WordCount;

// The bytes [from, from + count) of a word (count <= 8), byte i in bits 8i..8i+7.
constexpr std::uint64_t packBytes(const char* from, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(from[i])) << (8 * i);
    return value;
}

// The mixed key of a word: its top bits choose its slot, 16 bits below them its filter bit.
constexpr std::uint64_t wordKey(std::uint64_t head, std::uint64_t tail, std::size_t length)
{
    return (head ^ (tail * 0x9E3779B97F4A7C15u) ^ length) * 0xBF58476D1CE4E5B9u;
}

constexpr unsigned slotIndex(std::uint64_t key) { return unsigned(key >> (64 - SlotBits)); }
constexpr unsigned filterBit(std::uint64_t key) { return unsigned(key >> 32) & 0xFFFFu; }

} // namespace kest::rkeywords
