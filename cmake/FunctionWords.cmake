# Turns the installed R's function word list (one word a line, maybe empty) into a C++ table.
#   cmake -DIN=words.txt -DOUT=table.cpp -P FunctionWords.cmake
set(words)
if(EXISTS "${IN}")
  file(STRINGS "${IN}" words)
endif()
list(SORT words)
list(REMOVE_DUPLICATES words)
list(LENGTH words count)
set(body "")
foreach(word IN LISTS words)
  string(APPEND body "    \"${word}\",\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from the installed R at build time; do not edit.
#include \"rlang/keywords/RFunctionWords.h\"

namespace kest::rkeywords {

const std::string_view FunctionWords[] = {
${body}    \"\",
};
const unsigned FunctionWordCount = ${count};

} // namespace kest::rkeywords
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
