// Program starts through QProcess, their failures mapped onto the shell's result codes.
#include "rbridge/ShellStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <unistd.h>

namespace kest {
namespace {

constexpr int kStarted = 42;

// Why exec would refuse `path`, checked beforehand because QProcess reports every failure alike.
int refusalOf(const QString& path)
{
    if (path.isEmpty())
        return 2;
    const QFileInfo info(path);
    if (!info.exists()) {
        const QFileInfo folder(info.absolutePath());
        return folder.isDir() ? 2 : 3;
    }
    if (info.isDir())
        return 5;
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), X_OK) != 0)
        return errno == ENOMEM ? 8 : 5;
    return 0;
}

// A file exec can run: a binary of this system or a script naming its interpreter.
bool looksRunnable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head.startsWith("#!") || head == QByteArray("\x7f" "ELF", 4);
}

} // namespace

int startProgram(const QString& path)
{
    if (const int refusal = refusalOf(path))
        return refusal;
    const QString program = QFileInfo(path).absoluteFilePath();
    QProcess process;
    process.setProgram(program);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return kStarted;
    return looksRunnable(program) ? 0 : 11;
}

QString shellErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("The operating system is out of memory or resources!");
    case 2: return QStringLiteral("The specified file was not found!");
    case 3: return QStringLiteral("The specified path was not found!");
    case 5: return QStringLiteral("The operating system denied access to the specified file!");
    case 8: return QStringLiteral("There was not enough memory to complete the operation!");
    case 11: return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image!");
    case 26: return QStringLiteral("A sharing violation occurred!");
    case 27: return QStringLiteral("The filename association is incomplete or invalid!");
    case 28: return QStringLiteral("The DDE transaction could not be completed because the request timed out!");
    case 29: return QStringLiteral("The DDE transaction failed!");
    case 30: return QStringLiteral("The DDE transaction could not be completed because other DDE transactions were being processed!");
    case 31: return QStringLiteral("There is no application associated with the given filename extension!");
    case 32: return QStringLiteral("The specified dynamic-link library was not found!");
    default: return QString();
    }
}

} // namespace kest
