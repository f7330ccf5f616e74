// The messages for the shell's numbered start failures, in plain C++ for every build.
#pragma once

namespace kest {

// The message for a start result of 32 or less (UTF-8); null for codes that have none.
const char* shellResultMessage(int code);

} // namespace kest
