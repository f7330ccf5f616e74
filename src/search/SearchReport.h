// The texts of a search report: headers, match lines, closing lines and the summary.
#pragma once

#include <QString>

namespace kest::searchreport {

// 36 hyphens.
QString rule();

// One match: NAME:(LINE): TEXT, with a line break.
void appendMatchLine(QString& out, QStringView name, qsizetype line, QStringView text);

QString openDocumentsHeader(const QString& searchText);
QString openDocumentsEnd();
QString folderHeader(const QString& folder, bool subfolders, const QString& mask, const QString& searchText);
QString cannotOpenLine(const QString& path, const QString& reason);
QString cancelledLine();

struct Counters {
    qsizetype matches = 0;
    qsizetype filesWithMatches = 0;
    qsizetype filesSearched = 0;
    qsizetype binaryFilesSkipped = 0;
};

// From the closing "*** End search ***" to the file counts.
QString summary(const Counters& counters);

} // namespace kest::searchreport

namespace kest::searchreport {

// Where a report line points: the text before the first ":(" and the number between it and the
// first "):" (0 when that is no number). Nothing for a line without ":(".
struct ReportTarget {
    QString path;
    int line = 0;
};
bool parseReportLine(const QString& text, ReportTarget* target);

} // namespace kest::searchreport
