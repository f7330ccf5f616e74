// BatchPrint: a hidden editor view styles the file as a document window would, then it prints.
#include "print/BatchPrint.h"

#include "base/AtomicFile.h"
#include "base/KestSettings.h"
#include "editor/EditorView.h"
#include "print/PrintJob.h"
#include "print/ViewStyledSource.h"
#include "rlang/SynFileTypes.h"
#include "rlang/uDMSyn.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kest {

bool printFileToPdf(const QString& file, const QString& pdf, const KestSettings& settings, TdmSyn& highlighters,
                    QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(file);
    if (info.isDir())
        return fail(QStringLiteral("Cannot read %1: it is a folder.").arg(file));
    // A named pipe or a device would never end or never start.
    QFile input;
    QString reason;
    qint64 size = 0;
    switch (openRegularFile(input, file, &size, &reason)) {
    case FileAccess::Readable:
        break;
    case FileAccess::Missing:
        return fail(QStringLiteral("Cannot read %1: No such file or directory.").arg(file));
    case FileAccess::Refused:
        return fail(QStringLiteral("Cannot read %1: %2").arg(file, reason));
    }
    const QByteArray bytes = input.read(size);
    if (input.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot read %1: %2.").arg(file, input.errorString()));
    input.close();

    // Asked before printing, so the reason is the file system's and not the printer's.
    if (QFileInfo(pdf).isDir())
        return fail(QStringLiteral("Cannot write %1: it is a folder.").arg(pdf));
    // The pages go into a new file beside OUT that replaces it only once they are all written,
    // so a failed run leaves an earlier OUT as it was.
    QTemporaryFile output(pdf + QStringLiteral(".XXXXXX"));
    if (!output.open())
        return fail(QStringLiteral("Cannot write %1: %2.").arg(pdf, output.errorString()));
    output.close();
    // An earlier OUT keeps its permissions; a new one gets those of any new file (the temporary
    // file is made for its owner alone).
    struct stat earlier {};
    mode_t mode = 0666;
    if (::stat(QFile::encodeName(pdf).constData(), &earlier) == 0)
        mode = earlier.st_mode & 07777;
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    EditorView view;
    view.applyEditorSettings(settings.editor, settings.font);
    view.setBytes(bytes);
    highlighters.chooseAndApply(&view, nullptr, fileExtension(info.fileName()));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.fileName());
    printer.setFullPage(true);
    printer.setDocName(info.fileName());
    const ViewStyledSource source(view);
    const PrintOptions options = printJobOptions(settings.print, info.absoluteFilePath(), ViewStyledSource::viewFont(view));
    QString printError;
    if (!printPages(printer, source, options, &printError))
        return fail(QStringLiteral("Cannot write %1: %2").arg(pdf, printError));
    ::chmod(QFile::encodeName(output.fileName()).constData(), mode);
    if (std::rename(QFile::encodeName(output.fileName()).constData(), QFile::encodeName(pdf).constData()) != 0)
        return fail(QStringLiteral("Cannot write %1: %2.").arg(pdf, QString::fromLocal8Bit(std::strerror(errno))));
    output.setAutoRemove(false);
    return true;
}

} // namespace kest
