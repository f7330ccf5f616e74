// SynMR: the macro recorder of the editor views. Attached to one view at a time, it records
// what that view executes — the editor commands its keys run (through the view's command
// watcher) and, outside them, the editor component's own macro notifications (typed text) —
// plus the events its owner adds (a document window's commands), and plays them back into
// the view as one undo step.
#pragma once

#include "macro/Macro.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QShortcut;

namespace kest {

class EditorView;
class MacroCommandList;

class SynMR : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Recording, Playing };
    // Past this many steps a playing macro looks at its input now and then: Escape stops it.
    static constexpr int EscapeCheckFrom = 10000;

    explicit SynMR(QObject* parent = nullptr);
    ~SynMR() override;

    // Moves the recorder, its recording and its shortcuts (Shift+Ctrl+R, Shift+Ctrl+P) to view;
    // null detaches it.
    void attach(EditorView* view);
    EditorView* view() const;
    State state() const { return m_state; }
    const Macro& macro() const { return m_macro; }

    // A new recording in the attached view (the macro before it is dropped); nothing while
    // recording or playing already, or without a view.
    void RecordMacro();
    void Stop();
    // Shift+Ctrl+R: starts or stops.
    void toggleRecording();
    // Plays the macro into the attached view; nothing while recording or playing, or without a
    // view. Returns whether the whole macro ran (false: Escape, or the view went).
    bool PlaybackMacro();

    // Adds an event the view cannot see by itself to the recording (nothing unless recording).
    void AddCustomEvent(std::unique_ptr<MacroEvent> event);
    // True while a recorded step runs: what it does inside is part of that step, not recorded.
    bool insideRecordedStep() const { return m_stepDepth + m_viewCommandDepth > 0; }
    // Brackets a step its owner records (a document command): nothing inside is recorded.
    void beginStep() { ++m_stepDepth; }
    void endStep() { --m_stepDepth; }

    // The lists action events fall back on when their own window is gone.
    void setActiveCommandLists(std::function<QList<MacroCommandList*>()> lists) { m_activeLists = std::move(lists); }

signals:
    void stateChanged(kest::SynMR::State state);
    // The attached view was destroyed (a split removed, its window closed); none is attached now.
    void viewGone();

private:
    class ViewTarget;
    class EscapeWatch;
    void setState(State state);
    void connectView(EditorView* view);
    void disconnectView();
    void onMacroRecord(unsigned int message, unsigned long wParam, void* lParam);
    void onCommand(int command, bool starting);

    QPointer<EditorView> m_view;
    QMetaObject::Connection m_notification;
    QPointer<QShortcut> m_recordKey;
    QPointer<QShortcut> m_playKey;
    QMetaObject::Connection m_viewGone;
    State m_state = State::Stopped;
    Macro m_macro;
    int m_stepDepth = 0;        // the owner's steps
    int m_viewCommandDepth = 0; // the attached view's editor commands
    std::function<QList<MacroCommandList*>()> m_activeLists;
};

} // namespace kest
