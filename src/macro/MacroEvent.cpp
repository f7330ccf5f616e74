// MacroEvent: the shared stream helpers and the editor-command, typed-text and message events.
#include "macro/MacroEvent.h"

#include "commands/EditorCommands.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QtEndian>

namespace kest {

// Gives the recorded steps their text form, their stream form and their playback. The helpers in
// MacroStream fix the byte order and the repeat-count syntax, and the event classes build on them.
// SaveToStream starts with the command code, while LoadFromStream expects that code to be consumed
// already and begins with the data after it. In the same way ParseParameters gets only what
// follows the command's name. In both forms the repeat count comes last, so the data before it
// must be read in full first.
void MacroEvent::Initialize(int, QChar, const QString&)
{
}

void MacroEvent::Playback(MacroTarget& target)
{
    for (int n = 0; n < RepeatCount; ++n)
        playOnce(target);
}

namespace MacroStream {
namespace {
template <typename T>
void writeLittleEndian(QIODevice& stream, T value)
{
    // The bytes come out the same on every host: the 16-bit value 1001 (0x03E9) is written as E9
    // 03.
    const T le = qToLittleEndian(value);
    stream.write(reinterpret_cast<const char*>(&le), sizeof le);
}

template <typename T>
bool readLittleEndian(QIODevice& stream, T* value)
{
    T le{};
    // A short read leaves *value untouched, though the bytes it got are gone from the stream.
    if (stream.read(reinterpret_cast<char*>(&le), sizeof le) != qint64(sizeof le))
        return false;
    *value = qFromLittleEndian(le);
    return true;
}
} // namespace

void writeU8(QIODevice& stream, quint8 value) { writeLittleEndian(stream, value); }
void writeU16(QIODevice& stream, quint16 value) { writeLittleEndian(stream, value); }
void writeU32(QIODevice& stream, quint32 value) { writeLittleEndian(stream, value); }
void writeU64(QIODevice& stream, quint64 value) { writeLittleEndian(stream, value); }
bool readU8(QIODevice& stream, quint8* value) { return readLittleEndian(stream, value); }
bool readU16(QIODevice& stream, quint16* value) { return readLittleEndian(stream, value); }
bool readU32(QIODevice& stream, quint32* value) { return readLittleEndian(stream, value); }
bool readU64(QIODevice& stream, quint64* value) { return readLittleEndian(stream, value); }

bool readBytes(QIODevice& stream, quint32 length, QByteArray* bytes)
{
    // A damaged length must not make us reserve gigabytes for a stream that holds a few bytes.
    if (!stream.isSequential() && qint64(length) > stream.bytesAvailable())
        return false;
    *bytes = stream.read(length);
    // A sequential device skips the check above, so its short read shows only here; bytes then
    // holds the part that arrived.
    return bytes->size() == qsizetype(length);
}

quint8 parseRepeatCount(const QString& rest)
{
    bool ok = false;
    // The whole rest must be one number: " 3" gives 3, while "3x", "300" and an empty rest all
    // give 1.
    const uint count = rest.trimmed().toUInt(&ok);
    // A count that does not fit the byte, or 0, would play the event a surprising number of
    // times (or never): such a text counts as no number.
    return ok && count >= 1 && count <= 255 ? quint8(count) : quint8(1);
}

QString repeatSuffix(quint8 count)
{
    return count > 1 ? QStringLiteral(" %1").arg(count) : QString();
}
} // namespace MacroStream

namespace {

// A text as one quoted word: quotes, backslashes and line breaks escaped.
QString quoted(const QByteArray& utf8)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : QString::fromUtf8(utf8)) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        // unquote takes a backslash as the start of an escape, so a literal one has to be doubled.
        case '\\': out += QLatin1String("\\\\"); break;
        // A raw line feed would split the event in two, since Macro::loadFromText takes each line
        // as one event.
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reads a quoted word at text[*pos] (after blanks); *pos ends after it. False without one.
bool unquote(const QString& text, qsizetype* pos, QByteArray* utf8)
{
    // Work on a copy: *pos and *utf8 change only on success. MessageMacroEvent::ParseParameters
    // relies on this to read a number from the same place when no quoted word is found.
    qsizetype i = *pos;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (i >= text.size() || text[i] != QLatin1Char('"'))
        return false;
    QString out;
    for (++i; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == QLatin1Char('"')) {
            *pos = i + 1;
            *utf8 = out.toUtf8();
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            // After a backslash, n, r and t stand for control characters and any other character
            // for itself, which covers the escaped quote and backslash. Because the character is
            // consumed here, an escaped quote does not end the word.
            c = text[++i];
            out += c == QLatin1Char('n') ? QChar('\n') : c == QLatin1Char('r') ? QChar('\r') : c == QLatin1Char('t') ? QChar('\t') : c;
        } else {
            out += c;
        }
    }
    return false;
}

