// What the desktop tests share: the programs they need, the window manager of the run, and
// ending the processes they start.
#pragma once

#include "platform/desktop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

namespace kest::test {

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

} // namespace kest::test
