// The top-level R statements of a text, found over the R tokenizer's tokens (standard C++ only).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kest {

// One top-level expression: the lines of its first and last token (from 0; a comment or blank
// line before or after it is not part of it). Two statements on one line, split by ";", are two
// entries with the same lines.
struct RStatement {
    int firstLine = 0;
    int lastLine = 0;
    // False for the last statement of a text that ends before the expression does: a bracket
    // still open, a trailing operator, or an if/for/while/function/repeat/else still waiting for
    // its body.
    bool complete = true;
    bool operator==(const RStatement&) const = default;
};

// Splits the text as R's parser does at top level: a line break ends a statement unless a
// bracket is open, the last token is an operator, or a keyword still waits for its body; a ";"
// ends one too. One addition to R's top level: a line that starts with `else` continues a
// statement whose last line ended in "}", as it would inside braces. Strings, raw strings and
// back-quoted names may span lines. Lines end in LF, CR LF or CR.
std::vector<RStatement> findRStatements(std::string_view text);

// What "Send statement" sends for a caret on `caretLine`: the statement there, or the next one
// below when the caret is on a blank or comment line, widened to whole lines and to every
// statement that shares one of those lines; nothing when no statement is on or below the line.
struct RStatementBlock {
    int firstLine = 0;
    int lastLine = 0;
    bool complete = true;
    // Where the caret goes after the send: the first line of the next statement, or the line
    // after the block when none follows.
    int nextLine = 0;
};
std::optional<RStatementBlock> statementBlockAt(const std::vector<RStatement>& statements, int caretLine);

} // namespace kest
