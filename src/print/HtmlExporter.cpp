// HtmlExporter: a <pre> block of spans with inline styles, in a document of its own.
#include "print/HtmlExporter.h"

#include "print/ChunkedOutput.h"
#include "print/StyledText.h"

namespace kest {
namespace {

// Copies the stretches between markup characters whole and puts entities in the gaps. For "a<b"
// the loop stops at index 1, flushes "a", adds the entity and sets plain to 2; the flush after the
// loop adds "b".
QByteArray escapedText(const QString& text)
{
    // Surrogate pairs must stay together for the UTF-8 encoding.
    QByteArray e;
    e.reserve(text.size());
    qsizetype plain = 0;
    const auto flushPlain = [&](qsizetype upTo) {
        if (upTo > plain)
            e += QStringView(text).mid(plain, upTo - plain).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
        if (!entity)
            continue;
        flushPlain(i);
        e += entity;
        plain = i + 1;
    }
    flushPlain(text.size());
    return e;
}

// For attribute values too: the quote closes none.
QByteArray escaped(const QString& text)
{
    // Quotes are replaced after the ampersands, so the ampersand in the quote's own entity is not
    // escaped a second time.
    return escapedText(text).replace("\"", "&quot;");
}

// Colours equal to those of base are left out because the body and pre elements already set them.
// Bold, italic and underline are set on neither, so a run states them whatever base has.
QByteArray styleOf(const StyleLook& look, const StyleLook& base)
{
    QByteArray css;
    if (look.fore != base.fore)
        css += "color:" + look.fore.name().toLatin1() + ';';
    if (look.back != base.back)
        css += "background-color:" + look.back.name().toLatin1() + ';';
    if (look.bold)
        css += "font-weight:bold;";
    if (look.italic)
        css += "font-style:italic;";
    if (look.underline)
        css += "text-decoration:underline;";
    return css;
}

} // namespace

bool HtmlExporter::write(const StyledSource& source, const ExportSettings& settings, QIODevice& device)
{
    const StyleLook base = source.defaultLook();
    ChunkedOutput out(device);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<title>" << escaped(settings.title)
        << "</title>\n</head>\n<body style=\"background-color:" << base.back.name().toLatin1() << ";\">\n";
    out << "<pre style=\"font-family:'" << escaped(settings.fontName) << "',monospace;font-size:"
        << QByteArray::number(settings.fontPixelHeight) << "px;tab-size:" << QByteArray::number(settings.tabWidth)
        << ";color:" << base.fore.name().toLatin1() << ";\">\n";
    for (int i = 0; i < source.lineCount(); ++i) {
        if (i > 0)
            out << '\n';
        // Runs are taken one line at a time, so a span is closed before the line break that
        // follows it.
        forEachLookRun(source, source.line(i), [&](const StyledPiece& piece) {
            const QByteArray text = piece.invalidByte >= 0 ? QByteArray("&#xFFFD;") : escapedText(piece.text);
            const QByteArray css = styleOf(source.look(piece.style), base);
            if (css.isEmpty())
                out << text;
            else
                out << "<span style=\"" << css << "\">" << text << "</span>";
        });
    }
    out << "</pre>\n</body>\n</html>\n";
    // A failed write does not stop the loop above: ChunkedOutput drops the later chunks, and the
    // failure shows here.
    return out.finish();
}

} // namespace kest
