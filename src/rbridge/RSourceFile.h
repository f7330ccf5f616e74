// Blocks too long for R's console line: sent as a private file that R sources.
#pragma once

#include <QString>

namespace kest {

// R's console reads at most 4096 bytes a line and drops the rest without a word; a block past
// these limits goes as a file.
inline constexpr int SourceFileLineLimit = 4000;       // bytes of the longest line, UTF-8
inline constexpr int SourceFileSizeLimit = 1024 * 1024; // bytes of the whole block

// Why a block has to go as a file; None when it can be typed or pasted.
enum class SourceFileReason { None, LongLine, LargeBlock };
SourceFileReason sourceFileReason(const QString& text);

// Writes `text` (UTF-8) to a new file only this user may read, in the runtime folder; returns
// its path, or an empty string with `error` set when it could not be written.
QString writeSourceFile(const QString& text, QString* error = nullptr);

// The one line of R that runs the file with every expression echoed in full, and removes the
// file once R is done with it, whether it ran to its end or stopped at an error.
QString sourceFileCall(const QString& path);

// The status-bar text after a block went as a file.
QString sentAsFileMessage(SourceFileReason reason);

} // namespace kest
