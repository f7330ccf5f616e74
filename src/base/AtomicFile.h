// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace kest {

// Writes bytes to a temporary file beside path and renames it over path (an existing file's
// permissions are kept). On failure path is untouched and error holds the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace kest

namespace kest {

// The read-only attribute of a file: its owner may not write it.
bool hasReadOnlyAttribute(const QString& path);
// Gives the owner write permission again (other permissions unchanged); false when that fails.
bool clearReadOnlyAttribute(const QString& path);

} // namespace kest
