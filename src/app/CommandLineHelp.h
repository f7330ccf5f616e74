// The command line's information options: --version and --help print and end the program.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kest {

enum class InformationOption { Version, Help };

// The information option among the arguments (without the program name): "--version" / "-v",
// "--help" / "-h"; the first one given counts. None when the arguments hold neither.
std::optional<InformationOption> informationOption(const QStringList& arguments);

// "Kest-R 0.1.0" and the libraries it was built with.
QString versionText();
// The command line's forms, for `program` as the user typed it.
QString usageText(const QString& program);

// Prints the text of an information option to standard output and returns 0; returns -1 when
// argv holds none (the program goes on to start).
int printInformationOption(int argc, char** argv);

} // namespace kest
