// ParameterTips: the backward scan of the caret's line and the forms of a parameter text.
#include "rlang/ParameterTips.h"

#include <vector>

namespace kest {
namespace {

// Finds the call a caret stands in and turns a function's parameter text into its displayed and
// inserted forms. codeMask(), matchingClose() and the two form builders rely on isQuote() and
// stringEnd() to treat a string as one unit, so brackets and commas inside it are plain text.
// scanTipCall() masks the line first and then walks left from the caret, while the form builders
// walk right and copy each string whole. tipBalance() and serverTipLocation() look at bare
// characters, without regard to strings.
bool isQuote(QChar c)
{
    return c == '"' || c == '\'' || c == '`';
}

// The position of the quote that closes the string opening at `open`, or the last position of
// the text when the string runs to its end. A backslash escapes the character after it.
qsizetype stringEnd(const QString& text, qsizetype open)
{
    const QChar quote = text.at(open);
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        // Stepping over the escaped character keeps an escaped quote from closing the string. A
        // backslash at the very end just ends the loop.
        if (text.at(i) == '\\')
            ++i;
        else if (text.at(i) == quote)
            return i;
    }
    return text.size() - 1;
}

// Which characters of a line are code: false inside strings (quotes included) and comments.
std::vector<bool> codeMask(const QString& line)
{
    std::vector<bool> code(static_cast<size_t>(line.size()), true);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        qsizetype last = i;
        if (isQuote(c))
            last = stringEnd(line, i);
        else if (c == '#')
            last = line.size() - 1;
        else
            continue;
        for (qsizetype k = i; k <= last; ++k)
            code[static_cast<size_t>(k)] = false;
        // Resuming at the string's last position keeps a '#' inside it from starting a comment,
        // and its closing quote from opening another string.
        i = last;
    }
    return code;
}

// The ')' that closes the '(' at `open`, passing over strings; -1 when none does.
qsizetype matchingClose(const QString& text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isQuote(c))
            i = stringEnd(text, i);
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return i;
    }
    return -1;
}

int countOf(const QString& text, QChar c)
{
    return static_cast<int>(text.count(c));
}

} // namespace

QString callTipCommand(const QString& name)
{
    return QStringLiteral("[guiCallTip {") + name + QStringLiteral("} NULL TRUE 300 TRUE]");
}

bool isTipNameChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == '.' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    return (u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xF6) || (u >= 0xF8 && u <= 0xFF);
}

TipCall scanTipCall(const QString& line, int caretColumn, const TipLookup& lookup)
{
    TipCall call;
    const qsizetype length = line.size();
    if (length == 0 || caretColumn < 2)
        return call;
    const std::vector<bool> code = codeMask(line);
    auto isCode = [&code](qsizetype i) { return code[static_cast<size_t>(i)]; };
    auto isName = [&](qsizetype i) { return isCode(i) && isTipNameChar(line.at(i)); };

    // The column is 1-based and the character before the caret is wanted, so column 5 starts the
    // scan at index 3.
    qsizetype pos = std::min<qsizetype>(caretColumn - 2, length - 1);
    int commas = 0;
    while (pos >= 0) {
        const QChar c = line.at(pos);
        if (!isCode(pos)) {
            --pos;
        } else if (c == ',') {
            ++commas;
            --pos;
        } else if (c == ')') {
            // This group is already closed left of the caret, so its commas belong to another
            // call: in "f(g(a, b), " just the last comma counts for f. If no '(' matches, pos runs
            // below 0 and nothing is found.
            int depth = 1;
            --pos;
            while (pos >= 0 && depth > 0) {
                if (isCode(pos)) {
                    if (line.at(pos) == ')')
                        ++depth;
                    else if (line.at(pos) == '(')
                        --depth;
                }
                --pos;
            }
        } else if (c == '(') {
            const qsizetype open = pos;
            qsizetype end = pos - 1;
            while (end >= 0 && !isName(end))
                --end;
            if (end < 0)
                break;
            qsizetype start = end;
            while (start > 0 && isName(start - 1))
                --start;
            const QString name = line.mid(start, end - start + 1);
            if (lookup(name)) {
                call.found = true;
                call.name = name;
                call.commaCount = commas;
                call.nameStart = static_cast<int>(start);
                return call;
            }
            // The refused call is itself one argument of the call around it, so counting starts
            // again. In "paste(x, foo(a, " with foo refused, the comma after a is dropped, the one
            // after x is counted, and paste is found with commaCount 1.
            commas = 0;
            pos = open - 1;
        } else {
            --pos;
        }
    }
    return call;
}

