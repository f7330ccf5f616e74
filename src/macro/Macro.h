// Macro: the recorded events in order, their text and stream forms, and playing them step by step.
#pragma once

#include "macro/MacroEvent.h"

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace kest {

// The event a stream's command code stands for; null for a code no event has.
std::unique_ptr<MacroEvent> createMacroEvent(int code);

class Macro {
public:
    bool isEmpty() const { return m_events.empty(); }
    int count() const { return int(m_events.size()); }
    MacroEvent& event(int index) const { return *m_events[size_t(index)]; }
    void add(std::unique_ptr<MacroEvent> event) { m_events.push_back(std::move(event)); }
    void clear() { m_events.clear(); }

    // One line per event.
    QString AsText() const;
    // Replaces the events by those of the lines; on a line no event reads, error names it and
    // the macro stays as it was.
    bool loadFromText(const QString& text, QString* error);
    // A 4-byte event count, then each event's stream form.
    void saveToStream(QIODevice& stream) const;
    // Replaces the events by the stream's; on a stream cut short or damaged, error says so and
    // the macro stays as it was.
    bool loadFromStream(QIODevice& stream, QString* error);

    // Runs the events in order, each repeat-count times; keepGoing is asked after every step
    // with the steps run so far and stops the macro when it answers false. Returns the steps run.
    int play(MacroTarget& target, const std::function<bool(int steps)>& keepGoing) const;

private:
    std::vector<std::unique_ptr<MacroEvent>> m_events;
};

} // namespace kest
