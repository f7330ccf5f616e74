// The line filter.
#include "search/LineFilter.h"

#include "search/SearchPattern.h"

namespace kest {

QString noFilterMatchesLine()
{
    return QStringLiteral("No matches found.");
}

namespace {

// The pattern engine takes only well-formed UTF-16: a lone surrogate (a malformed byte kept from
// the document) is matched as the replacement character, and the line itself is kept as it is.
QString matchableLine(const QString& line)
{
    QString text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool paired = c.isHighSurrogate() ? i + 1 < line.size() && line[i + 1].isLowSurrogate()
                          : c.isLowSurrogate()  ? i > 0 && line[i - 1].isHighSurrogate()
                                                : true;
        if (paired)
            continue;
        if (text.isNull())
            text = line;
        text[i] = QChar::ReplacementCharacter;
    }
    return text.isNull() ? line : text;
}

} // namespace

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
        if (pattern.match(matchableLine(line)).hasMatch())
            result.lines += line;
    if (result.lines.isEmpty())
        result.lines += noFilterMatchesLine();
    return result;
}

} // namespace kest
