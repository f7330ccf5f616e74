// One table of the US layout's character keys, read in both directions.
#include "platform/UsKeyboard.h"

namespace platform {
namespace {

// Translates between virtual keys and US characters in both directions. Letters are computed, as
// their virtual keys equal their uppercase ASCII codes; digits, space and punctuation come from
// one table that both functions scan, so a changed row affects both directions alike.
struct CharacterKey {
    int virtualKey;
    char plain;
    char shifted;
};

constexpr CharacterKey kKeys[] = {
    {0x20, ' ', ' '},  {0x30, '0', ')'},  {0x31, '1', '!'},  {0x32, '2', '@'},  {0x33, '3', '#'},
    {0x34, '4', '$'},  {0x35, '5', '%'},  {0x36, '6', '^'},  {0x37, '7', '&'},  {0x38, '8', '*'},
    {0x39, '9', '('},  {0xBA, ';', ':'},  {0xBB, '=', '+'},  {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'},  {0xC0, '`', '~'},  {0xDB, '[', '{'},  {0xDC, '\\', '|'},
    {0xDD, ']', '}'},  {0xDE, '\'', '"'},
};

} // namespace

char usCharacter(int virtualKey, bool shifted)
{
    // For 0x43 without Shift, 0x43 - 0x41 + 0x61 gives 0x63, 'c'.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<char>(shifted ? virtualKey : virtualKey - 'A' + 'a');
    for (const CharacterKey& key : kKeys)
        if (key.virtualKey == virtualKey)
            return shifted ? key.shifted : key.plain;
    return 0;
}

int usVirtualKey(char c, bool* shifted)
{
    *shifted = false;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') {
        *shifted = true;
        return c;
    }
    for (const CharacterKey& key : kKeys) {
        // Plain is tested first, so the space, the same in both columns, is reported without
        // Shift.
        if (key.plain == c)
            return key.virtualKey;
        if (key.shifted == c) {
            *shifted = true;
            return key.virtualKey;
        }
    }
    return 0;
}

} // namespace platform
