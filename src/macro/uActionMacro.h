// TActionMacroEvent: a recorded command of a document window (Uppercase word, Comment, ...),
// found again by its name among the window's command lists when the macro plays.
#pragma once

#include "macro/MacroEvent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kest {

// One of a document window's command lists (its Edit, File, Format or Search commands). Lists
// are objects of the window, so an event that keeps them sees them go with it.
class MacroCommandList : public QObject {
public:
    using QObject::QObject;
    // The exact name of the list's command named name without regard to letter case (the
    // first in the list's order); empty when the list has none.
    virtual QString commandNamed(const QString& name) const = 0;
    // Runs the list's command of that exact name.
    virtual void execute(const QString& name) = 0;
};

class TActionMacroEvent : public MacroEvent {
public:
    // The name of the command to run ("actUpper").
    QString ActionName;
    // The lists searched on playback, captured when the event was recorded: the event owns
    // this list, not the lists in it.
    QList<QPointer<MacroCommandList>> ActionLists;

    int commandCode() const override { return MacroCode::Action; }
    // "ecAction " and the name; a blank and the count when it is above 1.
    QString AsText() const override;
    // Blanks, then letters, digits and underscores as the name; the rest the count.
    void ParseParameters(const QString& text) override;
    // The data is the name.
    void Initialize(int command, QChar character, const QString& data) override;
    // A 4-byte length L, L bytes whose text up to the first zero byte is the name, the count.
    bool LoadFromStream(QIODevice& stream) override;
    // The code, L = name length + 1, the name and one zero byte, the count.
    void SaveToStream(QIODevice& stream) const override;
    // Runs the command of that name repeat-count times; nothing when no list has it. When a
    // captured list went with its window (or none were captured), the active window's lists
    // serve instead.
    void playOnce(MacroTarget& target) override;

    // The first list in order holding a command named name without regard to letter case, and
    // that command's own name; null when none does.
    static std::pair<MacroCommandList*, QString> findCommand(const QList<MacroCommandList*>& lists, const QString& name);
};

} // namespace kest
