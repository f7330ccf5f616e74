// The texts of a search report. Every piece ends with a line break.
#include "search/SearchReport.h"

namespace kest::searchreport {

namespace {
// Builds the pieces of a search report as text and reads a match line back into a path and line
// number. Headers, closing lines and the summary go through one helper that ends each item with a
// line break; match lines are appended straight to the caller's string. The parser depends on the
// ":(" and "):" marks the match line writes, so the two must change together.
QString lines(std::initializer_list<QString> items)
{
    QString out;
    for (const QString& line : items)
        out += line + QLatin1Char('\n');
    return out;
}

QString counted(qsizetype n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1String(n == 1 ? one : many);
}
} // namespace

QString rule()
{
    return QString(36, QLatin1Char('-'));
}

void appendMatchLine(QString& out, QStringView name, qsizetype line, QStringView text)
{
    out += name;
    out += QLatin1String(":(");
    out += QString::number(line);
    out += QLatin1String("): ");
    out += text;
    out += QLatin1Char('\n');
}

QString openDocumentsHeader(const QString& searchText)
{
    return lines({rule(), QStringLiteral("Searching all open files"), QStringLiteral("Search for: ") + searchText, rule()});
}

QString openDocumentsEnd()
{
    return lines({QString(), QStringLiteral("*** End search in all open files ***"), QString()});
}

QString folderHeader(const QString& folder, bool subfolders, const QString& mask, const QString& searchText)
{
    QString out = lines({rule(), QStringLiteral("Searching in directory ") + folder});
    if (subfolders)
        out += lines({QStringLiteral("Searching in sub directories")});
    out += lines({QStringLiteral("Search file mask: ") + mask, QStringLiteral("Search for: ") + searchText, rule()});
    return out;
}

QString cannotOpenLine(const QString& path, const QString& reason)
{
    // Both values go in with one arg call, so a "%2" within the path stays as it is.
    return lines({QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)});
}

QString cancelledLine()
{
    return lines({QStringLiteral("*** Search cancelled ***")});
}

QString summary(const Counters& c)
{
    QString out = lines({QString(), QStringLiteral("*** End search ***")});
    if (c.filesWithMatches > 0)
        out += lines({QString(), QStringLiteral("Found ") + counted(c.matches, " match", " matches") + QStringLiteral(" in ")
                                     + counted(c.filesWithMatches, " file", " files")});
    else
        out += lines({QStringLiteral("Nothing found!")});
    // runSearch counts the listed files here, so binary files and ones that could not be opened
    // are included.
    if (c.filesSearched > 0)
        out += lines({QStringLiteral("Searched ") + counted(c.filesSearched, " file", " files")});
    if (c.binaryFilesSkipped > 0)
        out += lines({QStringLiteral("Skipped ") + counted(c.binaryFilesSkipped, " binary file", " binary files")});
    return out;
}

} // namespace kest::searchreport

namespace kest::searchreport {

bool parseReportLine(const QString& text, ReportTarget* target)
{
    const qsizetype open = text.indexOf(QLatin1String(":("));
    if (open < 0)
        return false;
    // In "a.R:(12): x" open is 3 and close is 7, so two characters from index 5 give 12. Without a
    // "):" close is -1 and the line becomes 0, yet the path is still set and the result is true.
    const qsizetype close = text.indexOf(QLatin1String("):"));
    target->path = text.left(open);
    bool ok = false;
    const int line = close > open ? text.mid(open + 2, close - open - 2).toInt(&ok) : 0;
    target->line = ok ? line : 0;
    return true;
}

} // namespace kest::searchreport
