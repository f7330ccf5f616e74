// Whole-file writes that never leave a half-written file behind, and the files' attributes.
#pragma once

#include <QByteArray>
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
// document), or a refusal (no permission for the file or a folder on the way, not a file...).
enum class FileAccess { Readable, Missing, Refused };
// reason: why it was refused.
FileAccess probeFileForReading(const QString& path, QString* reason = nullptr);

} // namespace kest
