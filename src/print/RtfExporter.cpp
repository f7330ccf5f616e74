// RtfExporter: one group per piece with its colour and font bits; non-ASCII as \u escapes.
#include "print/RtfExporter.h"

#include "print/ChunkedOutput.h"
#include "print/StyledText.h"

#include <QList>

namespace kest {
namespace {

// Writes styled lines as RTF in two passes: the first gathers the colours of the default look and
// of all 256 styles into a table, the second writes each run as a group that refers to those
// colours by index. The table is written ahead of the text, so every colour has to be in it before
// its text is taken. All text, the font name and title included, goes through the same escaping.
QByteArray number(long long n)
{
    return QByteArray::number(n);
}

// RTF's colour table: entry 0 is the reader's automatic colour, ours start at 1.
class ColourTable {
public:
    // Finds or adds a colour and returns its RTF index, one above its list position: black, white,
    // black give 1, 2, 1. Alpha is masked off, so colours differing only in it share an entry.
    int indexOf(const QColor& colour)
    {
        const QRgb rgb = colour.rgb() & 0xffffff;
        int i = int(m_colours.indexOf(rgb));
        if (i < 0) {
            m_colours << rgb;
            i = int(m_colours.size()) - 1;
        }
        return i + 1;
    }
    QByteArray text() const
    {
        // The semicolon straight after the control word closes an empty entry 0, which is what
        // shifts the real colours to 1 and up.
        QByteArray t = "{\\colortbl;";
        for (QRgb c : m_colours)
            t += "\\red" + number(qRed(c)) + "\\green" + number(qGreen(c)) + "\\blue" + number(qBlue(c)) + ';';
        return t + "}\n";
    }

private:
    QList<QRgb> m_colours;
};

void escapeText(ChunkedOutput& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out << '\\' << char(c);
        } else if (c == '\t') {
            // The space ends the control word and is swallowed by the reader; it adds no blank to
            // the text.
            out << "\\tab ";
        } else if (c < 0x20 || c >= 0x80) {
            // A signed 16-bit number per UTF-16 unit, each followed by its one-character fallback.
            out << "\\u" << number(qint16(c)) << '?';
        } else {
            out << char(c);
        }
    }
}

} // namespace

bool RtfExporter::write(const StyledSource& source, const ExportSettings& settings, QIODevice& device)
{
    const StyleLook base = source.defaultLook();
    ColourTable colours;
    colours.indexOf(base.fore);
    colours.indexOf(base.back);
    for (int style = 0; style < 256; ++style) {
        colours.indexOf(source.look(style).fore);
        colours.indexOf(source.look(style).back);
    }

    ChunkedOutput out(device);
    out << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    out << "{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    escapeText(out, settings.fontName);
    out << ";}}\n" << colours.text();
    out << "{\\info{\\title ";
    escapeText(out, settings.title);
    out << "}}\n";
    if (base.back != Qt::white) {
        // The page colour, as a background shape (BGR order) that the readers show.
        const QRgb c = base.back.rgb();
        // Red sits in the low byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
        const long long bgr = qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
        out << "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv " << number(bgr)
            << "}}}}}\\viewbksp1\n";
    }
    // \fs counts half points and \deftab counts twips, 20 to a point. At 10 points with a tab
    // width of 8 that is \fs20 and 8 * 0.6 * 10 * 20 = 960 twips.
    const int halfPoints = qRound(pointsOfPixels(settings.fontPixelHeight) * 2);
    // Tab stops every tabWidth characters of the font (a monospaced character is 0.6 em wide).
    const int tabTwips = qRound(settings.tabWidth * 0.6 * pointsOfPixels(settings.fontPixelHeight) * 20);
    out << "\\deftab" << number(tabTwips) << "\\f0\\fs" << number(halfPoints) << "\\cf" << number(colours.indexOf(base.fore)) << '\n';

    for (int i = 0; i < source.lineCount(); ++i) {
        // The break goes between lines, so the last line gets no \par and no extra empty paragraph
        // follows it.
        if (i > 0)
            out << "\\par\n";
        forEachLookRun(source, source.line(i), [&](const StyledPiece& piece) {
            const StyleLook look = source.look(piece.style);
            out << "{\\cf" << number(colours.indexOf(look.fore));
            // The background is written only where it differs from the page's.
            if (look.back != base.back) {
                const QByteArray back = number(colours.indexOf(look.back));
                out << "\\chshdng0\\chcbpat" << back << "\\cb" << back;
            }
            if (look.bold)
                out << "\\b";
            if (look.italic)
                out << "\\i";
            if (look.underline)
                out << "\\ul";
            // Ends the last control word. Without it, text starting with a digit would run into
            // the number before it: \cf1 and "2" would read as \cf12.
            out << ' ';
            if (piece.invalidByte >= 0)
                escapeText(out, QString(QChar(ReplacementCharacter)));
            else
                escapeText(out, piece.text);
            out << '}';
        });
    }
    out << "\n}\n";
    return out.finish();
}

} // namespace kest
