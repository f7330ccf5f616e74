// The pattern of a search in files.
#include "search/SearchPattern.h"

namespace kest {

// Turns the search options into a compiled regular expression: the text is escaped and wrapped as
// the options ask, then compiled. A bad expression comes back as an invalid object, so callers
// test it before matching and fetch its message here. Report lines are trimmed here too.
QString searchPatternText(const FileSearchOptions& options)
{
    QString pattern = options.text.trimmed().isEmpty() ? QStringLiteral(" ") : options.text;
    if (!options.regularExpression)
        pattern = QRegularExpression::escape(pattern);
    // The group holds alternatives together: a|b becomes (?<!\w)(?:a|b)(?!\w), so both edge tests
    // bind both branches.
    if (options.wholeWords)
        pattern = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(pattern);
    return pattern;
}

QRegularExpression compileSearchPattern(const FileSearchOptions& options)
{
    QRegularExpression pattern(searchPatternText(options));
    if (!options.caseSensitive)
        pattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    pattern.optimize();
    return pattern;
}

QString patternErrorMessage(const QRegularExpression& pattern)
{
    return QStringLiteral("Invalid regular expression \"%1\": %2 at offset %3")
        .arg(pattern.pattern(), pattern.errorString())
        .arg(pattern.patternErrorOffset());
}

QStringView trimmedLine(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && line[end - 1].unicode() <= ' ')
        --end;
    return line.sliced(begin, end - begin);
}

} // namespace kest
