// The files a folder search looks at: a folder's files that fit the mask, then (with
// subfolders) each subfolder's the same way, depth first.
#pragma once

#include <QRegularExpression>
#include <QStringList>

#include <atomic>

namespace kest {

// A file mask such as "*.R" or "data?.csv", matched against a file's name with wildcard rules and
// without regard to letter case; "*.*" takes every file, also one without a dot.
class FileMask {
public:
    explicit FileMask(const QString& mask);
    bool matches(const QString& fileName) const;

private:
    bool m_everything = false;
    QRegularExpression m_pattern;
};

// The folder as the report's paths begin with it: with a closing separator.
QString searchFolderPrefix(const QString& folder);

// Full paths, in the listing order: the folder's own files sorted by name, then each subfolder
// (sorted by name; hidden ones, named with a leading ".", and links to folders left out) listed
// the same way. A missing folder lists nothing. Stops early when cancel becomes true.
QStringList listSearchFiles(const QString& folder, const QString& mask, bool subfolders,
                            const std::atomic<bool>* cancel = nullptr);

} // namespace kest
