// The R keyword table, generated at build time from the three word lists beside this header.
#pragma once

#include "rlang/keywords/RWordHash.h"

#include <cstdint>

namespace kest::rkeywords {

inline constexpr unsigned BucketCount = RMaxWordHash + 1;

// The candidates of one hash: entries first .. first + count - 1 of the candidate arrays.
struct Bucket {
    std::uint16_t first;
    std::uint16_t count;
};

extern const Bucket Buckets[BucketCount];

// Candidate arrays, grouped by bucket. Lengths are kept apart so a lookup scans them in one run.
extern const std::uint8_t Length[];
extern const std::uint8_t Kind[];     // the token kind value: 3, 4 or 5 (first, second, third list)
extern const std::uint32_t Offset[];  // start of the word in Pool
extern const char Pool[];             // every word back to back, without separators

extern const unsigned CandidateCount;

} // namespace kest::rkeywords