bool readCount(QIODevice& stream, quint8* count)
{
    return MacroStream::readU8(stream, count);
}

} // namespace

// Editor commands: the number, then the count.

QString EditorCommandMacroEvent::AsText() const
{
    return EditorCommand::nameOf(m_command) + MacroStream::repeatSuffix(RepeatCount);
}

void EditorCommandMacroEvent::ParseParameters(const QString& text)
{
    // The command itself was set when the event was made from its name, so only the count is left
    // to read.
    RepeatCount = MacroStream::parseRepeatCount(text);
}

bool EditorCommandMacroEvent::LoadFromStream(QIODevice& stream)
{
    return readCount(stream, &RepeatCount);
}

void EditorCommandMacroEvent::SaveToStream(QIODevice& stream) const
{
    // Three bytes in all: two for the command, one for the count.
    MacroStream::writeU16(stream, quint16(m_command));
    MacroStream::writeU8(stream, RepeatCount);
}

// Typed text: the ecChar command with the text's UTF-8 bytes.

int TypedTextMacroEvent::commandCode() const
{
    return EditorCommand::Char;
}

QString TypedTextMacroEvent::AsText() const
{
    return QStringLiteral("ecChar ") + quoted(m_text)
         + MacroStream::repeatSuffix(RepeatCount);
}

void TypedTextMacroEvent::ParseParameters(const QString& text)
{
    qsizetype pos = 0;
    // Without a complete quoted word the text becomes empty and the position moves to the end, so
    // the count falls back to 1: "abc 3" gives no text and count 1.
    if (!unquote(text, &pos, &m_text)) {
        m_text.clear();
        pos = text.size();
    }
    RepeatCount = MacroStream::parseRepeatCount(text.mid(pos));
}

bool TypedTextMacroEvent::LoadFromStream(QIODevice& stream)
{
    quint32 length = 0;
    // The && chain fixes the read order and stops at the first failure; the text may then be
    // replaced while the count is still the old one.
    return MacroStream::readU32(stream, &length) && MacroStream::readBytes(stream, length, &m_text)
        && readCount(stream, &RepeatCount);
}

void TypedTextMacroEvent::SaveToStream(QIODevice& stream) const
{
    MacroStream::writeU16(stream, quint16(commandCode()));
    // The length counts UTF-8 bytes, not characters: "é" has length 2.
    MacroStream::writeU32(stream, quint32(m_text.size()));
    stream.write(m_text);
    MacroStream::writeU8(stream, RepeatCount);
}

void TypedTextMacroEvent::playOnce(MacroTarget& target)
{
    constexpr unsigned ReplaceSelection = 2170; // the editor component's own number, fixed
    target.sendTextMessage(ReplaceSelection, 0, m_text);
}

// Messages: number, first argument, then a number or a text.

MessageMacroEvent::MessageMacroEvent(unsigned message, quint64 wParam, qint64 lParam)
    : m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

// Setting m_hasText here makes the text forms, the stream form and playback all use m_text in
// place of m_lParam.
MessageMacroEvent::MessageMacroEvent(unsigned message, quint64 wParam, QByteArray text)
    : m_message(message), m_wParam(wParam), m_hasText(true), m_text(std::move(text))
{
}