TipBalance tipBalance(const QString& text)
{
    // Parentheses are compared first, so a text unbalanced in both ways is reported as
    // UnbalancedParentheses.
    if (countOf(text, '(') != countOf(text, ')'))
        return TipBalance::UnbalancedParentheses;
    if (countOf(text, '[') != countOf(text, ']'))
        return TipBalance::UnbalancedBrackets;
    return TipBalance::Balanced;
}

QString notMatchedItem(TipBalance balance, bool fromServer)
{
    if (balance == TipBalance::Balanced)
        return {};
    const QString brackets = balance == TipBalance::UnbalancedParentheses ? QStringLiteral("(..)") : QStringLiteral("[..]");
    const QString source = fromServer ? QStringLiteral("R Server") : QStringLiteral("database");
    return '"' + brackets + " NOT MATCHED: check integrity of the parameter(s) for this function in the " + source
        + "!\"";
}

QString serverTipLocation(const QString& text)
{
    const qsizetype last = text.lastIndexOf(']');
    if (last < 0)
        return {};
    int depth = 0;
    // Walking left from the last ']' leaves earlier bracket pairs out: "x[1] [base]" gives
    // "[base]".
    for (qsizetype i = last; i >= 0; --i) {
        if (text.at(i) == ']')
            ++depth;
        else if (text.at(i) == '[' && --depth == 0)
            return text.mid(i);
    }
    return {};
}

QStringList tipDisplayParameters(const QString& text)
{
    QStringList parameters;
    QString current;
    qsizetype groupEnd = -1; // the ')' that ends the current top-level group
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isQuote(c)) {
            const qsizetype last = stringEnd(text, i);
            // With double quotes turned into single ones, no parameter contains a double quote.
            // parametersOfDisplayForm() depends on this to split at the quoted separator.
            for (qsizetype k = i; k <= last; ++k)
                current += text.at(k) == '"' ? QChar('\'') : text.at(k);
            i = last;
            continue;
        }
        if (c == '(' && i > groupEnd) {
            const qsizetype close = matchingClose(text, i);
            // Commas up to groupEnd do not split. An unclosed '(' sets it just before itself, so
            // later commas still do: "a(b, c" gives "a(b," and " c".
            groupEnd = close >= 0 ? close : i - 1;
        }
        if (c == '\\')
            continue;
        if (c == ',' && i > groupEnd) {
            parameters << current + ',';
            current.clear();
            continue;
        }
        current += c;
    }
    // The last parameter is added even when empty, so an empty text yields one empty parameter.
    parameters << current;
    return parameters;
}

QString tipDisplayForm(const QString& text)
{
    return '"' + tipDisplayParameters(text).join(QStringLiteral("\", \"")) + '"';
}

QStringList parametersOfDisplayForm(const QString& item)
{
    // An item lacking either outer quote comes back whole as a single parameter.
    if (item.size() < 2 || !item.startsWith('"') || !item.endsWith('"'))
        return {item};
    return item.mid(1, item.size() - 2).split(QStringLiteral("\", \""));
}

QString tipCompactForm(const QString& text)
{
    QString compact;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isQuote(c)) {
            const qsizetype last = stringEnd(text, i);
            compact += text.mid(i, last - i + 1);
            i = last;
        } else if (c == '\\') {
            continue;
        } else if (c == ' ') {
            // The test reads the source text, not the result, so of two blanks after a comma just
            // the first stays.
            if (i > 0 && text.at(i - 1) == ',')
                compact += c;
        } else {
            compact += c;
        }
    }
    return compact;
}

} // namespace kest
