// CommandRegistry: the program's commands by name. Each command is registered once by the part
// that owns it (from its table of CommandRow rows) and is one QAction whose objectName is the
// command's name; menus, tool bars, key bindings and macros reach commands through it.
#pragma once

#include "commands/CommandRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace kest {

// What a name stands for: a registered command, or an editor command of the key table ("ecLeft").
struct NamedCommand {
    QAction* action = nullptr;
    std::optional<int> editorCommand; // its stable number
};

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    // The commands become actions of window, so their shortcuts work wherever the focus is in it.
    explicit CommandRegistry(QWidget* window);
    ~CommandRegistry() override;

    // Creates the command's action from its row. A name registered twice is a programming
    // error and ends the program.
    QAction* add(const CommandRow& row);
    // The same, with what the command runs when triggered.
    QAction* add(const CommandRow& row, std::function<void()> run);
    // A second entry point to the command target, with its own row (caption, icon): it runs the
    // target and is enabled while the target is.
    QAction* addAlias(const CommandRow& row, const QString& target);
    // A command whose action another part made (the R bridge's), registered under its objectName.
    void adopt(QAction* action);

    // The command of that exact name. Code and tables name only registered commands: an unknown
    // name is a programming error and ends the program.
    QAction* command(const QString& name) const;
    bool contains(const QString& name) const;
    // The command of that name without regard to letter case (macros, the shortcut list, the
    // key-binding names); null when there is none.
    QAction* find(const QString& name) const;
    // Any name a macro or the shortcut list may hold, without regard to letter case: the
    // registered command of that name, else the editor command; neither when unknown.
    NamedCommand lookup(const QString& name) const;
    // Every command in the order of registration.
    QList<QAction*> commands() const { return m_ordered; }

    // A handler that runs before the work of every command added with one and may take the
    // command over: it gets the command and its work (to run itself) and returns true when it
    // handled the command. The macro recorder sets one while it records.
    using CommandHook = std::function<bool(QAction* command, const std::function<void()>& run)>;
    void setCommandHook(CommandHook hook) { m_hook = std::move(hook); }
    bool hasCommandHook() const { return bool(m_hook); }

    // Applies the enabling rules when the first document opens or the last one closes.
    void setDocumentsOpen(bool open);

private:
    void insert(QAction* action, Enabling enabling);

    QWidget* m_window;
    QHash<QString, QAction*> m_byName;
    QHash<QString, QAction*> m_byFoldedName;
    QList<QAction*> m_ordered;
    QHash<QAction*, Enabling> m_enabling;
    CommandHook m_hook;
};

} // namespace kest
