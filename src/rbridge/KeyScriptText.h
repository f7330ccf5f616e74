// Building key scripts from text: typing a text literally, and writing it as an R string.
#pragma once

#include <QString>

namespace kest {

// Script text that types `text` exactly: the script's syntax characters + ^ % ~ ( ) [ ] go in
// braces, "{" and "}" in their three-character forms, everything else as it is. Control
// characters stay their keys (a line break presses Enter, a tab Tab), so text meant as one line
// of R goes through rStringLiteral first. NUL characters, which no key types, are dropped.
QString keyScriptForText(const QString& text);

// `text` as an R string literal: in double quotes, with backslash and double quote escaped and
// control characters (and the C1 range) written as \n, \r, \t or \uXXXX escapes, so the literal
// is one line of printable characters that R reads back as exactly `text`. NUL characters,
// which an R string cannot hold, and unpaired surrogates are dropped.
QString rStringLiteral(const QString& text);

} // namespace kest
