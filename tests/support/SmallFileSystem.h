// A small file system of its own for tests that need a disk that is really full.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace kest::testsupport {

// 16 pages of memory mounted over folder while it lives; mounting needs root, so mounted() says
// whether the caller has one or skips.
class SmallFileSystem {
public:
    static constexpr int PageSize = 4096;
    static constexpr int Pages = 16;

    explicit SmallFileSystem(const QString& folder)
        : m_folder(QFile::encodeName(folder))
    {
        m_mounted = geteuid() == 0 && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace kest::testsupport
