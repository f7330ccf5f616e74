// FormattedCopy: export of the selection into a buffer, then one clipboard format.
#include "print/FormattedCopy.h"

#include "print/HtmlExporter.h"
#include "print/RtfExporter.h"
#include "print/TexExporter.h"
#include "print/ViewStyledSource.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

#include <Qsci/qsciscintilla.h>

namespace kest {

bool exportStyled(ExportFormat format, const StyledSource& source, const ExportSettings& settings, QIODevice& out)
{
    switch (format) {
    case ExportFormat::Rtf: return RtfExporter::write(source, settings, out);
    case ExportFormat::Html: return HtmlExporter::write(source, settings, out);
    case ExportFormat::Tex: return TexExporter::write(source, settings, out);
    }
    // Reached only when format holds none of the three enumerators; out has received nothing by
    // then.
    return false;
}

bool copyFormatted(QsciScintilla& view, ExportFormat format, QClipboard& clipboard)
{
    // This comes before the selection is looked at, so plain text leaves the clipboard even when
    // the function then returns false for an empty selection or a failed export.
    if (const QMimeData* held = clipboard.mimeData(); held && held->hasText())
        clipboard.clear();
    const long start = view.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = view.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    if (start == end)
        return false;
    const ViewStyledSource source(view, start, end);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!exportStyled(format, source, ExportSettings(), buffer))
        return false;
    // Created after the last early return, because nothing else would delete it until setMimeData
    // takes ownership.
    auto* mime = new QMimeData;
    switch (format) {
    case ExportFormat::Rtf: mime->setData(QString::fromLatin1(RtfExporter::mimeType), bytes); break;
    case ExportFormat::Html: mime->setData(QString::fromLatin1(HtmlExporter::mimeType), bytes); break;
    // TeX goes out as plain text, so its bytes are decoded as UTF-8 instead of being stored under
    // a MIME type of their own.
    case ExportFormat::Tex: mime->setText(QString::fromUtf8(bytes)); break;
    }
    clipboard.setMimeData(mime);
    return true;
}

} // namespace kest
