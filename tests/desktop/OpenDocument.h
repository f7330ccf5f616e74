// Writes a file and opens it in a main window, as the desktop suites that drive a whole frame do.
#pragma once

#include "app/ufrmMain.h"
#include "editor/ufrmEditor.h"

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

} // namespace kest::test
