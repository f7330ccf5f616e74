// The files a folder search looks at.
#include "search/SearchFiles.h"

#include <QDir>

namespace kest {

// Walks a folder, and its subfolders if asked, and gathers the full paths of files whose names fit
// a wildcard mask. The mask is compiled once and handed down the recursion with the one output
// list, so a folder's own files precede those of its subfolders. Prefixes carry their closing
// slash all the way, which lets names be appended directly.
FileMask::FileMask(const QString& mask)
    : m_everything(mask == QLatin1String("*.*") || mask == QLatin1String("*"))
    , m_pattern(QRegularExpression::wildcardToRegularExpression(mask),
                QRegularExpression::CaseInsensitiveOption)
{
}

bool FileMask::matches(const QString& fileName) const
{
    return m_everything || m_pattern.match(fileName).hasMatch();
}

QString searchFolderPrefix(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

namespace {

void listInto(QStringList& out, const QString& prefix, const FileMask& mask, bool subfolders,
              const std::atomic<bool>* cancel)
{
    // Looked at once per folder: after a cancel the folder in hand still finishes its files, and
    // the caller gets the paths gathered so far.
    if (cancel && cancel->load(std::memory_order_relaxed))
        return;
    const QDir dir(prefix);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : files)
        if (mask.matches(name))
            out += prefix + name;
    if (!subfolders)
        return;
    // Links to folders are not followed: a link back up the tree would never end.
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : folders)
        if (!name.startsWith(QLatin1Char('.')))
            listInto(out, prefix + name + QLatin1Char('/'), mask, subfolders, cancel);
}

} // namespace

QStringList listSearchFiles(const QString& folder, const QString& mask, bool subfolders,
                            const std::atomic<bool>* cancel)
{
    QStringList out;
    // An empty name would become the prefix "/" and list the file system's root.
    if (folder.isEmpty())
        return out;
    listInto(out, searchFolderPrefix(folder), FileMask(mask), subfolders, cancel);
    return out;
}

} // namespace kest
