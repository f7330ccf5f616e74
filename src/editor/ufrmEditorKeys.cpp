// TfrmEditor: the editing set-up of a window, the key rules around the view's own keys, the
// gutter click and drops from the tool panel.
#include "editor/ufrmEditor.h"

#include "base/SearchSettings.h"
#include "base/StatusPanels.h"
#include "base/VirtualKeys.h"
#include "commands/EditorCommands.h"
#include "editor/DocumentHost.h"
#include "rlang/RLexer.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>

namespace kest {
namespace {

// Windows virtual-key codes the rules name.
constexpr int VkInsert = 45, VkMultiply = 106, VkAdd = 107, VkSubtract = 109;

// Keys that mark the document modified when typed without Ctrl held: Backspace, Tab, Enter,
// Space, Delete, digits and letters, the numeric keypad and the punctuation keys.
bool marksModified(int vk)
{
    return vk == 8 || vk == 9 || vk == 13 || vk == 32 || vk == 46 || (vk >= 48 && vk <= 90)
        || (vk >= 96 && vk <= 111) || (vk >= 166 && vk <= 228);
}

// Keys that leave the parameter-tip panels as they are (moving along the call, the keypad
// insertions, the modifiers themselves).
bool keepsTipPanels(int vk)
{
    switch (vk) {
    case 16: case 17: case 32: case 37: case 39: case VkInsert: case 68: case VkMultiply: case VkAdd:
    case VkSubtract:
        return true;
    default:
        return false;
    }
}

// The modifiers of a key event as the rules count them: pressing a modifier key holds it.
Qt::KeyboardModifiers ruleModifiers(const QKeyEvent* e)
{
    Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_Control: mods |= Qt::ControlModifier; break;
    case Qt::Key_Shift: mods |= Qt::ShiftModifier; break;
    case Qt::Key_Alt: mods |= Qt::AltModifier; break;
    default: break;
    }
    return mods;
}

} // namespace

void TfrmEditor::setupEditing()
{
    createSplitTimer();
    attachViewHandlers(m_view);
    m_view->setToolDropHandler([this] { DropFromToolPanel(); });

    const SearchSettings& search = m_host.searchSettings();
    SearchBackwards = search.SearchBackwards;
    SearchCaseSensitive = search.SearchCaseSensitive;
    SearchFromCaret = search.SearchFromCaret;
    SearchSelectionOnly = search.SearchSelectionOnly;
    SearchTextAtCaret = search.SearchTextAtCaret;
    SearchWholeWords = search.SearchWholeWords;
    SearchRegex = search.SearchRegex;
}

void TfrmEditor::attachViewHandlers(EditorView* view)
{
    view->setCommandHandler([this, view](int command) { return runViewCommand(view, command); });
    // A click in the gutter selects the clicked line's text.
    connect(view, &QsciScintilla::marginClicked, this, [view](int, int line, Qt::KeyboardModifiers) {
        view->goToLineColumn(line + 1, 1);
        view->SendScintilla(QsciScintillaBase::SCI_LINEENDEXTEND);
    });
}

bool TfrmEditor::runViewCommand(EditorView* view, int editorCommand)
{
    // Key-table commands that are document commands run as those (read-only guard, modified).
    for (const auto& [number, name] : DocumentCommands::keyCommands()) {
        if (number == editorCommand) {
            m_host.documentCommands().run(*this, QString::fromLatin1(name));
            return true;
        }
    }
    namespace C = EditorCommand;
    switch (editorCommand) {
    case C::TitleCase: ChangeWordCase(CaseChange::Title); return true;
    case C::Undo:
    case C::Redo: {
        // The undo of a replace run makes all its changes at once.
        const bool undo = editorCommand == C::Undo;
        bulkEdit([view, undo] {
            if (!view->SendScintilla(undo ? QsciScintillaBase::SCI_CANUNDO : QsciScintillaBase::SCI_CANREDO))
                return false;
            view->SendScintilla(undo ? QsciScintillaBase::SCI_UNDO : QsciScintillaBase::SCI_REDO);
            return true;
        });
        return true;
    }
    case C::LineSelect: SetSelectionMode(true); return true;
    case C::NormalSelect: SetSelectionMode(false); return true;
    default: return false;
    }
}

