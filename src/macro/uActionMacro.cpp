// TActionMacroEvent: text and stream forms, and finding its command on playback.
#include "macro/uActionMacro.h"

#include <QIODevice>

namespace kest {
namespace {
bool isNameCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}
} // namespace

QString TActionMacroEvent::AsText() const
{
    return QStringLiteral("ecAction ") + ActionName + MacroStream::repeatSuffix(RepeatCount);
}

void TActionMacroEvent::ParseParameters(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    const qsizetype start = pos;
    // A name starts with a letter or an underscore, so the count of an event without a name
    // ("ecAction  3") is not read back as its name.
    if (pos < text.size() && !text[pos].isDigit())
        while (pos < text.size() && isNameCharacter(text[pos]))
            ++pos;
    ActionName = text.mid(start, pos - start);
    RepeatCount = MacroStream::parseRepeatCount(text.mid(pos));
}

void TActionMacroEvent::Initialize(int, QChar, const QString& data)
{
    ActionName = data;
}

bool TActionMacroEvent::LoadFromStream(QIODevice& stream)
{
    quint32 length = 0;
    QByteArray buffer;
    if (!MacroStream::readU32(stream, &length) || !MacroStream::readBytes(stream, length, &buffer))
        return false;
    const qsizetype zero = buffer.indexOf('\0');
    ActionName = QString::fromUtf8(zero >= 0 ? buffer.left(zero) : buffer);
    return MacroStream::readU8(stream, &RepeatCount);
}

void TActionMacroEvent::SaveToStream(QIODevice& stream) const
{
    const QByteArray name = ActionName.toUtf8();
    MacroStream::writeU16(stream, quint16(MacroCode::Action));
    MacroStream::writeU32(stream, quint32(name.size() + 1));
    stream.write(name);
    MacroStream::writeU8(stream, 0);
    MacroStream::writeU8(stream, RepeatCount);
}

std::pair<MacroCommandList*, QString> TActionMacroEvent::findCommand(const QList<MacroCommandList*>& lists,
                                                                     const QString& name)
{
    for (MacroCommandList* list : lists)
        if (const QString command = list->commandNamed(name); !command.isEmpty())
            return {list, command};
    return {nullptr, QString()};
}

void TActionMacroEvent::playOnce(MacroTarget& target)
{
    QList<MacroCommandList*> lists;
    for (const QPointer<MacroCommandList>& list : std::as_const(ActionLists))
        if (list)
            lists << list.data();
    // The recording window closed: never reach into what it left, ask the active window.
    if (lists.isEmpty() || lists.size() != ActionLists.size())
        lists = target.activeCommandLists();
    const auto [list, command] = findCommand(lists, ActionName);
    if (list)
        list->execute(command);
}

} // namespace kest
