// TexExporter: an alltt block (where only \ { } are special) of coloured groups, in a document
// that pdflatex compiles whatever characters the text holds.
#include "print/TexExporter.h"

#include "print/ChunkedOutput.h"
#include "print/StyledText.h"

#include <QHash>

namespace kest {
namespace {

// Writes styled lines as a LaTeX document in which each run is escaped and then wrapped in
// commands for its font bits and colours. All colours are named first, from the default look and
// the 256 styles, because their definitions are written before the document begins. A column
// counter runs through the pieces of a line so that tabs reach the right stop even when a line is
// cut into several runs.
QByteArray rgb(const QColor& c)
{
    const auto part = [](int v) { return QByteArray::number(v / 255.0, 'f', 3); };
    return part(c.red()) + ',' + part(c.green()) + ',' + part(c.blue());
}

// Colours are defined by name before the document: alltt makes ',' active, so an rgb triple
// cannot be given inside it.
class ColourNames {
public:
    // Returns the same name for the same colour, ignoring alpha, and adds a definition the first
    // time. A name first made after the definitions were written would be undefined in the
    // document.
    QByteArray nameOf(const QColor& colour)
    {
        const QRgb key = colour.rgb() & 0xffffff;
        auto it = m_names.find(key);
        if (it == m_names.end()) {
            // The size is read before the insertion, so names count up from kc0.
            it = m_names.insert(key, "kc" + QByteArray::number(m_names.size()));
            m_definitions += "\\definecolor{" + *it + "}{rgb}{" + rgb(colour) + "}\n";
        }
        return *it;
    }
    const QByteArray& definitions() const { return m_definitions; }

private:
    QHash<QRgb, QByteArray> m_names;
    QByteArray m_definitions;
};

// Escapes for alltt; tabs become spaces to the next tab stop, which column follows.
QByteArray escaped(const QString& text, int& column, int tabWidth)
{
    // Characters that need no replacement are copied in whole stretches, starting at plain; this
    // keeps surrogate pairs together for the UTF-8 conversion.
    QByteArray e;
    qsizetype plain = 0;
    const auto flushPlain = [&](qsizetype upTo) {
        if (upTo > plain)
            e += QStringView(text).mid(plain, upTo - plain).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        QByteArray replacement;
        // The empty braces end the command, so letters that follow do not become part of its name
        // and a following space is kept.
        if (c == '\\')
            replacement = "\\textbackslash{}";
        else if (c == '{' || c == '}')
            replacement = QByteArray("\\") + char(c);
        else if (c == '\t')
            replacement = QByteArray(spacesToTabStop(column, tabWidth), ' ');
        else if (c < 0x20)
            replacement = "\\kestinvalid{}";
        // Columns count characters shown, not bytes written: an escaped brace counts as 1, a
        // surrogate pair as 1, and a tab as the spaces it became. With stops every 8, a tab at
        // column 3 adds 5.
        if (!QChar::isLowSurrogate(c))
            column += replacement.isEmpty() || c != '\t' ? 1 : int(replacement.size());
        if (replacement.isEmpty())
            continue;
        // The stretch before this character has to go out ahead of its replacement, and the next
        // one starts just after it.
        flushPlain(i);
        e += replacement;
        plain = i + 1;
    }
    flushPlain(text.size());
    return e;
}

// Characters pdflatex has no glyph for show as their code; unknown ones would stop the run.
const char* const kPreamble =
    "\\documentclass{article}\n"
    "\\usepackage[utf8]{inputenc}\n"
    "\\usepackage{color}\n"
    "\\usepackage{alltt}\n"
    "\\makeatletter\n"
    "\\def\\UTFviii@undefined@err#1{\\kestcode{#1}}\n"
    "\\def\\TextSymbolUnavailable#1{\\kestcode{?}}\n"
    "\\makeatother\n"
    "\\newcommand{\\kestcode}[1]{\\fbox{\\tiny #1}}\n"
    "\\newcommand{\\kestinvalid}{\\fbox{?}}\n";

} // namespace

bool TexExporter::write(const StyledSource& source, const ExportSettings& settings, QIODevice& device)
{
    const StyleLook base = source.defaultLook();
    ColourNames colours;
    colours.nameOf(base.fore);
    colours.nameOf(base.back);
    for (int style = 0; style < 256; ++style) {
        colours.nameOf(source.look(style).fore);
        colours.nameOf(source.look(style).back);
    }
    ChunkedOutput out(device);
    // The title advances this counter as well; each line sets it back to 0.
    int column = 0;
    out << kPreamble << colours.definitions() << "\\title{" << escaped(settings.title, column, settings.tabWidth) << "}\n"
        << "\\begin{document}\n";
    if (base.back != Qt::white)
        out << "\\pagecolor{" << colours.nameOf(base.back) << "}\n";
    // The second size is the distance between baselines, so 10 points of type get 12.00 points of
    // line.
    const double points = pointsOfPixels(settings.fontPixelHeight);
    out << "\\fontsize{" << QByteArray::number(points, 'f', 2) << "}{" << QByteArray::number(points * 1.2, 'f', 2)
        << "}\\selectfont\n\\color{" << colours.nameOf(base.fore) << "}\n\\begin{alltt}\n";
    for (int i = 0; i < source.lineCount(); ++i) {
        column = 0;
        forEachLookRun(source, source.line(i), [&](const StyledPiece& piece) {
            // An invalid byte is written as a bare mark, without its style's font bits or colours,
            // but still takes one column for the tabs after it.
            if (piece.invalidByte >= 0) {
                out << "\\kestinvalid{}";
                ++column;
                return;
            }
            const StyleLook look = source.look(piece.style);
            // Escaping comes before the wrapping; done afterwards it would also escape the braces
            // and backslashes of the commands added below.
            QByteArray text = escaped(piece.text, column, settings.tabWidth);
            // Each wrapper encloses the result so far, so the font bits end up inside the text
            // colour and the background outermost: a bold "x" in another colour becomes
            // \textcolor{name}{\textbf{x}}.
            if (look.bold)
                text = "\\textbf{" + text + '}';
            if (look.italic)
                text = "\\textit{" + text + '}';
            if (look.underline)
                text = "\\underline{" + text + '}';
            if (look.fore != base.fore)
                text = "\\textcolor{" + colours.nameOf(look.fore) + "}{" + text + '}';
            // Zero padding keeps the box as wide as its text, and \strut gives boxes on a line a
            // common minimum height. The outer braces confine the changed padding to this run.
            if (look.back != base.back)
                text = "{\\setlength{\\fboxsep}{0pt}\\colorbox{" + colours.nameOf(look.back) + "}{\\strut " + text + "}}";
            out << text;
        });
        out << '\n';
    }
    out << "\\end{alltt}\n\\end{document}\n";
    // The result of the buffered output decides success, as no write before it is checked here.
    return out.finish();
}

} // namespace kest
