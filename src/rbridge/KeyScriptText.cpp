// Escaping text for key scripts and R source.
#include "rbridge/KeyScriptText.h"

#include <QList>

namespace kest {

// Escapes text one character at a time into two forms, a script that types it and an R string
// literal. keyScriptForText walks UTF-16 units and lets control characters through, while
// rStringLiteral walks whole code points and escapes them. For example, a+b becomes a{+}b in the
// first and stays a+b between double quotes in the second.
QString keyScriptForText(const QString& text)
{
    QString script;
    script.reserve(text.size() * 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0: break;
        case '{': script += QStringLiteral("{{}"); break;
        case '}': script += QStringLiteral("{}}"); break;
        case '+':
        case '^':
        case '%':
        case '~':
        case '(':
        case ')':
        case '[':
        case ']':
            script += QLatin1Char('{');
            script += c;
            script += QLatin1Char('}');
            break;
        default: script += c; break;
        }
    }
    return script;
}

QString rStringLiteral(const QString& text)
{
    QString literal = QStringLiteral("\"");
    literal.reserve(text.size() + 2);
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        switch (c) {
        case 0: continue;
        case '\\': literal += QStringLiteral("\\\\"); continue;
        case '"': literal += QStringLiteral("\\\""); continue;
        case '\n': literal += QStringLiteral("\\n"); continue;
        case '\r': literal += QStringLiteral("\\r"); continue;
        case '\t': literal += QStringLiteral("\\t"); continue;
        default: break;
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // half a character: no key types it and R rejects it
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            literal += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
        else
            literal += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    literal += QLatin1Char('"');
    return literal;
}

} // namespace kest
