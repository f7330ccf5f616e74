// Any bytes as an R script: the statements found are in order and inside the text's lines, and a
// block for any caret line lies inside the text with its next line after the block. (A syntax
// error may leave a statement incomplete in the middle of a text, so that is not checked.)
#include "rlang/RStatements.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n')))
            ++lines;
    const std::vector<kest::RStatement> statements = kest::findRStatements(text);
    int previousFirst = 0;
    for (const kest::RStatement& s : statements) {
        if (s.firstLine < previousFirst || s.lastLine < s.firstLine || s.lastLine >= lines)
            std::abort();
        previousFirst = s.firstLine;
    }
    for (int line = 0; line < std::min(lines, 64); ++line) {
        const auto block = kest::statementBlockAt(statements, line);
        if (block && (block->firstLine > block->lastLine || block->lastLine >= lines || block->nextLine <= block->lastLine))
            std::abort();
    }
    return 0;
}
