// The start-up file list: command-line arguments turned into entries, and the entry text that
// also travels between instances.
#pragma once

#include <QString>
#include <QStringList>

namespace kest {

// One entry: "\"" + path + "\"", optionally followed by "," + a line number.
QString makeStartupEntry(const QString& path, const QString& line = QString());

struct StartupEntry {
    QString path;
    int line = 0; // 0: no line (a missing or non-numeric field)
};
// Splits an entry with comma-text rules (double quotes protect commas and blanks).
StartupEntry splitStartupEntry(const QString& entry);

// Appends the entries for the program arguments (without the program name): wildcard patterns
// expand to the files they match, "lin=N" after an existing file gives it a line, a name of
// nothing existing becomes an entry for a new document; relative names resolve against folder.
void ParseCommandLine(const QStringList& arguments, const QString& folder, QStringList& list);

} // namespace kest
