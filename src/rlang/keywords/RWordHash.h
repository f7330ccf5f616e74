// The R word hash: the characters of R words and the letter values they add to a word's hash.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kest {

// Marks a byte that is not a character of R words ('.', '0'-'9', 'A'-'Z', '_', 'a'-'z').
inline constexpr std::uint8_t NotRWordChar = 0xFF;

// The last bucket of the word hash: a word hashing past it is no keyword.
inline constexpr unsigned RMaxWordHash = 394;

// For each byte: its letter value when it is a character of R words ('A'-'Z' and 'a'-'z' 1-26
// regardless of case, '_' 31, digits and '.' 0), otherwise NotRWordChar. One table serves both
// the walk over a word and its hash.
inline constexpr std::array<std::uint8_t, 256> RWordValue = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(NotRWordChar);
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<std::uint8_t>(c - 'A' + 1);
        table[c + ('a' - 'A')] = static_cast<std::uint8_t>(c - 'A' + 1);
    }
    for (int c = '0'; c <= '9'; ++c)
        table[c] = 0;
    table['.'] = 0;
    table['_'] = 31;
    return table;
}();

// The hash of a whole word (the sum of its letter values); the word holds R word characters only.
constexpr unsigned rWordHash(std::string_view word)
{
    unsigned hash = 0;
    for (char c : word)
        hash += RWordValue[static_cast<unsigned char>(c)];
    return hash;
}

} // namespace kest
