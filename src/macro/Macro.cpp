// Macro: events by code and by name, the macro's text and stream forms, playback.
#include "macro/Macro.h"

#include "commands/EditorCommands.h"
#include "macro/uActionMacro.h"

#include <QIODevice>
#include <QStringList>

namespace kest {

// Holds a macro as an ordered list of events and converts it to and from lines of text or a binary
// stream. Both loaders find a command code first, have createMacroEvent make an empty event for
// it, and let that event read its own parameters. They fill a separate list that replaces the
// macro's events only once the whole input has been read, so a failed load changes nothing.
// Playback walks the same list and counts single steps, not events.
std::unique_ptr<MacroEvent> createMacroEvent(int code)
{
    switch (code) {
    case MacroCode::Action: return std::make_unique<TActionMacroEvent>();
    case MacroCode::Message: return std::make_unique<MessageMacroEvent>();
    case EditorCommand::Char: return std::make_unique<TypedTextMacroEvent>();
    default: break;
    }
    // A code without a name is refused because the text form writes an editor command by its name.
    if (code > EditorCommand::None && code < EditorCommand::UserFirst && !EditorCommand::nameOf(code).isEmpty())
        return std::make_unique<EditorCommandMacroEvent>(code);
    return nullptr;
}

QString Macro::AsText() const
{
    QStringList lines;
    for (const auto& event : m_events)
        lines << event->AsText();
    return lines.join(QLatin1Char('\n'));
}

bool Macro::loadFromText(const QString& text, QString* error)
{
    std::vector<std::unique_ptr<MacroEvent>> events;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also drops the carriage return of a CRLF line end. Blank lines are skipped but
        // still counted, so the number in the error matches the text.
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        int code = EditorCommand::numberOf(name);
        if (name.compare(QLatin1String("ecAction"), Qt::CaseInsensitive) == 0)
            code = MacroCode::Action;
        else if (name.compare(QLatin1String("ecMessage"), Qt::CaseInsensitive) == 0)
            code = MacroCode::Message;
        else if (name.compare(QLatin1String("ecChar"), Qt::CaseInsensitive) == 0)
            code = EditorCommand::Char;
        std::unique_ptr<MacroEvent> event = createMacroEvent(code);
        if (!event) {
            *error = QStringLiteral("Line %1 of the macro names no command: %2").arg(n + 1).arg(name);
            return false;
        }
        // This call reports no failure: unreadable parameters leave defaults in the event and do
        // not stop the load.
        event->ParseParameters(rest);
        events.push_back(std::move(event));
    }
    m_events = std::move(events);
    return true;
}

void Macro::saveToStream(QIODevice& stream) const
{
    MacroStream::writeU32(stream, quint32(m_events.size()));
    for (const auto& event : m_events)
        event->SaveToStream(stream);
}

bool Macro::loadFromStream(QIODevice& stream, QString* error)
{
    quint32 count = 0;
    if (!MacroStream::readU32(stream, &count)) {
        *error = QStringLiteral("The macro stream is empty or cut short.");
        return false;
    }
    std::vector<std::unique_ptr<MacroEvent>> events;
    // Nothing is reserved from the count, so a damaged one fails at the first missing event.
    for (quint32 n = 0; n < count; ++n) {
        quint16 code = 0;
        // SaveToStream writes the code but LoadFromStream does not read it, so it has to be
        // consumed here.
        if (!MacroStream::readU16(stream, &code)) {
            *error = QStringLiteral("The macro stream ends after %1 of its %2 events.").arg(n).arg(count);
            return false;
        }
        std::unique_ptr<MacroEvent> event = createMacroEvent(code);
        if (!event) {
            *error = QStringLiteral("Event %1 of the macro stream has the unknown command code %2.").arg(n + 1).arg(code);
            return false;
        }
        if (!event->LoadFromStream(stream)) {
            *error = QStringLiteral("Event %1 of the macro stream is cut short or damaged.").arg(n + 1);
            return false;
        }
        events.push_back(std::move(event));
    }
    m_events = std::move(events);
    return true;
}

int Macro::play(MacroTarget& target, const std::function<bool(int steps)>& keepGoing) const
{
    int steps = 0;
    for (const auto& event : m_events) {
        // Repeats are run here and not through Playback, so that keepGoing is asked between them.
        // Counts 2 and 3 make five steps; a false answer at the fourth returns 4.
        for (int n = 0; n < event->RepeatCount; ++n) {
            event->playOnce(target);
            if (!keepGoing(++steps))
                return steps;
        }
    }
    return steps;
}

} // namespace kest
