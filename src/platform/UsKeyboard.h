// The US keyboard layout's character keys: the one layout key scripts and the X11 backend share.
#pragma once

namespace platform {

// The character the virtual key types on a US keyboard, with or without Shift: letters, digits,
// space and punctuation (the OEM keys 0xBA-0xC0 and 0xDB-0xDE). 0 for any other code.
char usCharacter(int virtualKey, bool shifted);

// The virtual key that types the printable ASCII character `c` on a US keyboard, and whether it
// takes Shift; 0 when `c` is not one.
int usVirtualKey(char c, bool* shifted);

} // namespace platform
