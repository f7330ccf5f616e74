// MacroController: the Record and Play commands over the recorder SynMR — the record button's
// look, which view the recorder is attached to, and the hook that records the document
// window's own commands as action events while a recording runs.
#pragma once

#include "macro/SynMR.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace kest {

class CommandRegistry;
class MacroCommandList;
class TfrmEditor;

class MacroHost {
public:
    virtual ~MacroHost() = default;
    virtual TfrmEditor* activeDocument() const = 0;
};

class MacroController : public QObject {
    Q_OBJECT
public:
    // Registers actRecord and actPlay; they follow the documents (enabled with the first one).
    MacroController(CommandRegistry& commands, MacroHost& host, QObject* parent);
    ~MacroController() override;

    SynMR& recorder() { return m_recorder; }
    // Record (F7): starts or stops a recording in the active document's primary view by the
    // look of the record button.
    void Record();
    // Play (F8): the macro into the view the recorder is attached to.
    void Play();
    // A document window became active (a new window, a tab change, an open): the recorder
    // moves to its primary view, and later to whichever of its views is clicked.
    void documentActivated(TfrmEditor* document);

    // The window's command lists in the order action events search them: alEdit, alFile,
    // alFormat, alSearch (made with the window's first recording or playback).
    QList<MacroCommandList*> commandListsOf(TfrmEditor* document);

private:
    void setRecordLook(bool recording);
    void onViewGone();
    void onStateChanged(SynMR::State state);
    bool hookCommand(QAction* command, const std::function<void()>& run);
    bool inHookedLists(const QAction* command) const;

    CommandRegistry& m_commands;
    MacroHost& m_host;
    SynMR m_recorder;
    QAction* m_record = nullptr;
    QAction* m_play = nullptr;
    bool m_recordLook = false; // the button shows the stop image
    QPointer<TfrmEditor> m_hookedWindow;
    QMetaObject::Connection m_hookedWindowGone;
    bool m_hookRunning = false;
};

} // namespace kest