bool TfrmEditor::bulkEdit(const std::function<bool()>& edit)
{
    QList<EditorView*> views{m_view};
    if (m_view2)
        views << m_view2;
    for (EditorView* view : views)
        view->beginBulkEdit();
    const bool changed = edit();
    for (EditorView* view : views)
        view->endBulkEdit(changed);
    return changed;
}

bool TfrmEditor::handleKeyPress(EditorView* view, QKeyEvent* e)
{
    // Only this event's own modifiers count: the release of an earlier Ctrl key may have gone
    // to a dialog, or come before the release of the key pressed with it.
    const Qt::KeyboardModifiers mods = ruleModifiers(e);
    const int vk = vkFromQtKey(e->key(), e->modifiers());
    const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool writable = !view->isReadOnly();
    if (!e->isAutoRepeat())
        m_ctrlChordKey = ctrl ? vk : 0;

    // A read-only document is never marked modified by a key: nothing of it changes, and a
    // modified read-only document could not be closed.
    if (vk == VkInsert && mods == Qt::ShiftModifier) {
        if (writable)
            MarkModified();
    } else if (mods != Qt::AltModifier && !mods.testFlag(Qt::ControlModifier) && marksModified(vk) && writable) {
        MarkModified();
    }

    bool handled = false;
    if (ctrl && keypad && (vk == VkAdd || vk == VkSubtract)) {
        EditorView* active = activeView();
        if (!active->isReadOnly()) {
            active->replaceSelection(vk == VkAdd ? " ->" : " <-");
            MarkModified();
        }
        handled = true;
    } else if (ctrl && keypad && vk == VkMultiply) {
        // The argument list of the last tip, closed, with the caret left in front of it.
        EditorView* active = activeView();
        if (qobject_cast<const RLexer*>(m_view->lexer()) && !m_host.readOnlyCommandChecked() && !active->isReadOnly()) {
            const long start = active->selectionStart();
            active->replaceSelection(encodeText(TipParameters + ')'));
            active->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start));
            TipParameters.clear();
            MarkModified();
        }
        handled = true;
    }
    // Delete word, delete line, delete to the line end in the default key table.
    if (((ctrl && (vk == 'T' || vk == 'Y')) || (mods == (Qt::ControlModifier | Qt::ShiftModifier) && vk == 'Y'))
        && writable)
        MarkModified();
    if (vk >= 1 && vk <= 300 && !keepsTipPanels(vk)) {
        m_host.setStatusText(StatusPanel::TipSource, QString());
        m_host.setStatusText(StatusPanel::TipDetail, QString());
    }
    return handled;
}

bool TfrmEditor::handleKeyRelease(EditorView*, QKeyEvent* e)
{
    const int vk = vkFromQtKey(e->key(), e->modifiers());
    if (e->isAutoRepeat() || vk == 0 || vk != m_ctrlChordKey)
        return false;
    m_ctrlChordKey = 0;
    if (vk != 'W')
        return false;
    m_host.documentCommands().run(*this, "menFileClose"); // the close question applies
    return true;
}

void TfrmEditor::keepCtrlWForTheDocument()
{
    // The MDI frame's own Close command listens to Ctrl+W as well; the document closes on the
    // release of W instead, so one keystroke asks one question.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || !frame->systemMenu())
        return;
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    for (QAction* action : frame->systemMenu()->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeAll(ctrlW) > 0)
            action->setShortcuts(keys);
    }
}

void TfrmEditor::DropFromToolPanel()
{
    m_host.dropDraggedItem();
}

} // namespace kest
