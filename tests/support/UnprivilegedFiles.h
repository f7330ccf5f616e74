// File-permission checks as an ordinary user, for tests of folders and files that refuse access.
// Root passes every permission check, and the suites run as root in CI; so for root the calling
// thread's file-system identity becomes "nobody" (setfsuid/setfsgid), which the kernel checks
// like any other user's and which goes back to root afterwards. Other users need no switch: the
// files' modes apply to them already.
#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

namespace kest::testsupport {

class UnprivilegedFiles {
public:
    static constexpr uid_t Nobody = 65534;

    UnprivilegedFiles()
    {
        if (geteuid() != 0) {
            m_active = true;
            return;
        }
        setfsgid(Nobody);
        setfsuid(Nobody);
        // setfsuid reports no error; an invalid id returns the one in force.
        m_switched = setfsuid(uid_t(-1)) == int(Nobody);
        m_active = m_switched;
    }
    ~UnprivilegedFiles() { restore(); }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

    // False when root could not take an ordinary identity (no CAP_SETUID): the caller skips.
    bool active() const { return m_active; }

    void restore()
    {
        if (m_switched) {
            setfsuid(0);
            setfsgid(0);
            m_switched = false;
        }
    }

private:
    bool m_active = false;
    bool m_switched = false;
};

// Modes for everyone. QTemporaryDir makes its folders private to their owner, which shuts
// "nobody" out of everything inside: tests open them with AllRead | AllExecute.
constexpr QFile::Permissions AllRead = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions AllWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
constexpr QFile::Permissions AllExecute = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

} // namespace kest::testsupport

// Opens a scope of ordinary-user file access, or skips the test when there is none.
#define KEST_UNPRIVILEGED_FILES(name)                                                                       \
    kest::testsupport::UnprivilegedFiles name;                                                               \
    if (!name.active())                                                                                      \
        QSKIP("running as root without the right to take an ordinary file-system identity")