QString MessageMacroEvent::AsText() const
{
    // The quotes tell the two kinds apart when read back: 5 is a number, "5" is a text.
    const QString second = m_hasText ? quoted(m_text) : QString::number(m_lParam);
    // The second argument is filled in last, so a "%1" inside a recorded text is not taken for a
    // placeholder.
    return QStringLiteral("ecMessage %1 %2 %3").arg(m_message).arg(m_wParam).arg(second)
         + MacroStream::repeatSuffix(RepeatCount);
}

void MessageMacroEvent::ParseParameters(const QString& text)
{
    static const QRegularExpression numbers(QStringLiteral("^\\s*(\\d+)\\s+(\\d+)"));
    const QRegularExpressionMatch head = numbers.match(text);
    m_message = head.hasMatch() ? head.captured(1).toUInt() : 0;
    m_wParam = head.hasMatch() ? head.captured(2).toULongLong() : 0;
    // Without both leading numbers the position goes to the end, so nothing more is read: all
    // values are 0 and the count is 1.
    qsizetype pos = head.hasMatch() ? head.capturedEnd() : text.size();
    // The quoted word is tried first; if there is none, pos still stands right after the first
    // argument.
    m_hasText = unquote(text, &pos, &m_text);
    QString rest = text.mid(pos).trimmed();
    if (!m_hasText) {
        static const QRegularExpression number(QStringLiteral("^(-?\\d+)(.*)$"));
        // For "-5 4" the first group gives -5 and the second " 4", which is then read as the
        // count. If no number stands here, the argument is 0 and the count 1.
        const QRegularExpressionMatch second = number.match(rest);
        m_lParam = second.hasMatch() ? second.captured(1).toLongLong() : 0;
        rest = second.hasMatch() ? second.captured(2) : QString();
    }
    RepeatCount = MacroStream::parseRepeatCount(rest);
}

bool MessageMacroEvent::LoadFromStream(QIODevice& stream)
{
    quint32 message = 0;
    quint8 hasText = 0;
    if (!MacroStream::readU32(stream, &message) || !MacroStream::readU64(stream, &m_wParam)
        || !MacroStream::readU8(stream, &hasText))
        return false;
    m_message = message;
    // The flag decides the layout of what follows: a length and bytes, or one 8-byte number.
    m_hasText = hasText != 0;
    if (m_hasText) {
        quint32 length = 0;
        if (!MacroStream::readU32(stream, &length) || !MacroStream::readBytes(stream, length, &m_text))
            return false;
    } else {
        quint64 lParam = 0;
        if (!MacroStream::readU64(stream, &lParam))
            return false;
        // The signed value was stored as its unsigned bit pattern, and the cast turns it back: -5
        // is written as 2^64 - 5 and read as -5.
        m_lParam = qint64(lParam);
    }
    return readCount(stream, &RepeatCount);
}

void MessageMacroEvent::SaveToStream(QIODevice& stream) const
{
    MacroStream::writeU16(stream, quint16(MacroCode::Message));
    MacroStream::writeU32(stream, m_message);
    MacroStream::writeU64(stream, m_wParam);
    // Must come before the second argument, as the loader needs it to know what to read. The
    // number form takes 2 + 4 + 8 + 1 + 8 + 1 = 24 bytes, the text form 20 plus the text.
    MacroStream::writeU8(stream, m_hasText ? 1 : 0);
    if (m_hasText) {
        MacroStream::writeU32(stream, quint32(m_text.size()));
        stream.write(m_text);
    } else {
        MacroStream::writeU64(stream, quint64(m_lParam));
    }
    MacroStream::writeU8(stream, RepeatCount);
}

void MessageMacroEvent::playOnce(MacroTarget& target)
{
    if (m_hasText)
        target.sendTextMessage(m_message, m_wParam, m_text);
    else
        target.sendMessage(m_message, m_wParam, m_lParam);
}

} // namespace kest
