// The text transformations of the Format commands as pure functions: comment and uncomment,
// letter case, and the date/time stamp.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kest {

// Comment a selected text. With an end symbol the whole text is wrapped: start + text + end.
// Without one, start goes in front of the text and after every line break in it (CR LF, LF or
// CR), so each line begins with it; a text that ends in a line break thus gives the next line
// a start symbol too.
QString commentText(const QString& text, const QString& start, const QString& end);

// Removes every occurrence of start, then (when not empty) of end, without regard to letter case.
// An empty start symbol leaves the text as it is.
QString uncommentAll(const QString& text, const QString& start, const QString& end);

// Removes the first occurrence of start in one line, then the first of end (when not empty) in
// what is left, without regard to letter case; every other character stays.
QString uncommentFirst(const QString& line, const QString& start, const QString& end);

enum class CaseChange { Upper, Lower, Invert, Title };
// Letter case of a text; Invert switches every letter, Title makes the first letter upper case
// and the rest lower case.
QString changeCase(const QString& text, CaseChange change);

// The date stamp: the locale's short date, a blank and its long time without the time zone; at
// midnight exactly (00:00:00) only the date.
QString dateTimeStamp(const QDateTime& when, const QLocale& locale = QLocale::system());

} // namespace kest
