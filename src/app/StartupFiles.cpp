// Start-up entries and command-line parsing.
#include "app/StartupFiles.h"

#include <QDir>
#include <QFileInfo>

namespace kest {

QString makeStartupEntry(const QString& path, const QString& line)
{
    // A quote inside the path is doubled, so the entry splits back to the same path.
    QString quoted = path;
    quoted.replace('"', "\"\"");
    QString entry = '"' + quoted + '"';
    if (!line.isNull())
        entry += ',' + line;
    return entry;
}

// Each round of the loop reads one field and then eats at most one comma. For example, "a""b.r",12
// in its quotes gives the fields a"b.r and 12. An unclosed quote runs to the end of the entry.
StartupEntry splitStartupEntry(const QString& entry)
{
    // Comma text: a field in double quotes runs to its closing quote ("" is a quote inside);
    // an unquoted field runs to the next comma or blank.
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = entry.size();
    while (i < n) {
        while (i < n && entry[i] == ' ')
            ++i;
        if (i >= n)
            break;
        QString field;
        if (entry[i] == '"') {
            ++i;
            while (i < n) {
                if (entry[i] == '"') {
                    if (i + 1 < n && entry[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += entry[i++];
            }
        } else {
            while (i < n && entry[i] != ',' && entry[i] != ' ')
                field += entry[i++];
        }
        fields << field;
        while (i < n && entry[i] == ' ')
            ++i;
        if (i < n && entry[i] == ',')
            ++i;
    }
    StartupEntry result;
    result.path = fields.value(0);
    if (fields.size() >= 2) {
        bool ok = false;
        const int line = fields[1].trimmed().toInt(&ok);
        // Text such as 12x fails to convert and counts as no line.
        result.line = ok ? line : 0;
    }
    return result;
}

void ParseCommandLine(const QStringList& arguments, const QString& folder, QStringList& list)
{
    const QDir base(folder);
    // A lin= argument is not skipped when the file before it uses it; its own round drops it
    // further down.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const QString full = QDir::cleanPath(base.absoluteFilePath(a));
        if (a.contains('*')) {
            // Only the last path component acts as a pattern; a pattern without matches adds
            // nothing.
            const QFileInfo pattern(full);
            const QDir dir(pattern.absolutePath());
            const QStringList names = dir.entryList({pattern.fileName()}, QDir::Files | QDir::Hidden, QDir::NoSort);
            for (const QString& name : names)
                list << makeStartupEntry(dir.absoluteFilePath(name));
        } else if (QFileInfo(full).isFile()) {
            if (i + 1 < arguments.size() && arguments[i + 1].contains("lin="))
                list << makeStartupEntry(full, arguments[i + 1].mid(arguments[i + 1].indexOf("lin=") + 4));
            else
                list << makeStartupEntry(full);
        } else if (!a.contains("lin=")) {
            list << makeStartupEntry(full);
        }
    }
}

} // namespace kest
