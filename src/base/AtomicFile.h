// Whole-file writes that never leave a half-written file behind, and the files' attributes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kest {

// Makes bytes the whole content of path. The bytes go to a temporary file beside path that is
// renamed over it, so path holds either the old or the new content. A folder that refuses new
// files (the user may write the file but not the folder) cannot take the temporary file: then an
// existing path is rewritten in place, its old bytes kept in memory and written back when the
// new ones do not all reach the disk. An existing file's permissions are kept. On failure error
// names path and the reason.
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// "Cannot write file "path". reason" and its reading counterpart, the form of every file error.
QString writeErrorText(const QString& path, const QString& reason);
QString readErrorText(const QString& path, const QString& reason);

// The read-only attribute of a file: its owner may not write it.
bool hasReadOnlyAttribute(const QString& path);
// Gives the owner write permission again (other permissions unchanged); false when that fails.
bool clearReadOnlyAttribute(const QString& path);

// What opening path for reading meets: a file that opens, nothing at all (a name for a new
// document), or a refusal (no permission for the file or a folder on the way, a folder, a named
// pipe or a device...).
enum class FileAccess { Readable, Missing, Refused };

// Opens path for reading when it is a regular file. Anything else is refused without waiting: a
// named pipe would block until a writer comes, a device may never end. The size the file had
// when it opened, the most a reader should take from it (a file that grows while it is read, or
// a kernel file that reports no size, is not followed), goes to size. reason: why it was refused.
FileAccess openRegularFile(QFile& file, const QString& path, qint64* size = nullptr, QString* reason = nullptr);
// The same check, the file closed again.
FileAccess probeFileForReading(const QString& path, QString* reason = nullptr);
// Whether path names something other than a folder: a file to open, or a pipe or device that
// opening refuses with its reason (a folder is passed over without a word).
bool namesNonFolder(const QString& path);

} // namespace kest
