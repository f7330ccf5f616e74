// The pattern of a search in files: the search text and its options as one regular expression.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace kest {

struct FileSearchOptions {
    QString text;
    bool regularExpression = false;
    bool wholeWords = false;
    bool caseSensitive = false;
};

// The regular expression's text for the options: a text of blanks alone (or none) looks for one
// blank; a plain text is matched literally; whole words need a non-word character (or the line's
// edge) on both sides of the match.
QString searchPatternText(const FileSearchOptions& options);

// The compiled pattern (JIT-optimised). Invalid patterns come back invalid, with their error.
QRegularExpression compileSearchPattern(const FileSearchOptions& options);

// The message of an invalid pattern, as the report and the error box show it.
QString patternErrorMessage(const QRegularExpression& pattern);

// Text with leading and trailing blanks and control characters removed.
QStringView trimmedLine(QStringView line);

} // namespace kest
