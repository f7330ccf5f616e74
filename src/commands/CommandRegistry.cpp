// CommandRegistry: actions from their rows, checked lookups, the enabling rules.
#include "commands/CommandRegistry.h"

#include "base/Icons.h"
#include "commands/EditorCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace kest {

CommandRegistry::CommandRegistry(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

CommandRegistry::~CommandRegistry() = default;

// The object name must be set before insert, which reads it as the key. A row without focusScoped
// also joins the window, which makes its shortcut work there.
QAction* CommandRegistry::add(const CommandRow& row)
{
    auto* action = new QAction(themedIcon(QString::fromLatin1(row.icon ? row.icon : "")),
                               QString::fromUtf8(row.caption), m_window);
    action->setObjectName(QString::fromLatin1(row.name));
    if (row.hint)
        action->setToolTip(QString::fromUtf8(row.hint));
    if (row.shortcuts)
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.shortcuts), QKeySequence::PortableText));
    action->setCheckable(row.checkable);
    action->setChecked(row.checked);
    // Pending commands stay off after this, because setDocumentsOpen passes over them.
    if (row.enabling != Enabling::Always)
        action->setEnabled(false);
    insert(action, row.enabling);
    // The window does not get a focus-scoped action. Its owner has to add it to a widget, or the
    // shortcut has no place to work in.
    if (row.focusScoped)
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    else
        m_window->addAction(action);
    return action;
}

QAction* CommandRegistry::add(const CommandRow& row, std::function<void()> run)
{
    QAction* action = add(row);
    // The hook is read at each trigger, so one set later also covers commands added earlier.
    // Commands added without a run function bypass it.
    connect(action, &QAction::triggered, this, [this, action, run = std::move(run)] {
        // A copy: the hook may be replaced while the command it took over runs.
        const CommandHook hook = m_hook;
        if (!hook || !hook(action, run))
            run();
    });
    return action;
}

// The target must be registered first, since command() ends the program on an unknown name.
// Running the alias triggers the target, so a hook that lets the alias run can then be called
// again for the target.
QAction* CommandRegistry::addAlias(const CommandRow& row, const QString& target)
{
    QAction* to = command(target);
    QAction* alias = add(row, [to] { to->trigger(); });
    if (!row.icon)
        alias->setIcon(to->icon());
    // This replaces the state add() gave from the row; the connection below only reports later
    // changes.
    alias->setEnabled(to->isEnabled());
    connect(to, &QAction::changed, alias, [alias, to] { alias->setEnabled(to->isEnabled()); });
    return alias;
}

// Registered as Always, so setDocumentsOpen leaves its enabled state alone.
void CommandRegistry::adopt(QAction* action)
{
    insert(action, Enabling::Always);
}

void CommandRegistry::insert(QAction* action, Enabling enabling)
{
    const QString name = action->objectName();
    // Macros find commands without regard to letter case, so two names may not differ in it only.
    if (name.isEmpty() || m_byFoldedName.contains(name.toCaseFolded()))
        qFatal("Command \"%s\" registered twice or without a name", qPrintable(name));
    m_byName.insert(name, action);
    m_byFoldedName.insert(name.toCaseFolded(), action);
    m_ordered << action;
    m_enabling.insert(action, enabling);
}

QAction* CommandRegistry::command(const QString& name) const
{
    QAction* action = m_byName.value(name);
    if (!action)
        qFatal("Unknown command \"%s\"", qPrintable(name));
    return action;
}

bool CommandRegistry::contains(const QString& name) const
{
    return m_byName.contains(name);
}

QAction* CommandRegistry::find(const QString& name) const
{
    return m_byFoldedName.value(name.toCaseFolded());
}

NamedCommand CommandRegistry::lookup(const QString& name) const
{
    // A registered command wins over an editor command of the same name.
    if (QAction* action = find(name))
        return {action, std::nullopt};
    const int number = EditorCommand::numberOf(name);
    // numberOf returns None both for an unknown name and for "ecNone" itself. Comparing the name
    // tells them apart: "ECNONE" yields the number None, while an unknown name falls through to
    // the empty result.
    if (number != EditorCommand::None || name.compare(EditorCommand::nameOf(EditorCommand::None), Qt::CaseInsensitive) == 0)
        return {nullptr, number};
    return {};
}

void CommandRegistry::setDocumentsOpen(bool open)
{
    // ByOwner commands are only switched off here; when a document opens, enabling them is left to
    // their owner.
    for (auto it = m_enabling.cbegin(); it != m_enabling.cend(); ++it) {
        if (it.value() == Enabling::WithDocuments)
            it.key()->setEnabled(open);
        else if (it.value() == Enabling::ByOwner && !open)
            it.key()->setEnabled(false);
    }
}

} // namespace kest
