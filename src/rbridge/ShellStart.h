// Starting a program the way the shell would, with the shell's numbered results and their texts.
#pragma once

#include <QString>
#include <QStringList>

namespace kest {

// Starts `path` with no arguments, detached, in the normal show state. Returns a value above 32
// when it started; otherwise the shell result code that names the failure: 2 file not found
// (also for an empty path), 3 path not found (the folder is missing), 5 access denied (not
// executable, or a folder), 8 not enough memory, 11 not a program this system can run,
// 0 out of resources (any other failure).
int startProgram(const QString& path, const QStringList& arguments = {});

// The message for a start result of 32 or less; empty for codes that have none.
QString shellErrorText(int code);

} // namespace kest
