// Whole-file writes through QSaveFile, with an in-place rewrite for folders that refuse new files.
#include "base/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kest {
namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Replaces the content of an open file and puts it on the disk; false (reason in error) when
// any of it fails, the file then holding anything between nothing and all of content.
bool replaceContent(QFile& file, const QByteArray& content, QString* error)
{
    const bool done = file.seek(0) && file.resize(0) && file.write(content) == content.size() && file.flush()
        && ::fsync(file.handle()) == 0;
    if (!done && error)
        *error = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
    return done;
}

// The in-place rewrite: the file's old bytes stay in memory until the new ones are on the disk.
bool rewriteInPlace(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return fail(error, writeErrorText(path, file.errorString()));
    const QByteArray previous = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, writeErrorText(path, file.errorString()));
    QString reason;
    if (replaceContent(file, bytes, &reason))
        return true;
    QString restoreReason;
    if (replaceContent(file, previous, &restoreReason))
        return fail(error, writeErrorText(path, reason + ". The file keeps its previous content."));
    return fail(error, writeErrorText(path, reason + ". Its previous content could not be written back either ("
                                               + restoreReason + ")."));
}

} // namespace

QString writeErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason);
}

QString readErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    const QFileInfo existing(path);
    const bool exists = existing.exists();
    const QFileDevice::Permissions permissions = existing.permissions();
    if (!file.open(QIODevice::WriteOnly)) {
        // No temporary file beside it: the folder refuses new files, the file itself may not.
        if (exists && existing.isFile())
            return rewriteInPlace(path, bytes, error);
        return fail(error, writeErrorText(path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, writeErrorText(path, reason));
    }
    if (exists)
        file.setPermissions(permissions);
    if (!file.commit())
        return fail(error, writeErrorText(path, file.errorString()));
    return true;
}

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

FileAccess probeFileForReading(const QString& path, QString* reason)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (!QFileInfo(path).isDir())
            return FileAccess::Readable;
        if (reason)
            *reason = QStringLiteral("It is a folder.");
        return FileAccess::Refused;
    }
    // Only "no such file" means nothing is there; a folder that cannot be entered hides
    // whether the file exists, and that is a refusal too.
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT)
        return FileAccess::Missing;
    if (reason)
        *reason = file.errorString();
    return FileAccess::Refused;
}

} // namespace kest
