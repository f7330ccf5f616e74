// Blocks sent as files: the limits, the private file and the R call that runs it.
#include "rbridge/RSourceFile.h"

#include "rbridge/KeyScriptText.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace kest {

// Decides whether a block must go to R as a file, writes that file and builds the R call that runs
// it. The size is tested before the lines, so a block over both limits is reported as large.
// Lengths are UTF-8 bytes, not characters, and a line of exactly 4000 still passes.
SourceFileReason sourceFileReason(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > SourceFileSizeLimit)
        return SourceFileReason::LargeBlock;
    qsizetype lineStart = 0;
    // Running one step past the last byte measures a final line that has no line break.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r') {
            if (i - lineStart > SourceFileLineLimit)
                return SourceFileReason::LongLine;
            lineStart = i + 1;
        }
    }
    return SourceFileReason::None;
}

QString writeSourceFile(const QString& text, QString* error)
{
    // The runtime folder is the user's own (Qt insists on mode 0700); the file is 0600.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QTemporaryFile file(QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(QStringLiteral("kest-r-send-XXXXXX.R")));
    // The file must outlive this object, since R reads it later; the call from sourceFileCall
    // deletes it.
    file.setAutoRemove(false);
    if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        // A partly written file is removed, as its path is not returned.
        file.remove();
        return QString();
    }
    return file.fileName();
}

QString sourceFileCall(const QString& path)
{
    const QString file = rStringLiteral(path);
    return QStringLiteral("local({on.exit(unlink(%1)); source(%1, echo = TRUE, max.deparse.length = Inf)})").arg(file);
}

QString sentAsFileMessage(SourceFileReason reason)
{
    return reason == SourceFileReason::LargeBlock
        ? QStringLiteral("Sent to R as a file: the block is larger than 1 MB")
        : QStringLiteral("Sent to R as a file: a line is longer than 4000 bytes");
}

} // namespace kest
