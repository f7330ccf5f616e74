// The line filter: the lines of a text that a regular expression matches somewhere.
#pragma once

#include <QRegularExpression>
#include <QStringList>

namespace kest {

struct LineFilterResult {
    QStringList lines;  // "No matches found." when nothing matched
    QString error;      // an invalid expression's message; no lines then
};

// The filter is matched case-sensitively anywhere in each line.
LineFilterResult filterLines(const QString& filter, const QStringList& lines);

QString noFilterMatchesLine();

} // namespace kest
