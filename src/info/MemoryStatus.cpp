// Physical memory from the kernel's summary.
#include "info/MemoryStatus.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace kest {

// Turns the kernel's meminfo text into byte counts, a percentage in use and display text.
// currentMemoryStatus reads the file and hands it to parseMemInfo; load and memoryText then work
// on the numbers. An unreadable file leaves zeros, and load answers a zero total with 0.
int MemoryStatus::load() const
{
    if (totalBytes <= 0)
        return 0;
    const qint64 used = std::clamp<qint64>(totalBytes - availableBytes, 0, totalBytes);
    // Adding half the total rounds to the nearest percent: 2 of 3 bytes used gives (200 + 1) / 3 =
    // 67, where plain division would give 66.
    return int((used * 100 + totalBytes / 2) / totalBytes);
}

MemoryStatus parseMemInfo(const QByteArray& text)
{
    MemoryStatus status;
    qint64 freeBytes = -1;
    bool availableSeen = false;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const qint64 bytes = fields[1].toLongLong(&ok) * 1024;
        if (!ok)
            continue;
        if (fields[0] == "MemTotal:")
            status.totalBytes = bytes;
        else if (fields[0] == "MemAvailable:") {
            status.availableBytes = bytes;
            availableSeen = true;
        } else if (fields[0] == "MemFree:")
            freeBytes = bytes;
    }
    // Decided after the loop, so the order of the lines does not matter. The flag, not a test for
    // 0, keeps a reported MemAvailable of 0 from being replaced.
    if (!availableSeen && freeBytes >= 0)
        status.availableBytes = freeBytes;
    return status;
}

MemoryStatus currentMemoryStatus()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseMemInfo(file.readAll());
}

QString memoryText(qint64 bytes)
{
    constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
    constexpr double kMiB = 1024.0 * 1024.0;
    if (bytes >= qint64(kGiB))
        return QStringLiteral("%1 GB").arg(bytes / kGiB, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / kMiB, 0, 'f', 0);
}

} // namespace kest
