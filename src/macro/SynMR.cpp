// SynMR: recording from the attached view, its shortcuts, and playback with Escape.
#include "macro/SynMR.h"

#include "editor/EditorView.h"
#include "macro/uActionMacro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace kest {

// Plays into one view: its editor commands and messages as typed edits, so the view treats
// them as the keys it records them from.
class SynMR::ViewTarget : public MacroTarget {
public:
    // The lists function is kept by reference, so it must outlive this target; PlaybackMacro
    // passes the recorder's own m_activeLists.
    ViewTarget(EditorView* view, const std::function<QList<MacroCommandList*>()>& lists)
        : m_view(view), m_lists(lists)
    {
    }
    void runEditorCommand(int command) override
    {
        // A played command may close the view; the QPointer is then null and the remaining steps
        // do nothing.
        if (m_view)
            m_view->runEditorCommand(command);
    }
    void sendMessage(unsigned message, quint64 wParam, qint64 lParam) override
    {
        if (m_view)
            m_view->runUserEdit([&] { m_view->SendScintilla(message, static_cast<unsigned long>(wParam), static_cast<long>(lParam)); });
    }
    void sendTextMessage(unsigned message, quint64 wParam, const QByteArray& text) override
    {
        // wParam goes along with the text because SCI_ADDTEXT and SCI_APPENDTEXT take their length
        // from it.
        if (m_view)
            m_view->runUserEdit([&] { m_view->SendScintilla(message, static_cast<unsigned long>(wParam), text.constData()); });
    }
    // Calling an empty std::function would throw, so a recorder given no lists answers with none.
    QList<MacroCommandList*> activeCommandLists() override { return m_lists ? m_lists() : QList<MacroCommandList*>{}; }

private:
    QPointer<EditorView> m_view;
    const std::function<QList<MacroCommandList*>()>& m_lists;
};

// While a long macro looks at its input: the user's input waits, except Escape, which stops
// the macro. Only around that look: a dialog a played command opens takes input as usual.
class SynMR::EscapeWatch : public QObject {
public:
    bool look()
    {
        // The filter sits on the application, so it sees input for every widget, but just while
        // the pending events run.
        qApp->installEventFilter(this);
        QApplication::processEvents();
        qApp->removeEventFilter(this);
        return !m_cancelled;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                m_cancelled = true;
            // True keeps the event from its receiver; painting, timers and the rest pass through
            // the default case.
            return true;
        case QEvent::KeyRelease: case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    // Not reset between looks: once Escape is seen, each later look of this playback also answers
    // false.
    bool m_cancelled = false;
};

SynMR::SynMR(QObject* parent)
    : QObject(parent)
{
}

SynMR::~SynMR()
{
    disconnectView();
}

EditorView* SynMR::view() const
{
    return m_view;
}

void SynMR::attach(EditorView* view)
{
    if (view == m_view)
        return;
    // Must run before m_view changes, since it takes the watcher and the recording off the old
    // view. The state stays, so connectView can resume a recording in the new one.
    disconnectView();
    m_view = view;
    m_viewCommandDepth = 0;
    if (view)
        connectView(view);
}

void SynMR::connectView(EditorView* view)
{
    m_notification = connect(view, &QsciScintillaBase::SCN_MACRORECORD, this, &SynMR::onMacroRecord);
    // Queued: the view's window is still being taken apart when the view goes.
    m_viewGone = connect(view, &QObject::destroyed, this, &SynMR::viewGone, Qt::QueuedConnection);
    view->setCommandWatcher([this](int command, bool starting) { onCommand(command, starting); });
    // The shortcuts are children of the view and go with it; the QPointers then turn null, which
    // keeps the deletes in disconnectView valid.
    m_recordKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_R), view);
    m_playKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_P), view);
    // They fire just while the focus is in this view or a child of it, not anywhere in its window.
    for (QShortcut* key : {m_recordKey.data(), m_playKey.data()})
        key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_recordKey, &QShortcut::activated, this, &SynMR::toggleRecording);
    connect(m_playKey, &QShortcut::activated, this, &SynMR::PlaybackMacro);
    if (m_state == State::Recording)
        view->SendScintilla(QsciScintillaBase::SCI_STARTRECORD);
}

void SynMR::disconnectView()
{
    disconnect(m_notification);
    disconnect(m_viewGone);
    delete m_recordKey;
    delete m_playKey;
    if (!m_view)
        return;
    // The watcher captures this, so it must be gone from the view before the recorder is.
    m_view->setCommandWatcher({});
    if (m_state == State::Recording)
        m_view->SendScintilla(QsciScintillaBase::SCI_STOPRECORD);
}

