// The installed R's exported functions that the three keyword lists lack, generated at build time.
#pragma once

#include <string_view>

namespace kest::rkeywords {

// FunctionWordCount words in byte order (an empty string after them); none where the build found
// no R.
extern const std::string_view FunctionWords[];
extern const unsigned FunctionWordCount;

} // namespace kest::rkeywords
