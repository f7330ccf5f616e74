// A regular file that opens but whose read fails: for tests of what a failed read leaves behind.
#pragma once

#include <QFile>
#include <QString>

namespace kest::testsupport {

// The kernel answers reads of this attribute with an I/O error while the device does not use
// autosuspend, which the perf "software" device never does; the file reports a size of a page,
// so a reader that stops at a file's size still reaches the failing read. Empty when this kernel
// has no such file or reads it after all (the caller skips).
inline QString fileWhoseReadFails()
{
    const QString path = QStringLiteral("/sys/devices/software/power/autosuspend_delay_ms");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() <= 0)
        return QString();
    char byte;
    return file.read(&byte, 1) < 0 ? path : QString();
}

} // namespace kest::testsupport
