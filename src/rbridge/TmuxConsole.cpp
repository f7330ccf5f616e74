// The tmux console: the calls of the tmux program on the private server's socket.
#include "rbridge/TmuxConsole.h"

#include <QtGlobal>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kest {
namespace {

constexpr int kTmuxTimeoutMs = 10000;
const QString kBuffer = QStringLiteral("kest-send");

// A folder of our own that nobody else may enter: another user's socket is not our console.
bool privateFolder(const QString& path)
{
#if !defined(Q_OS_UNIX)
    Q_UNUSED(path);
    return false; // tmux and its sockets are a Unix matter
#else
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
#endif
}

} // namespace

QString TmuxConsole::defaultSocketPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("kest-r-tmux/socket"));
}

bool TmuxConsole::running() const
{
    const QFileInfo socket(m_socket);
    if (!socket.exists() || !privateFolder(socket.absolutePath()))
        return false;
    return run({QStringLiteral("has-session"), QStringLiteral("-t"), QLatin1Char('=') + sessionName()});
}

bool TmuxConsole::paste(const QString& text) const
{
    if (text.isEmpty())
        return true;
    if (!run({QStringLiteral("load-buffer"), QStringLiteral("-b"), kBuffer, QStringLiteral("-")}, text.toUtf8()))
        return false;
    // -p: bracketed when the pane asked for it; -d: the buffer goes once pasted.
    return run({QStringLiteral("paste-buffer"), QStringLiteral("-p"), QStringLiteral("-d"), QStringLiteral("-b"), kBuffer,
                QStringLiteral("-t"), sessionName()});
}

bool TmuxConsole::send(const QString& text, EnterAfter enter) const
{
    const QString separator = QStringLiteral(";"); // tmux's own command separator, one argument
    QStringList chain{QStringLiteral("send-keys"), QStringLiteral("-t"), sessionName(), QStringLiteral("C-u")};
    if (!text.isEmpty())
        chain << separator << QStringLiteral("load-buffer") << QStringLiteral("-b") << kBuffer << QStringLiteral("-")
              << separator << QStringLiteral("paste-buffer") << QStringLiteral("-p") << QStringLiteral("-d")
              << QStringLiteral("-b") << kBuffer << QStringLiteral("-t") << sessionName();
    if (enter == Enter)
        chain << separator << QStringLiteral("send-keys") << QStringLiteral("-t") << sessionName() << QStringLiteral("Enter");
    return run(chain, text.toUtf8());
}

bool TmuxConsole::sendKeys(const QStringList& keys) const
{
    return run(QStringList{QStringLiteral("send-keys"), QStringLiteral("-t"), sessionName()} + keys);
}

qint64 TmuxConsole::panePid() const
{
    QByteArray output;
    if (!run({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), sessionName(),
              QStringLiteral("#{pane_pid}")}, {}, &output))
        return 0;
    return output.trimmed().toLongLong();
}

bool TmuxConsole::kill() const
{
    return run({QStringLiteral("kill-session"), QStringLiteral("-t"), QLatin1Char('=') + sessionName()});
}

bool TmuxConsole::run(const QStringList& arguments, const QByteArray& input, QByteArray* output) const
{
    QProcess tmux;
    // A stale socket answers every look with an error: nothing to show for it.
    if (!output)
        tmux.setStandardOutputFile(QProcess::nullDevice());
    tmux.setStandardErrorFile(QProcess::nullDevice());
    tmux.start(QStringLiteral("tmux"), QStringList{QStringLiteral("-S"), m_socket} + arguments);
    if (!tmux.waitForStarted(kTmuxTimeoutMs))
        return false;
    if (!input.isEmpty())
        tmux.write(input);
    tmux.closeWriteChannel();
    const bool done = tmux.waitForFinished(kTmuxTimeoutMs) && tmux.exitStatus() == QProcess::NormalExit && tmux.exitCode() == 0;
    if (done && output)
        *output = tmux.readAllStandardOutput();
    return done;
}

} // namespace kest
