// The line filter.
#include "search/LineFilter.h"

#include "search/SearchPattern.h"

namespace kest {

QString noFilterMatchesLine()
{
    return QStringLiteral("No matches found.");
}

LineFilterResult filterLines(const QString& filter, const QStringList& lines)
{
    LineFilterResult result;
    QRegularExpression pattern(filter);
    pattern.optimize();
    if (!pattern.isValid()) {
        result.error = patternErrorMessage(pattern);
        return result;
    }
    for (const QString& line : lines)
        if (pattern.match(line).hasMatch())
            result.lines += line;
    if (result.lines.isEmpty())
        result.lines += noFilterMatchesLine();
    return result;
}

} // namespace kest
