// View operations of the R commands, through Scintilla's messages.
#include "rbridge/RViewText.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <vector>
#include <cstring>

namespace kest {
namespace {

using Sci = QsciScintillaBase;

// Reads text from a QsciScintilla view and moves its caret by sending Scintilla messages.
// Positions are byte offsets into UTF-8 text, so the text readers find a start and an end, let
// bytesOf() copy that range and, except in viewBytes(), decode it afterwards. The caret functions
// turn a line number into a position and set an empty selection there. No state is kept here
// between calls.
long send(const QsciScintilla& view, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return view.SendScintilla(message, wParam, lParam);
}

// Copies the bytes because Scintilla's range pointer holds only until the text changes. A reversed
// or empty range gives an empty array, which linesText() relies on when last is before first.
QByteArray bytesOf(const QsciScintilla& view, long start, long end)
{
    if (end <= start)
        return QByteArray();
    const auto* data = reinterpret_cast<const char*>(
        send(view, Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return QByteArray(data, end - start);
}

// Takes the mode set for new line ends, not the breaks found in the text; a mode other than CRLF
// or CR counts as LF.
QString documentLineBreak(const QsciScintilla& view)
{
    switch (send(view, Sci::SCI_GETEOLMODE)) {
    case Sci::SC_EOL_CRLF: return QStringLiteral("\r\n");
    case Sci::SC_EOL_CR: return QStringLiteral("\r");
    default: return QStringLiteral("\n");
    }
}

} // namespace

QString selectedText(const QsciScintilla& view)
{
    if (send(view, Sci::SCI_GETSELECTIONEMPTY))
        return QString();
    const long count = send(view, Sci::SCI_GETSELECTIONS);
    const bool rectangular = send(view, Sci::SCI_SELECTIONISRECTANGLE);
    struct Range {
        long start, end;
    };
    std::vector<Range> ranges;
    for (long i = 0; i < count; ++i)
        ranges.push_back({send(view, Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i)),
                          send(view, Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i))});
    // A rectangle can be dragged upwards, so its rows are put in document order; other multiple
    // selections keep Scintilla's order.
    if (rectangular)
        std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    QByteArray text;
    for (const Range& range : ranges) {
        text += bytesOf(view, range.start, range.end);
        if (rectangular)
            text += documentLineBreak(view).toLatin1();
    }
    return QString::fromUtf8(text);
}

int caretLineNumber(const QsciScintilla& view)
{
    return int(send(view, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(send(view, Sci::SCI_GETCURRENTPOS))));
}

QString caretLineText(const QsciScintilla& view)
{
    const long line = caretLineNumber(view);
    const long start = send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long contentEnd = send(view, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const long lineCount = send(view, Sci::SCI_GETLINECOUNT);
    const long end = line + 1 < lineCount ? send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                                          : send(view, Sci::SCI_GETLENGTH);
    QString text = QString::fromUtf8(bytesOf(view, start, end));
    if (end == contentEnd && contentEnd > start)
        text += documentLineBreak(view);
    return text;
}

QByteArray viewBytes(const QsciScintilla& view)
{
    return bytesOf(view, 0, send(view, Sci::SCI_GETLENGTH));
}

QString linesText(const QsciScintilla& view, int first, int last)
{
    const long lastLine = std::max(0L, send(view, Sci::SCI_GETLINECOUNT) - 1);
    const long start = send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(std::clamp(long(first), 0L, lastLine)));
    const long end = send(view, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(std::clamp(long(last), 0L, lastLine)));
    return QString::fromUtf8(bytesOf(view, start, end));
}

void putCaretAtLineStart(QsciScintilla& view, int line)
{
    // A line past the last one is the last line, as the caret cannot go further down.
    const long last = std::max(0L, send(view, Sci::SCI_GETLINECOUNT) - 1);
    const long target = std::clamp(static_cast<long>(line), 0L, last);
    send(view, Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(target))));
    // Needed because SCI_SETEMPTYSELECTION does not scroll by itself.
    send(view, Sci::SCI_SCROLLCARET);
    // Makes the new column the one that later up and down moves aim for.
    send(view, Sci::SCI_CHOOSECARETX);
}

void caretLineToTop(QsciScintilla& view)
{
    const long line = caretLineNumber(view);
    // Folded or wrapped lines make display lines differ from document lines, so the number is
    // converted first.
    send(view, Sci::SCI_SETFIRSTVISIBLELINE,
         static_cast<unsigned long>(send(view, Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line))));
    send(view, Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
    send(view, Sci::SCI_CHOOSECARETX);
}

bool isWordCharacter(char32_t c, const char* lexerWordCharacters)
{
    if (lexerWordCharacters) {
        // Zero would match the terminator, which strchr() also searches, and a code such as 0x141
        // would be cut to 0x41, the letter A.
        if (c == 0 || c > 0xFF)
            return false;
        return std::strchr(lexerWordCharacters, static_cast<char>(static_cast<unsigned char>(c))) != nullptr;
    }
    if (c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    // Leaves out 215 and 247, the multiplication and division signs amid the Latin-1 letters.
    return (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || (c >= 248 && c <= 255);
}

QString selectedWordOf(const QsciScintilla& view)
{
    // These are the lower and upper ends of the selection, whichever way it was made; the real
    // caret is read below with SCI_GETCURRENTPOS.
    const long anchor = send(view, Sci::SCI_GETSELECTIONSTART);
    const long caret = send(view, Sci::SCI_GETSELECTIONEND);
    auto lineOf = [&](long pos) { return send(view, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)); };
    if (anchor != caret && lineOf(anchor) == lineOf(caret))
        return QString::fromUtf8(bytesOf(view, anchor, caret));

    const long pos = send(view, Sci::SCI_GETCURRENTPOS);
    const long line = lineOf(pos);
    const long start = send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = send(view, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // Decoded to whole code points, so that a multi-byte character is tested once rather than byte
    // by byte.
    const QList<uint> left = QString::fromUtf8(bytesOf(view, start, pos)).toUcs4();
    const QList<uint> right = QString::fromUtf8(bytesOf(view, pos, end)).toUcs4();
    const char* characters = view.lexer() ? view.lexer()->wordCharacters() : nullptr;
    // With the default characters and the caret after "me" in "x <- mean(y)", first goes from 7 to
    // 5 and last from 0 to 2, giving "mean". With no word character on either side the result is
    // empty.
    qsizetype first = left.size();
    while (first > 0 && isWordCharacter(left[first - 1], characters))
        --first;
    qsizetype last = 0;
    while (last < right.size() && isWordCharacter(right[last], characters))
        ++last;
    QList<uint> word = left.mid(first);
    word += right.mid(0, last);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(word.constData()), word.size());
}

} // namespace kest
