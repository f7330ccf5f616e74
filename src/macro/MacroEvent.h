// MacroEvent: one step of a recorded macro — its repeat count, its text and stream forms and
// its playback — and the kinds of steps the recorder makes of what a view executes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QIODevice;

namespace kest {

class MacroCommandList;

// What a macro plays into: the view it was started in and the document window around it.
class MacroTarget {
public:
    virtual ~MacroTarget() = default;
    // An editor command by its stable number, as its key would run it.
    virtual void runEditorCommand(int command) = 0;
    // A message of the editor component with a number or a text as its second argument.
    virtual void sendMessage(unsigned message, quint64 wParam, qint64 lParam) = 0;
    virtual void sendTextMessage(unsigned message, quint64 wParam, const QByteArray& text) = 0;
    // The command lists of the active document window, in the order action events search them;
    // empty when no document window is active.
    virtual QList<MacroCommandList*> activeCommandLists() = 0;
};

// The base of every step: a repeat count of one byte, 1 when made.
class MacroEvent {
public:
    virtual ~MacroEvent() = default;

    quint8 RepeatCount = 1;

    // The event's command code in the stream (the editor command number, or a user command).
    virtual int commandCode() const = 0;
    // One line: the command's name, its parameters and the repeat count when above 1.
    virtual QString AsText() const = 0;
    // Reads the parameters of the text form (what follows the command's name).
    virtual void ParseParameters(const QString& text) = 0;
    // The data a recorder hands a new event: the command, its character, its text.
    virtual void Initialize(int command, QChar character, const QString& data);
    // Reads what SaveToStream wrote after the command code; false when the stream ends early or
    // holds what no event can be made of (the event is then left incomplete).
    virtual bool LoadFromStream(QIODevice& stream) = 0;
    // Writes the command code, the event's data and the repeat count, integers little-endian.
    virtual void SaveToStream(QIODevice& stream) const = 0;
    // Runs the event repeat-count times.
    void Playback(MacroTarget& target);
    // Runs it once.
    virtual void playOnce(MacroTarget& target) = 0;
};

// The numbers the events' stream forms start with.
namespace MacroCode {
enum : int {
    Action = 1001,  // TActionMacroEvent: a command of the document window, by name
    Message = 1002, // an editor-component message recorded outside the editor commands
};
}

// An editor command of the key table ("ecLeft", "ecDeleteLastChar", ...).
class EditorCommandMacroEvent : public MacroEvent {
public:
    explicit EditorCommandMacroEvent(int command = 0) : m_command(command) {}
    int command() const { return m_command; }
    int commandCode() const override { return m_command; }
    QString AsText() const override;
    void ParseParameters(const QString& text) override;
    bool LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;
    void playOnce(MacroTarget& target) override { target.runEditorCommand(m_command); }

private:
    int m_command;
};

// Text the view inserted outside its editor commands (typed characters, a key rule's insertion).
class TypedTextMacroEvent : public MacroEvent {
public:
    explicit TypedTextMacroEvent(QByteArray utf8 = {}) : m_text(std::move(utf8)) {}
    const QByteArray& text() const { return m_text; }
    int commandCode() const override;
    QString AsText() const override;
    void ParseParameters(const QString& text) override;
    bool LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;
    void playOnce(MacroTarget& target) override;

private:
    QByteArray m_text;
};

// Any other editor-component message the view recorded: its number, its first argument and
// either a number or a text as its second.
class MessageMacroEvent : public MacroEvent {
public:
    MessageMacroEvent() = default;
    MessageMacroEvent(unsigned message, quint64 wParam, qint64 lParam);
    MessageMacroEvent(unsigned message, quint64 wParam, QByteArray text);
    unsigned message() const { return m_message; }
    int commandCode() const override { return MacroCode::Message; }
    QString AsText() const override;
    void ParseParameters(const QString& text) override;
    bool LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;
    void playOnce(MacroTarget& target) override;

private:
    unsigned m_message = 0;
    quint64 m_wParam = 0;
    qint64 m_lParam = 0;
    bool m_hasText = false;
    QByteArray m_text;
};

// Little-endian integers and the repeat-count syntax the events share.
namespace MacroStream {
void writeU8(QIODevice& stream, quint8 value);
void writeU16(QIODevice& stream, quint16 value);
void writeU32(QIODevice& stream, quint32 value);
void writeU64(QIODevice& stream, quint64 value);
bool readU8(QIODevice& stream, quint8* value);
bool readU16(QIODevice& stream, quint16* value);
bool readU32(QIODevice& stream, quint32* value);
bool readU64(QIODevice& stream, quint64* value);
// Exactly length bytes, refusing a length the stream cannot hold.
bool readBytes(QIODevice& stream, quint32 length, QByteArray* bytes);
// The repeat count of a text form's rest: a decimal number from 1 to 255, else 1.
quint8 parseRepeatCount(const QString& rest);
// " N" for a count above 1, else nothing.
QString repeatSuffix(quint8 count);
} // namespace MacroStream

} // namespace kest
