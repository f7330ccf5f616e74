// Comment, case and date-stamp transformations.
#include "editor/TextCommands.h"

namespace kest {

// With an empty end symbol an empty text still yields one start symbol.
QString commentText(const QString& text, const QString& start, const QString& end)
{
    if (!end.isEmpty())
        return start + text + end;
    QString out;
    out.reserve(text.size() + start.size() * 4);
    out += start;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        out += c;
        // CR LF is copied as one break, so that start never lands between the two: "a\r\nb" with
        // "#" becomes "#a\r\n#b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            out += u'\n';
            ++i;
            out += start;
        } else if (c == u'\r' || c == u'\n') {
            out += start;
        }
    }
    return out;
}

QString uncommentAll(const QString& text, const QString& start, const QString& end)
{
    if (start.isEmpty())
        return text;
    QString out = text;
    // end is searched for in what remains after start is gone, so with two equal symbols this pass
    // already removes them all.
    out.remove(start, Qt::CaseInsensitive);
    if (!end.isEmpty())
        out.remove(end, Qt::CaseInsensitive);
    return out;
}

QString uncommentFirst(const QString& line, const QString& start, const QString& end)
{
    if (start.isEmpty())
        return line;
    QString out = line;
    // The two searches are independent: a missing start does not keep end from being removed.
    // Equal symbols take one occurrence each, so "%a%" becomes "a%" and then "a".
    for (const QString& symbol : {start, end}) {
        if (symbol.isEmpty())
            continue;
        const qsizetype at = out.indexOf(symbol, 0, Qt::CaseInsensitive);
        if (at >= 0)
            out.remove(at, symbol.size());
    }
    return out;
}

namespace {
bool isEscapedByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

QString changeCaseOfRun(const QString& text, CaseChange change, bool first);
} // namespace

QString changeCase(const QString& text, CaseChange change)
{
    // Qt's case mappings turn a lone surrogate into U+FFFD; the escaped bytes of decodeBytes
    // are lone surrogates, so the runs between them are changed on their own.
    QString out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    // The loop runs one step past the last character so that the final run is flushed too; nothing
    // is appended after it then.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isEscapedByte(text[i]))
            continue;
        // Only the run at position 0 counts as first, so Title capitalizes no later run: "aB", an
        // escaped byte and "Cd" give "Ab", the byte and "cd".
        out += changeCaseOfRun(text.mid(runStart, i - runStart), change, runStart == 0);
        if (i < text.size())
            out += text[i];
        runStart = i + 1;
    }
    return out;
}

namespace {
QString changeCaseOfRun(const QString& text, CaseChange change, bool first)
{
    switch (change) {
    case CaseChange::Upper: return text.toUpper();
    case CaseChange::Lower: return text.toLower();
    case CaseChange::Title: return first ? text.left(1).toUpper() + text.mid(1).toLower() : text.toLower();
    case CaseChange::Invert: break;
    }
    QString out;
    out.reserve(text.size());
    // Invert uses QChar's one-to-one mappings, so the length stays the same; digits and other
    // characters without case pass through.
    for (QChar c : text) {
        if (c.isUpper())
            out += c.toLower();
        else if (c.isLower())
            out += c.toUpper();
        else
            out += c;
    }
    return out;
}

// A time format without its time-zone field (a run of unquoted 't') and the blank before it.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Quotes are copied with their content, so quoted text keeps its "t". A doubled quote
        // toggles twice and leaves the state as it was.
        if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == 't') {
            while (i + 1 < format.size() && format.at(i + 1) == 't')
                ++i;
            // Locale formats may separate the zone with a no-break space (U+00A0) or a narrow one
            // (U+202F) as well as a plain blank. "H:mm:ss tttt" becomes "H:mm:ss".
            while (out.endsWith(' ') || out.endsWith(QChar(0xA0)) || out.endsWith(QChar(0x202F)))
                out.chop(1);
            continue;
        }
        out += c;
    }
    // A zone field at the front leaves its following blank behind, which trimming removes.
    return out.trimmed();
}
} // namespace

QString dateTimeStamp(const QDateTime& when, const QLocale& locale)
{
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    // Milliseconds are not looked at, so half a second past midnight still gives the date alone.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + u' ' + locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

} // namespace kest
