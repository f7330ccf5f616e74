// Program starts through QProcess, their failures mapped onto the shell's result codes.
#include "rbridge/ShellStart.h"

#include "rbridge/ShellResultText.h"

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

int startProgram(const QString& path, const QStringList& arguments)
{
    if (const int refusal = refusalOf(path))
        return refusal;
    const QString program = QFileInfo(path).absoluteFilePath();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return kStarted;
    return looksRunnable(program) ? 0 : 11;
}

QString shellErrorText(int code)
{
    const char* message = shellResultMessage(code);
    return message ? QString::fromUtf8(message) : QString();
}

} // namespace kest