void SynMR::setState(State state)
{
    if (state == m_state)
        return;
    // Set before the signal, so a slot that asks state() gets the new value.
    m_state = state;
    emit stateChanged(state);
}

void SynMR::RecordMacro()
{
    if (m_state != State::Stopped || !m_view)
        return;
    m_macro.clear();
    m_view->SendScintilla(QsciScintillaBase::SCI_STARTRECORD);
    setState(State::Recording);
}

void SynMR::Stop()
{
    if (m_state != State::Recording)
        return;
    // The view may have gone while recording; the state still has to return to Stopped.
    if (m_view)
        m_view->SendScintilla(QsciScintillaBase::SCI_STOPRECORD);
    setState(State::Stopped);
}

void SynMR::toggleRecording()
{
    if (m_state == State::Recording)
        Stop();
    else
        RecordMacro();
}

bool SynMR::PlaybackMacro()
{
    if (m_state != State::Stopped || !m_view)
        return false;
    // A copy, because attach may change m_view while the macro plays: the undo group must end in
    // the view where it began.
    const QPointer<EditorView> view = m_view;
    // Playing keeps the played steps out of the macro, as events are added in Recording alone, and
    // refuses a nested playback.
    setState(State::Playing);
    ViewTarget target(view, m_activeLists);
    EscapeWatch escape;
    bool complete = true;
    // One undo step for the whole macro: the view's document groups everything in between.
    view->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    m_macro.play(target, [&](int steps) {
        // Input is looked at on steps 10000, 10250, 10500 and so on; the tests before look() spare
        // the other steps the event processing.
        complete = view && (steps < EscapeCheckFrom || steps % 250 != 0 || escape.look());
        return complete && view;
    });
    if (view)
        view->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    setState(State::Stopped);
    return complete;
}

void SynMR::AddCustomEvent(std::unique_ptr<MacroEvent> event)
{
    // Outside a recording the event is simply destroyed with its unique_ptr.
    if (m_state == State::Recording)
        m_macro.add(std::move(event));
}

void SynMR::onCommand(int command, bool starting)
{
    if (!starting) {
        // An end whose start was not counted, as after attach reset the depth, leaves 0. At -1 it
        // would cancel an owner's step: 1 + -1 gives 0, and insideRecordedStep would answer false.
        m_viewCommandDepth = std::max(0, m_viewCommandDepth - 1);
        return;
    }
    // Tested before the depth rises, so an outermost command records itself. If it runs a second
    // one, that starts at depth 1 and is left out, since playing the first runs it again.
    if (m_state == State::Recording && !insideRecordedStep())
        m_macro.add(std::make_unique<EditorCommandMacroEvent>(command));
    ++m_viewCommandDepth;
}

void SynMR::onMacroRecord(unsigned int message, unsigned long wParam, void* lParam)
{
    // Edits made by a recorded command arrive here too; recording them would apply them twice on
    // playback.
    if (m_state != State::Recording || insideRecordedStep())
        return;
    const auto* text = static_cast<const char*>(lParam);
    switch (message) {
    case QsciScintillaBase::SCI_REPLACESEL:
        // QByteArray copies the text, which the notification lends for the length of this call.
        m_macro.add(std::make_unique<TypedTextMacroEvent>(QByteArray(text)));
        break;
    case QsciScintillaBase::SCI_ADDTEXT: case QsciScintillaBase::SCI_APPENDTEXT:
        // These messages carry their length in wParam and their text need not end in a zero byte,
        // so exactly that many bytes are copied.
        m_macro.add(std::make_unique<MessageMacroEvent>(message, wParam, QByteArray(text, qsizetype(wParam))));
        break;
    case QsciScintillaBase::SCI_INSERTTEXT: case QsciScintillaBase::SCI_SEARCHNEXT: case QsciScintillaBase::SCI_SEARCHPREV:
        m_macro.add(std::make_unique<MessageMacroEvent>(message, wParam, QByteArray(text)));
        break;
    default:
        // For the remaining messages lParam is kept as a plain number, not followed as a pointer.
        m_macro.add(std::make_unique<MessageMacroEvent>(message, wParam, qint64(reinterpret_cast<qintptr>(lParam))));
        break;
    }
}

} // namespace kest
