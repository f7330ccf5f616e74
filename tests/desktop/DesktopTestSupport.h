// What the desktop tests share: the programs they need, the window manager of the run, and
// ending the processes they start.
#pragma once

#include "platform/desktop.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

namespace kest::test {

// Runs `program` with `args` to its end, serving this program's events meanwhile (a drag or a
// dialog the input starts runs a loop of its own); its output goes to the test's. An empty text
// when it ran and exited 0, else what went wrong. A program still running after `timeoutMs` is
// ended.
inline QString runToEnd(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    if (!process.waitForStarted())
        return process.errorString();
    const QString command = program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return command + QStringLiteral(": still running after %1 ms").arg(timeoutMs);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return command + QStringLiteral(": exit code %1").arg(process.exitCode());
    return {};
}

// The first of `programs` that is not installed, or an empty text.
inline QString missingProgram(const QStringList& programs)
{
    for (const QString& program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    return {};
}

// Ends a process: asked first, then killed.
inline void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// A suite runs under the window manager KEST_TEST_WINDOW_MANAGER names ("openbox"), or under
// none when it is unset; CTest runs such a suite both ways. One window manager serves the whole
// run: one restarted in the same X server now and then takes close to a minute to manage its
// first window. Call from initTestCase(); a failure is reported through QTest.
inline void startWindowManagerOfRun(QProcess& windowManager, platform::Desktop& desktop, int timeoutMs)
{
    const QString program = qEnvironmentVariable("KEST_TEST_WINDOW_MANAGER");
    if (program.isEmpty()) {
        QVERIFY2(!desktop.windowManagerRunning(), "a window manager runs in the test's own X server");
        return;
    }
    windowManager.start(program, {QStringLiteral("--sm-disable")});
    QVERIFY2(windowManager.waitForStarted(), qPrintable(windowManager.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(desktop.windowManagerRunning(), timeoutMs);
}

// True while `window` is among the desktop's top-level windows. A window manager drops a window
// that went away from its list in its own time, and the server hands the same id to the next
// program's window: before a test starts a window, the one it closed must be off the list.
inline bool windowListed(platform::Desktop& desktop, platform::WindowHandle window)
{
    for (const platform::TopLevelWindow& listed : desktop.topLevelWindows())
        if (listed.handle == window)
            return true;
    return false;
}

// The environment of a console launcher that keeps its transcript in `transcript`.
inline QProcessEnvironment consoleEnvironment(const QString& transcript)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KEST_R_CONSOLE_LOG"), transcript);
    return environment;
}

// After a failure: whether the console still runs, the windows there are, and the end of the
// console's transcript with control characters shown as ^X, so a failed run shows what R saw.
inline void reportConsole(const QProcess& console, platform::Desktop& desktop, const QString& transcript,
                          const QString& label = QStringLiteral("console"))
{
    const QString state = console.state() == QProcess::NotRunning
                        ? QStringLiteral("ended, exit code %1%2")
                              .arg(console.exitCode())
                              .arg(console.exitStatus() == QProcess::CrashExit ? QStringLiteral(" (crashed)") : QString())
                        : QStringLiteral("running");
    QStringList titles;
    for (const platform::TopLevelWindow& window : desktop.topLevelWindows())
        titles << QStringLiteral("0x%1 \"%2\"").arg(window.handle, 0, 16).arg(window.title);
    QFile file(transcript);
    QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("(no transcript)");
    constexpr qsizetype kTail = 4000;
    if (text.size() > kTail)
        text = "..." + text.right(kTail);
    QByteArray readable;
    for (const char c : std::as_const(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\n' && (byte < 0x20 || byte == 0x7f)) {
            readable += '^';
            readable += char(byte ^ 0x40);
        } else {
            readable += c;
        }
    }
    qInfo().noquote() << label + QLatin1Char(':') << state << "\nwindows:" << titles.join(QStringLiteral(", "))
                      << "\ntranscript:\n" << QString::fromUtf8(readable);
}

} // namespace kest::test
