// TfrmEditor: document lifecycle, the commands' per-document state, the view's events.
#include "editor/ufrmEditor.h"

#include "base/AppSettings.h"
#include "base/AtomicFile.h"
#include "base/EditorSettings.h"
#include "base/MessageBox.h"
#include "base/StatusPanels.h"
#include "base/WinColor.h"
#include "commands/CommandRegistry.h"
#include "editor/DocumentHost.h"
#include "editor/EditorView.h"
#include "editor/ParameterTipProposal.h"
#include "rlang/SynHighlighterR.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kest {

// Runs one document window: it creates the view, loads and writes the file, and keeps the modified
// flag, caption and command states in step. The flag lives in the primary view, m_view. Edits
// reach onViewChanged, which calls MarkModified, while loading, saving and reloading clear the
// flag and then refresh the caption from it. Command states, status panels, tabs and the save
// dialog go through the DocumentHost, which is held by reference and must outlive the window.
// Closing passes through CloseQuery unless it was granted beforehand.
QString CaptionKey(const QString& text)
{
    QString key = text;
    key.remove('*').remove('<').remove('>');
    // Qt takes a single "&" in a label as a shortcut mark and shows a doubled one as itself:
    // "R&D.R*" gives "R&&D.R".
    key.replace('&', "&&");
    return key;
}

namespace {
QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    QString folder = info.absolutePath();
    // absolutePath ends in a slash only for a root folder, so the test avoids doubling it there.
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}
} // namespace

