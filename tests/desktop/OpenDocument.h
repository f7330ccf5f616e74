// What the desktop suites that drive a whole frame share: a file written and opened in it, and
// the frame closed at a test's end.
#pragma once

#include "app/ufrmMain.h"
#include "desktop/DesktopTestSupport.h"
#include "editor/ufrmEditor.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kest::test {

// The document window now showing the file at path with text, or null when writing or opening failed.
inline TfrmEditor* writeAndOpen(TfrmKestMain& main, const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return nullptr;
    file.close();
    main.OpenFileAtLine(path, 0);
    TfrmEditor* document = main.activeDocument();
    return document && document->DocumentName == QFileInfo(path).absoluteFilePath() ? document : nullptr;
}

// The text of the file at path (a file R wrote), or "<none>" when it cannot be read.
inline QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
}

// Whether the main window's command `name` exists and is enabled.
inline bool actionEnabled(const TfrmKestMain& main, const char* name)
{
    const QAction* action = main.action(QString::fromLatin1(name));
    return action && action->isEnabled();
}

// Runs the main window's command `name` once it is enabled.
inline void triggerWhenEnabled(TfrmKestMain& main, const char* name, int timeoutMs)
{
    QAction* action = main.action(QString::fromLatin1(name));
    QVERIFY2(action, name);
    QTRY_VERIFY2_WITH_TIMEOUT(action->isEnabled(), name, timeoutMs);
    action->trigger();
}

// Deletes the main window, its documents closing without a question, and waits until its window
// is off the desktop's list: the next test's window may get the same id.
inline void closeFrame(TfrmKestMain*& main, platform::WindowHandle& window, platform::Desktop* desktop, int timeoutMs)
{
    if (main) {
        for (TfrmEditor* document : main->documents())
            document->grantClose();
        delete main;
        main = nullptr;
    }
    if (window && desktop)
        QTRY_VERIFY_WITH_TIMEOUT(!windowListed(*desktop, window), timeoutMs);
    window = 0;
}

} // namespace kest::test
