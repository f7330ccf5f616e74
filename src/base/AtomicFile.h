// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace kest {

// Writes bytes to a temporary file beside path and renames it over path (an existing file's
// permissions are kept). On failure path is untouched and error holds the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace kest