TfrmEditor::TfrmEditor(DocumentHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_functionWordsStyled(TSynRSyn::functionWordsShown())
{
    setObjectName("frmEditor");
    // An accepted close also deletes the window, so closeEvent tells the host and emits closed
    // before accepting.
    setAttribute(Qt::WA_DeleteOnClose);
    m_view = new EditorView(this);
    m_view->setObjectName("synEditor");
    m_view->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to the window goes on to the primary view.
    setFocusProxy(m_view);

    setupEditing();

    // Creation, in the document window's order.
    setCommandEnabled("actRedo", false);
    // isUntitled recognises a new document by this prefix, so the two literals must stay the same.
    DocumentName = QStringLiteral("Untitled%1").arg(host.untitledCounter());
    host.UpdateCaretStatus(m_view);
    m_view->applyEditorSettings(host.editorSettings(), host.fontSettings());
    m_host.editorLookChanged(m_view);
    m_view->setKeyBindings(host.keyBindings());
    m_view->setShowLineNumbers(host.appSettings().ShowLineNumbers);
    ActiveViewName = QStringLiteral("synEditor");
    // Set up the parameter-tip proposal and create the R conversation (unconnected until a lookup).
    m_synRPCP = new ParameterTipProposal(
        *m_view, host.appSettings(), [this](int panel, const QString& text) { m_host.setStatusText(panel, text); },
        TipParameters, this);

    connect(&host.settingsChannel(), &SettingsChannel::changed, this, &TfrmEditor::applySettingsChange);
    connect(m_view, &EditorView::caretMoved, this, [this] { m_host.UpdateCaretStatus(m_view); });
    connect(m_view, &EditorView::textEdited, this, [this] { onViewChanged(m_view); });
    // Key events arrive at the view and mouse events at its viewport, so both need the filter;
    // eventFilter tells them apart.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { contextMenu()->popup(m_view->mapToGlobal(pos)); });

    UpdateCaption();
}

TfrmEditor::~TfrmEditor() = default;

QAction* TfrmEditor::command(const QString& name) const
{
    return m_host.commands().command(name);
}

QMenu* TfrmEditor::contextMenu() const
{
    return m_host.documentCommands().contextMenu();
}

void TfrmEditor::setCommandEnabled(const QString& name, bool enabled)
{
    m_host.documentCommands().setEnabled(*this, name, enabled);
}

void TfrmEditor::setCommandChecked(const QString& name, bool checked)
{
    m_host.documentCommands().setChecked(*this, name, checked);
}

EditorView* TfrmEditor::activeView() const
{
    // m_view2 is a QPointer and turns null when the split deletes the view, so this falls back to
    // the primary view even if ActiveViewName still names the second.
    if (m_view2 && ActiveViewName == QLatin1String("synEditor2"))
        return m_view2;
    return m_view;
}

void TfrmEditor::setSecondView(EditorView* view)
{
    m_view2 = view;
    if (!view) {
        // The name may still be that of the removed view, because clicks, keys and edits there
        // store it.
        ActiveViewName = QStringLiteral("synEditor");
        return;
    }
    // activeView compares against this name, and the handlers connected below copy it into
    // ActiveViewName, so it has to be set before they can run.
    view->setObjectName("synEditor2");
    connect(view, &EditorView::caretMoved, this, [this, view] { m_host.UpdateCaretStatus(view); });
    connect(view, &EditorView::textEdited, this, [this, view] { onViewChanged(view); });
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool TfrmEditor::isUntitled() const
{
    // The anchor keeps a full path such as "/tmp/Untitled1" from counting as a document never
    // saved.
    static const QRegularExpression untitled(QStringLiteral("^Untitled"));
    return untitled.match(DocumentName).hasMatch();
}

bool TfrmEditor::isModified() const
{
    return m_view->modifiedFlag();
}

bool TfrmEditor::isReadOnly() const
{
    return m_view->isReadOnly();
}

void TfrmEditor::setReadOnly(bool readOnly)
{
    m_view->setReadOnly(readOnly);
    if (m_view2)
        m_view2->setReadOnly(readOnly);
}

bool TfrmEditor::loadDocument(const QString& path)
{
    QString reason;
    const FileAccess access = probeFileForReading(path, &reason);
    // Up to 64 KiB is read ahead, and only for an empty view, so that the host can choose a
    // highlighter before the text arrives.
    if (access == FileAccess::Readable && m_view->length() == 0) {
        QFile head;
        if (openRegularFile(head, path, nullptr, nullptr) == FileAccess::Readable)
            m_host.chooseHighlighterForFile(this, path, head.read(64 * 1024));
    }
    // A missing file is neither refused nor readable, so it skips loadFile and carries on to give
    // the window its name. DocumentName is assigned only after this test, so a failed load keeps
    // the old one.
    if (access == FileAccess::Refused || (access == FileAccess::Readable && !m_view->loadFile(path, &reason))) {
        ShowMessageBox(readErrorText(path, reason), MessageKind::Error);
        return false;
    }
    DocumentName = path;
    m_host.setLastPath(folderOf(path));
    const AppSettings& app = m_host.appSettings();
    const bool readOnly = access == FileAccess::Readable && hasReadOnlyAttribute(path);
    setReadOnly(readOnly);
    if (readOnly) {
        m_host.setStatusText(StatusPanel::Mode, tr("Read only"));
        m_host.setReadOnlyCommand(true);
    }
    m_host.ShowFileSize(path);
    SetWordWrap(app.WordWrap);
    m_host.chooseHighlighterByExtension(this);
    // Has to come before UpdateCaption, which reads the flag and would otherwise put a "*" on a
    // freshly loaded document.
    m_view->setModifiedFlag(false);
    m_view->setFocus();
    m_host.UpdateCaretStatus(m_view);
    m_view->applyEditorSettings(m_host.editorSettings(), m_host.fontSettings());
    m_host.editorLookChanged(m_view);
    m_view->setWordWrapOn(app.WordWrap);
    m_view->setActiveLineColor(app.HighlightActiveLine ? colorFromStored(app.HighlightActiveLineColor) : QColor());
    UpdateCaption();
    return true;
}

// The flag is set before UpdateCaption reads it. The "*" this puts in the title is also what stops
// onViewChanged from coming back here on the next edit.
void TfrmEditor::MarkModified()
{
    m_view->setModifiedFlag(true);
    setCommandEnabled("FileSaveCmd", true);
    setCommandEnabled("actReload", true);
    m_host.documentSaveStateChanged(true);
    UpdateCaption();
}

void TfrmEditor::UpdateCaption()
{
    const QString marker = isModified() ? QStringLiteral("*") : QString();
    // The title is read back elsewhere: onViewChanged looks for the "*", and SaveAs strips it to
    // propose a file name.
    setWindowTitle(DocumentName + marker);
    m_host.SetTabMarker(this, marker);
}

void TfrmEditor::UpdateSaveCommand()
{
    const bool modified = isModified();
    setCommandEnabled("FileSaveCmd", modified);
    m_host.documentSaveStateChanged(modified);
}

void TfrmEditor::ClearModifiedWhenUndone()
{
    const bool undone = !m_view->hasUndo() && !(m_view2 && m_view2->hasUndo());
    // An empty undo history means the original text only while nothing was saved. After typing,
    // saving and undoing everything, the history is empty too, but the text differs from the file,
    // so the flag has to stay. Save may also have emptied the history itself.
    if (undone && !SavedOnce) {
        m_view->setModifiedFlag(false);
        UpdateSaveCommand();
    }
    UpdateCaption();
}

bool TfrmEditor::writeTo(const QString& path)
{
    QString error;
    if (!clearReadOnlyAttribute(path)) {
        ShowMessageBox("Error : " + writeErrorText(path, tr("It cannot be made writable.")), MessageKind::Error);
        return false;
    }
    // Comes before saveFile so that the file gets the text as trimmed. The callers clear the
    // modified flag only when this method returns true, so a failed write leaves the document
    // marked as modified.
    m_view->trimEditedLines();
    if (!m_view->saveFile(path, &error)) {
        ShowMessageBox("Error : " + error, MessageKind::Error);
        return false;
    }
    return true;
}

bool TfrmEditor::Save()
{
    if (isUntitled())
        return SaveAs();
    // Tested before writeTo, which would clear the file's read-only attribute and overwrite it.
    // SaveAs has no such test, so a read-only document can still be saved under another name.
    if (isReadOnly()) {
        ShowMessageBox(DocumentName + "\r\r" + "This file was changed and posteriorly set as read only!" + "\r\r"
                           + "Please, save this file with a different name, or," + "\r" + "change its to not read only.",
                       MessageKind::Warning, QMessageBox::Ok);
        return false;
    }
    if (!writeTo(DocumentName))
        return false;
    m_view->setModifiedFlag(false);
    UpdateCaption();
    setCommandEnabled("FileSaveCmd", false);
    m_host.documentSaveStateChanged(false);
    if (m_host.highlighterMark(this) == -1)
        m_host.chooseHighlighterByExtension(this);
    m_host.setLastPath(folderOf(DocumentName));
    if (!m_host.appSettings().UndoAfterSave)
        m_view->clearUndoHistory();
    SavedOnce = true;
    return true;
}

bool TfrmEditor::SaveAs()
{
    const AppSettings& app = m_host.appSettings();
    QString proposed = windowTitle().remove('*');
    if (app.RemoveExtentions) {
        // Only the file name loses its extension; dots in folder names stay.
        const qsizetype slash = proposed.lastIndexOf('/');
        // Cuts at the first dot after the last slash: "/a.b/plot.test.R" proposes "/a.b/plot".
        // Without a slash lastIndexOf returns -1, and the search starts at 0.
        const qsizetype dot = proposed.indexOf('.', slash + 1);
        if (dot >= 0)
            proposed.truncate(dot);
    }
    const QString name = m_host.runSaveDialog(app.LastPath, proposed);
    // An empty name counts as not saved. When CloseQuery started the save, the false result keeps
    // the window open.
    if (name.isEmpty())
        return false;
    if (QFileInfo::exists(name)) {
        if (ShowMessageBox(name + "\r\r" + "Ok to overwrite this file?", MessageKind::Confirmation,
                           QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
            return false;
    }
    if (!writeTo(name))
        return false;
    m_host.AddRecentFile(name);
    // Assigned only once the write has succeeded, and before UpdateCaption builds the title from
    // it. With a full path here isUntitled no longer matches, so the next Save writes straight to
    // this file.
    DocumentName = name;
    m_host.renameTab(this, name);
    m_view->setModifiedFlag(false);
    m_host.setLastPath(folderOf(name));
    m_host.chooseHighlighterByExtension(this);
    setCommandEnabled("FileSaveCmd", false);
    m_host.documentSaveStateChanged(false);
    UpdateCaption();
    if (!app.UndoAfterSave)
        m_view->clearUndoHistory();
    SavedOnce = true;
    m_host.ShowFileSize(name);
    return true;
}

void TfrmEditor::Reload()
{
    if (isModified()) {
        const auto answer = ShowMessageBox(DocumentName + "\r\r" + "If you reload this file, you will loose all changes."
                                               + "\r" + "Do you want to reload the file?",
                                           MessageKind::Confirmation,
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // No and Cancel have the same effect: the edited text stays.
        if (answer != QMessageBox::Yes)
            return;
    }
    // Taken before loadFile replaces the text, and restored at the end so that the user stays near
    // the same place.
    const int line = m_view->caretLine();
    const int column = m_view->caretColumn();
    QString reason;
    const FileAccess access = probeFileForReading(DocumentName, &reason);
    // Unlike in loadDocument, where a missing path opens an empty document under that name, a
    // missing file is an error here.
    if (access == FileAccess::Missing)
        reason = tr("No such file.");
    // loadFile runs only after a good probe. On failure the method leaves before the modified flag
    // is cleared, so unsaved changes still count as unsaved.
    if (access != FileAccess::Readable || !m_view->loadFile(DocumentName, &reason)) {
        ShowMessageBox(readErrorText(DocumentName, reason), MessageKind::Error);
        return;
    }
    m_view->setModifiedFlag(false);
    UpdateSaveCommand();
    UpdateCaption();
    m_view->goToLineColumn(line, column);
    m_host.UpdateCaretStatus(m_view); // the line count changed with the text
}

void TfrmEditor::ToggleLineNumbers()
{
    m_view->setShowLineNumbers(!m_view->showLineNumbers());
    // The second view copies the primary one's new state instead of toggling its own, so the two
    // cannot end up opposite.
    if (m_view2)
        m_view2->setShowLineNumbers(m_view->showLineNumbers());
}

void TfrmEditor::SetShowSpecialChars(bool on)
{
    m_view->setShowSpecialChars(on);
    if (m_view2)
        m_view2->setShowSpecialChars(on);
}

void TfrmEditor::SetWordWrap(bool on)
{
    m_view->setWordWrapOn(on);
    if (m_view2)
        m_view2->setWordWrapOn(on);
}

// The commands and status panels are shared between documents, so what they show is set again here
// from this window's state. Both read-only values are written for that reason: a "Read only" left
// by the previous document would otherwise remain.
void TfrmEditor::activated()
{
    m_host.documentCommands().follow(this);
    m_host.UpdateCaretStatus(m_view);
    m_host.applyRememberedHighlighter(this);
    const bool readOnly = isReadOnly();
    m_host.setStatusText(StatusPanel::Mode, readOnly ? tr("Read only") : tr("Normal mode"));
    m_host.setReadOnlyCommand(readOnly);
    UpdateSaveCommand();
    m_host.ShowFileSize(DocumentName);
    updateSplitCommands();
    keepCtrlWForTheDocument();
}

void TfrmEditor::onViewChanged(EditorView* view)
{
    m_host.UpdateCaretStatus(view);
    setCommandEnabled("actRedo", m_view->isRedoAvailable());
    // Both views of a split show one document and both report its changes; the one being
    // typed in has the focus.
    if (m_view2 && view->hasFocus())
        ActiveViewName = view->objectName();
    // The view's own change sets the modified flag; the caption and Save follow at once.
    if (isModified() && !windowTitle().endsWith('*'))
        MarkModified();
}

void TfrmEditor::onViewClicked(EditorView* view)
{
    ActiveViewName = view->objectName();
}

bool TfrmEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The watched object is either a view or its viewport, whose parent is the view.
    auto* view = qobject_cast<EditorView*>(watched);
    if (!view && watched->parent())
        view = qobject_cast<EditorView*>(watched->parent());
    if (view) {
        const bool keyEvent = watched == view;
        if (keyEvent && event->type() == QEvent::KeyPress) {
            // Records the view before the key is handled, so a command that the key starts and
            // that asks activeView gets the view being typed in.
            onViewClicked(view);
            if (handleKeyPress(view, static_cast<QKeyEvent*>(event)))
                return true;
        } else if (keyEvent && event->type() == QEvent::KeyRelease) {
            if (handleKeyRelease(view, static_cast<QKeyEvent*>(event)))
                return true;
            // Undoing back to the start with the keyboard clears the "*" once the key is released.
            // A release that handleKeyRelease consumes returns first and skips this check.
            ClearModifiedWhenUndone();
        } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
            onViewClicked(view);
            // Focus that arrives without a click changes the active view but does not emit
            // viewClicked.
            if (event->type() == QEvent::MouseButtonPress)
                emit viewClicked(view);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmEditor::CloseQuery()
{
    if (!isModified())
        return true;
    // For a named document Save only shows its read-only warning and writes nothing. The result is
    // not used: the window stays open either way.
    if (isReadOnly()) {
        Save();
        return false;
    }
    const auto answer = ShowMessageBox(DocumentName + "\r\r" + "Save changes?", MessageKind::Confirmation,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return Save(); // a save that fails or is cancelled keeps the window, so no change is lost
    // Only No discards the changes; Cancel leaves the window open.
    return answer == QMessageBox::No;
}

void TfrmEditor::closeEvent(QCloseEvent* event)
{
    // A grant, whether from grantClose or from an earlier pass through here, skips the question.
    if (!m_closeGranted && !CloseQuery()) {
        event->ignore();
        return;
    }
    m_closeGranted = true;
    // Close events can come more than once, so m_closing makes the teardown and the closed signal
    // run a single time. The conversation is ended and the host told while the window still
    // exists.
    if (!m_closing) {
        m_closing = true;
        m_synRPCP->closeConversation();
        m_host.documentClosing(this);
        emit closed(this);
    }
    event->accept();
}

} // namespace kest
