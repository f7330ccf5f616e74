// Atomic whole-file writes through QSaveFile.
#include "base/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kest {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    const QFileInfo existing(path);
    const bool keepPermissions = existing.exists();
    const QFileDevice::Permissions permissions = existing.permissions();
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (keepPermissions)
        file.setPermissions(permissions);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace kest

namespace kest {

bool hasReadOnlyAttribute(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool clearReadOnlyAttribute(const QString& path)
{
    QFile file(path);
    if (!file.exists() || (file.permissions() & QFileDevice::WriteOwner))
        return true;
    return file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
}

} // namespace kest
