// Whole-file writes through QSaveFile, with an in-place rewrite for folders that refuse new files.
#include "base/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kest {
namespace {

// Why an operation on file failed. The device's text when it has one; Qt leaves "Unknown error"
// after some failures (a write that the disk cuts short), and then the system's own reason for
// the last failed call says it.
QString failureReason(const QFileDevice& file)
{
    const int systemError = errno;
    if (file.error() != QFileDevice::NoError && file.errorString() != QFile().errorString())
        return file.errorString();
    return QString::fromLocal8Bit(std::strerror(systemError ? systemError : EIO));
}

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
        *error = failureReason(file);
    return done;
}

// The in-place rewrite: the file's old bytes stay in memory until the new ones are on the disk.
bool rewriteInPlace(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return fail(error, writeErrorText(path, failureReason(file)));
    const QByteArray previous = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, writeErrorText(path, failureReason(file)));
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
    // Unbuffered: a buffer would be flushed inside commit(), which does not notice when that
    // flush fails (a full disk) and renames the cut-short file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // No temporary file beside it: the folder refuses new files, the file itself may not.
        if (exists && existing.isFile())
            return rewriteInPlace(path, bytes, error);
        return fail(error, writeErrorText(path, failureReason(file)));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = failureReason(file);
        file.cancelWriting();
        return fail(error, writeErrorText(path, reason));
    }
    if (exists)
        file.setPermissions(permissions);
    if (!file.commit())
        return fail(error, writeErrorText(path, failureReason(file)));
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

namespace {

QString notRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a named pipe, not a regular file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a regular file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a regular file.");
    return QStringLiteral("It is not a regular file.");
}

} // namespace

FileAccess openRegularFile(QFile& file, const QString& path, qint64* size, QString* reason)
{
    // Not blocking on the open itself (a named pipe without a writer), then asking the open file
    // what it is, so a name swapped in between cannot slip past the check.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Only "no such file" means nothing is there; a folder that cannot be entered hides
        // whether the file exists, and that is a refusal too.
        const int error = errno;
        if (error == ENOENT)
            return FileAccess::Missing;
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(error));
        return FileAccess::Refused;
    }
    struct stat info;
    const bool statFailed = ::fstat(fd, &info) != 0;
    if (statFailed || !S_ISREG(info.st_mode)) {
        if (reason)
            *reason = statFailed ? QString::fromLocal8Bit(std::strerror(errno)) : notRegularReason(info.st_mode);
        ::close(fd);
        return FileAccess::Refused;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (reason)
            *reason = file.errorString();
        ::close(fd);
        return FileAccess::Refused;
    }
    if (size)
        *size = info.st_size;
    return FileAccess::Readable;
}

FileAccess probeFileForReading(const QString& path, QString* reason)
{
    QFile file;
    return openRegularFile(file, path, nullptr, reason);
}

bool namesNonFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace kest
