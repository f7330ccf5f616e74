// The machine's physical memory as the About box reports it.
#pragma once

#include <QByteArray>
#include <QString>

namespace kest {

struct MemoryStatus {
    qint64 totalBytes = 0;     // 0: unknown
    qint64 availableBytes = 0;
    // Percent of the physical memory in use, 0-100.
    int load() const;
};

// Reads the kernel's memory summary ("MemTotal:", "MemAvailable:" in kB; "MemFree:" where the
// kernel is too old to give MemAvailable). Unknown fields stay 0.
MemoryStatus parseMemInfo(const QByteArray& text);
// The status of this machine; all 0 when the summary cannot be read.
MemoryStatus currentMemoryStatus();
// "15.6 GB" style text of a byte count.
QString memoryText(qint64 bytes);

} // namespace kest
