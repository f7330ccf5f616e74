// MacroController: the macro commands, the record button, attaching and the command hook.
#include "macro/MacroController.h"

#include "base/Icons.h"
#include "base/MessageBox.h"
#include "commands/CommandRegistry.h"
#include "editor/DocumentCommands.h"
#include "editor/ufrmEditor.h"
#include "macro/uActionMacro.h"

#include <QAction>
#include <QScopedValueRollback>
#include <exception>

namespace kest {
namespace {

const char* const kRecordIcon = "media-record";
const char* const kStopIcon = "media-playback-stop";

// A document window's command list: the commands of one of its menus, run through the registry.
class DocumentCommandList : public MacroCommandList {
public:
    DocumentCommandList(const CommandRegistry& commands, const MenuItem& menu, const QString& name, QObject* window)
        : MacroCommandList(window), m_commands(commands), m_names(commandNames(menu))
    {
        setObjectName(name);
    }
    QString commandNamed(const QString& name) const override
    {
        const QAction* command = m_commands.find(name);
        return command && m_names.contains(command->objectName()) ? command->objectName() : QString();
    }
    void execute(const QString& name) override
    {
        if (QAction* command = m_commands.find(name))
            command->trigger();
    }
    bool holds(const QString& name) const { return m_names.contains(name); }

private:
    const CommandRegistry& m_commands;
    const QStringList m_names;
};

const std::pair<const char*, const MenuItem& (*)()> kLists[] = {
    {"alEdit", &DocumentCommands::editMenuTable},
    {"alFile", &DocumentCommands::fileMenuTable},
    {"alFormat", &DocumentCommands::formatMenuTable},
    {"alSearch", &DocumentCommands::searchMenuTable},
};

} // namespace

MacroController::MacroController(CommandRegistry& commands, MacroHost& host, QObject* parent)
    : QObject(parent)
    , m_commands(commands)
    , m_host(host)
{
    m_play = commands.add({.name = "actPlay", .caption = "Play", .hint = "Play", .shortcuts = "F8",
                           .icon = "media-playback-start", .enabling = Enabling::WithDocuments},
                          [this] { Play(); });
    m_record = commands.add({.name = "actRecord", .caption = "Record", .hint = "Record", .shortcuts = "F7",
                             .icon = kRecordIcon, .checkable = true, .enabling = Enabling::WithDocuments},
                            [this] { Record(); });
    m_recorder.setActiveCommandLists([this] { return commandListsOf(m_host.activeDocument()); });
    connect(&m_recorder, &SynMR::stateChanged, this, &MacroController::onStateChanged);
    connect(&m_recorder, &SynMR::viewGone, this, &MacroController::onViewGone);
}

MacroController::~MacroController()
{
    m_commands.setCommandHook({});
}

QList<MacroCommandList*> MacroController::commandListsOf(TfrmEditor* document)
{
    QList<MacroCommandList*> lists;
    if (!document)
        return lists;
    for (const auto& [name, table] : kLists) {
        auto* list = document->findChild<MacroCommandList*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        lists << (list ? list : new DocumentCommandList(m_commands, table(), QLatin1String(name), document));
    }
    return lists;
}

void MacroController::documentActivated(TfrmEditor* document)
{
    if (!document)
        return;
    // A click that brings the window forward activates it after the click attached its view.
    EditorView* attached = m_recorder.view();
    if (!attached || !document->isAncestorOf(attached))
        m_recorder.attach(document->synEditor());
    disconnect(document, &TfrmEditor::viewClicked, this, nullptr);
    connect(document, &TfrmEditor::viewClicked, this, [this](EditorView* view) { m_recorder.attach(view); });
}

void MacroController::setRecordLook(bool recording)
{
    // The menu entry shows the same command, so it changes with the button.
    m_recordLook = recording;
    m_record->setIcon(themedIcon(QLatin1String(recording ? kStopIcon : kRecordIcon)));
    m_record->setChecked(recording);
    m_record->setToolTip(recording ? tr("Stop") : tr("Record"));
}

void MacroController::Record()
{
    if (TfrmEditor* document = m_host.activeDocument())
        m_recorder.attach(document->synEditor());
    if (!m_recordLook) {
        m_recorder.RecordMacro();
        setRecordLook(true);
    } else {
        m_recorder.Stop();
        setRecordLook(false);
    }
}

void MacroController::Play()
{
    // Both views of a split show one document, so the other view shows the played text
    // already; copying it over would only add an undo step.
    m_recorder.PlaybackMacro();
}

void MacroController::onViewGone()
{
    // A removed split hands the recorder back to the window's own view.
    if (m_recorder.view())
        return;
    if (TfrmEditor* document = m_host.activeDocument())
        m_recorder.attach(document->synEditor());
}

void MacroController::onStateChanged(SynMR::State state)
{
    if (state == SynMR::State::Recording) {
        m_hookedWindow = m_host.activeDocument();
        // A recording whose window closes ends there: its document commands could no longer be
        // recorded, and the button would go on showing Stop. Queued: the window is half taken
        // apart when it says it goes.
        if (m_hookedWindow)
            m_hookedWindowGone = connect(
                m_hookedWindow, &QObject::destroyed, this,
                [this] {
                    if (m_hookedWindow || m_recorder.state() != SynMR::State::Recording)
                        return;
                    m_recorder.Stop();
                    setRecordLook(false);
                },
                Qt::QueuedConnection);
        m_commands.setCommandHook([this](QAction* command, const std::function<void()>& run) {
            return hookCommand(command, run);
        });
    } else if (m_hookedWindow || m_commands.hasCommandHook()) {
        disconnect(m_hookedWindowGone);
        m_commands.setCommandHook({});
        m_hookedWindow = nullptr;
    }
}

bool MacroController::inHookedLists(const QAction* command) const
{
    if (!m_hookedWindow || m_host.activeDocument() != m_hookedWindow)
        return false;
    const QString name = command->objectName();
    for (const auto& [list, table] : kLists)
        if (commandNames(table()).contains(name))
            return true;
    return false;
}

bool MacroController::hookCommand(QAction* command, const std::function<void()>& run)
{
    // Commands started by a recorded one, or inside a recorded editor command, belong to it.
    if (m_hookRunning || command == m_record || command == m_play || m_recorder.insideRecordedStep()
        || !inHookedLists(command))
        return false;
    auto event = std::make_unique<TActionMacroEvent>();
    event->ActionName = command->objectName();
    for (MacroCommandList* list : commandListsOf(m_host.activeDocument()))
        event->ActionLists << list;
    m_recorder.AddCustomEvent(std::move(event));
    const QScopedValueRollback running(m_hookRunning, true);
    m_recorder.beginStep();
    try {
        run();
    } catch (const std::exception& failure) {
        ShowMessageBox(QString::fromLocal8Bit(failure.what()), MessageKind::Error);
    }
    m_recorder.endStep();
    return true;
}

} // namespace kest
