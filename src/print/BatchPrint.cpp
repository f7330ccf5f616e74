// BatchPrint: a hidden editor view styles the file as a document window would, then it prints.
#include "print/BatchPrint.h"

#include "base/KestSettings.h"
#include "editor/EditorView.h"
#include "print/PrintJob.h"
#include "print/ViewStyledSource.h"
#include "rlang/SynFileTypes.h"
#include "rlang/uDMSyn.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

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
    QFile input(file);
    if (info.isDir())
        return fail(QStringLiteral("Cannot read %1: it is a folder.").arg(file));
    if (!input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2.").arg(file, input.errorString()));
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot read %1: %2.").arg(file, input.errorString()));
    input.close();

    // Asked before printing, so the reason is the file system's and not the printer's.
    if (QFileInfo(pdf).isDir())
        return fail(QStringLiteral("Cannot write %1: it is a folder.").arg(pdf));
    QFile output(pdf);
    if (!output.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2.").arg(pdf, output.errorString()));
    output.close();

    EditorView view;
    view.applyEditorSettings(settings.editor, settings.font);
    view.setBytes(bytes);
    highlighters.chooseAndApply(&view, nullptr, fileExtension(info.fileName()));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFullPage(true);
    printer.setDocName(info.fileName());
    const ViewStyledSource source(view);
    const PrintOptions options = printJobOptions(settings.print, info.absoluteFilePath(), ViewStyledSource::viewFont(view));
    QString printError;
    if (!printPages(printer, source, options, &printError))
        return fail(QStringLiteral("Cannot write %1: %2").arg(pdf, printError));
    return true;
}

} // namespace kest
