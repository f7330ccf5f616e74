// TfrmEditor: document lifecycle and the plain edit commands.
#include "editor/ufrmEditor.h"

#include "base/AtomicFile.h"
#include "base/KestSettings.h"
#include "base/MessageBox.h"
#include "base/StatusPanels.h"
#include "base/WinColor.h"
#include "commands/EditorCommands.h"
#include "editor/DocumentHost.h"
#include "editor/EditorView.h"
#include "editor/ParameterTipProposal.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kest {

QString CaptionKey(const QString& text)
{
    QString key = text;
    key.remove('*').remove('<').remove('>');
    key.replace('&', "&&");
    return key;
}

namespace {
QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    QString folder = info.absolutePath();
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}
} // namespace

TfrmEditor::TfrmEditor(DocumentHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName("frmEditor");
    setAttribute(Qt::WA_DeleteOnClose);
    m_view = new EditorView(this);
    m_view->setObjectName("synEditor");
    m_view->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    createCommands();
    createMenus();
    setupEditing();

    // Creation, in the document window's order.
    command("actRedo")->setEnabled(false);
    DocumentName = QStringLiteral("Untitled%1").arg(host.untitledCounter());
    host.UpdateCaretStatus(m_view);
    const KestSettings& s = host.settings();
    m_view->applyEditorSettings(s.editor, s.font);
    m_host.editorLookChanged(m_view);
    m_view->setKeyBindings(s.keyBindings);
    m_view->setShowLineNumbers(s.app.ShowLineNumbers);
    ActiveViewName = QStringLiteral("synEditor");
    host.buildRecentFilesMenu(m_recentMenu);
    // Set up the parameter-tip proposal and create the R conversation (unconnected until a lookup).
    m_synRPCP = new ParameterTipProposal(
        *m_view, host.settings().app, [this](int panel, const QString& text) { m_host.setStatusText(panel, text); },
        TipParameters, this);

    connect(m_view, &EditorView::caretMoved, this, [this] { m_host.UpdateCaretStatus(m_view); });
    connect(m_view, &EditorView::textEdited, this, [this] { onViewChanged(m_view); });
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_contextMenu->popup(m_view->mapToGlobal(pos)); });

    UpdateCaption();
}

TfrmEditor::~TfrmEditor() = default;

QAction* TfrmEditor::addCommand(const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_commands << action;
    return action;
}

QAction* TfrmEditor::addFrameCommand(const QString& name, const QString& caption, const QString& frameName,
                                     const QString& shortcutText)
{
    // The frame owns the shortcut; the menu only shows it.
    QAction* action = addCommand(name, shortcutText.isEmpty() ? caption : caption + '\t' + shortcutText);
    connect(action, &QAction::triggered, this, [this, frameName] {
        if (QAction* frame = m_host.frameAction(frameName))
            frame->trigger();
    });
    if (QAction* frame = m_host.frameAction(frameName)) {
        action->setIcon(frame->icon());
        action->setEnabled(frame->isEnabled());
        connect(frame, &QAction::changed, action, [action, frame] { action->setEnabled(frame->isEnabled()); });
    }
    return action;
}

void TfrmEditor::createCommands()
{
    connect(addCommand("EditUndo", tr("&Undo"), QKeySequence("Ctrl+Z")), &QAction::triggered, this, [this] {
        activeView()->runEditorCommand(EditorCommand::Undo);
        MarkModified();
    });
    connect(addCommand("actRedo", tr("Redo"), QKeySequence("Shift+Ctrl+Z")), &QAction::triggered, this, [this] {
        if (m_view->isRedoAvailable())
            m_view->runEditorCommand(EditorCommand::Redo);
    });
    connect(addCommand("EditCut", tr("Cu&t"), QKeySequence("Ctrl+X")), &QAction::triggered, this, [this] {
        activeView()->cut();
        MarkModified();
    });
    QAction* copy = addCommand("EditCopy", tr("&Copy"), QKeySequence("Ctrl+C"));
    copy->setToolTip(tr("Copy to clipboard"));
    connect(copy, &QAction::triggered, this, [this] { activeView()->copy(); });
    connect(addCommand("EditPaste", tr("&Paste"), QKeySequence("Ctrl+V")), &QAction::triggered, this, [this] {
        if (m_host.pasteIntoFilterBox())
            return;
        activeView()->paste();
        MarkModified();
    });
    connect(addCommand("actEditSelectAll", tr("Select &all"), QKeySequence("Ctrl+A")), &QAction::triggered,
            this, [this] { activeView()->selectAll(); });

    addFrameCommand("FileNewCmd", tr("&New"), "actNew", "Ctrl+N");
    addFrameCommand("FileOpenCmd", tr("&Open"), "actOpen", "Ctrl+O");
    addFrameCommand("menOpenAllMRU", tr("Open all MRU files"), "actOpenAllMRU");
    connect(addCommand("actReload", tr("Reload")), &QAction::triggered, this, &TfrmEditor::Reload);
    connect(addCommand("FileSaveCmd", tr("&Save"), QKeySequence("Ctrl+S")), &QAction::triggered, this,
            [this] { Save(); });
    addFrameCommand("menSaveAll", tr("Save all"), "actSaveAll");
    connect(addCommand("FileSaveAsCmd", tr("Save &as")), &QAction::triggered, this, [this] { SaveAs(); });
    connect(addCommand("menFileClose", tr("&Close")), &QAction::triggered, this, [this] { parentWidget() ? parentWidget()->close() : close(); });
    addFrameCommand("menCloseAll", tr("Close all"), "actCloseAll");
    addFrameCommand("FilePrintCmd", tr("&Print"), "actPrint", "Ctrl+P");
    addFrameCommand("FilePrintPreviewCmd", tr("Print preview"), "actPrintPreview");
    addFrameCommand("menExit", tr("Exit"), "actExit", "Alt+X");

    connect(addCommand("actNextWindow", tr("Next window"), QKeySequence("Ctrl+F6")), &QAction::triggered, this,
            [this] { m_host.stepTab(+1); });
    connect(addCommand("actPreviousWindow", tr("Previous window"), QKeySequence("Shift+Ctrl+F6")),
            &QAction::triggered, this, [this] { m_host.stepTab(-1); });
}

void TfrmEditor::createMenus()
{
    m_fileMenu = new QMenu(tr("&File"), this);
    m_fileMenu->setObjectName("File1");
    m_recentMenu = new QMenu(tr("Recent files"), this);
    m_recentMenu->setObjectName("menRecentFiles");
    m_fileMenu->addAction(command("FileNewCmd"));
    m_fileMenu->addAction(command("FileOpenCmd"));
    m_fileMenu->addAction(command("menOpenAllMRU"));
    m_fileMenu->addMenu(m_recentMenu);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(command("actReload"));
    m_fileMenu->addAction(command("FileSaveCmd"));
    m_fileMenu->addAction(command("menSaveAll"));
    m_fileMenu->addAction(command("FileSaveAsCmd"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(command("menFileClose"));
    m_fileMenu->addAction(command("menCloseAll"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(command("FilePrintCmd"));
    m_fileMenu->addAction(command("FilePrintPreviewCmd"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(command("menExit"));

    m_editMenu = new QMenu(tr("&Edit"), this);
    m_editMenu->setObjectName("Edit1");
    for (const char* name : {"EditUndo", "actRedo", "EditCut", "EditCopy"})
        m_editMenu->addAction(command(name));
    m_editMenu->addAction(command("EditPaste"));
    m_editMenu->addAction(command("actEditSelectAll"));

    m_formatMenu = new QMenu(tr("Form&at"), this);
    m_formatMenu->setObjectName("Format1");
    m_searchMenu = new QMenu(tr("&Search"), this);
    m_searchMenu->setObjectName("Search1");

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName("popEditor");
    m_contextMenu->addAction(command("menFileClose"));
    m_contextMenu->addSeparator();
    for (const char* name : {"actEditSelectAll", "EditCut", "EditCopy", "EditPaste", "EditUndo"})
        m_contextMenu->addAction(command(name));
    if (QAction* readOnly = m_host.frameAction("ToggleReadOnly")) {
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(readOnly);
    }
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(command("actReload"));

    // The window's own shortcuts live while its menus are merged into the main menu, and while
    // the focus is inside the window.
    for (QAction* action : std::as_const(m_commands)) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

QAction* TfrmEditor::command(const QString& name) const
{
    for (QAction* action : m_commands)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QList<QAction*> TfrmEditor::commands() const
{
    return m_commands;
}

EditorView* TfrmEditor::activeView() const
{
    if (m_view2 && ActiveViewName == QLatin1String("synEditor2"))
        return m_view2;
    return m_view;
}

void TfrmEditor::setSecondView(EditorView* view)
{
    m_view2 = view;
    if (!view) {
        ActiveViewName = QStringLiteral("synEditor");
        return;
    }
    view->setObjectName("synEditor2");
    connect(view, &EditorView::caretMoved, this, [this, view] { m_host.UpdateCaretStatus(view); });
    connect(view, &EditorView::textEdited, this, [this, view] { onViewChanged(view); });
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool TfrmEditor::isUntitled() const
{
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
    if (access == FileAccess::Refused || (access == FileAccess::Readable && !m_view->loadFile(path, &reason))) {
        ShowMessageBox(readErrorText(path, reason), MessageKind::Error);
        return false;
    }
    DocumentName = path;
    KestSettings& s = m_host.settings();
    s.app.LastPath = folderOf(path);
    const bool readOnly = access == FileAccess::Readable && hasReadOnlyAttribute(path);
    setReadOnly(readOnly);
    if (readOnly) {
        m_host.setStatusText(StatusPanel::Mode, tr("Read only"));
        m_host.setReadOnlyCommand(true);
    }
    m_host.ShowFileSize(path);
    SetWordWrap(s.app.WordWrap);
    m_host.chooseHighlighterByExtension(this);
    m_view->setModifiedFlag(false);
    m_view->setFocus();
    m_host.UpdateCaretStatus(m_view);
    m_view->applyEditorSettings(s.editor, s.font);
    m_host.editorLookChanged(m_view);
    m_view->setWordWrapOn(s.app.WordWrap);
    m_view->setActiveLineColor(s.app.HighlightActiveLine ? colorFromStored(s.app.HighlightActiveLineColor) : QColor());
    UpdateCaption();
    return true;
}

void TfrmEditor::MarkModified()
{
    m_view->setModifiedFlag(true);
    command("FileSaveCmd")->setEnabled(true);
    command("actReload")->setEnabled(true);
    m_host.documentSaveStateChanged(true);
    UpdateCaption();
}

void TfrmEditor::UpdateCaption()
{
    const QString marker = isModified() ? QStringLiteral("*") : QString();
    setWindowTitle(DocumentName + marker);
    m_host.SetTabMarker(this, marker);
}

void TfrmEditor::UpdateSaveCommand()
{
    const bool modified = isModified();
    command("FileSaveCmd")->setEnabled(modified);
    m_host.documentSaveStateChanged(modified);
}

void TfrmEditor::ClearModifiedWhenUndone()
{
    const bool undone = !m_view->hasUndo() && !(m_view2 && m_view2->hasUndo());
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
    command("FileSaveCmd")->setEnabled(false);
    m_host.documentSaveStateChanged(false);
    if (m_host.highlighterMark(this) == -1)
        m_host.chooseHighlighterByExtension(this);
    KestSettings& s = m_host.settings();
    s.app.LastPath = folderOf(DocumentName);
    if (!s.app.UndoAfterSave)
        m_view->clearUndoHistory();
    SavedOnce = true;
    return true;
}

bool TfrmEditor::SaveAs()
{
    KestSettings& s = m_host.settings();
    QString proposed = windowTitle().remove('*');
    if (s.app.RemoveExtentions) {
        // Only the file name loses its extension; dots in folder names stay.
        const qsizetype slash = proposed.lastIndexOf('/');
        const qsizetype dot = proposed.indexOf('.', slash + 1);
        if (dot >= 0)
            proposed.truncate(dot);
    }
    const QString name = m_host.runSaveDialog(s.app.LastPath, proposed);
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
    DocumentName = name;
    m_host.renameTab(this, name);
    m_view->setModifiedFlag(false);
    s.app.LastPath = folderOf(name);
    m_host.chooseHighlighterByExtension(this);
    command("FileSaveCmd")->setEnabled(false);
    m_host.documentSaveStateChanged(false);
    UpdateCaption();
    if (!s.app.UndoAfterSave)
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
        if (answer != QMessageBox::Yes)
            return;
    }
    const int line = m_view->caretLine();
    const int column = m_view->caretColumn();
    QString reason;
    const FileAccess access = probeFileForReading(DocumentName, &reason);
    if (access == FileAccess::Missing)
        reason = tr("No such file.");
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

void TfrmEditor::activated()
{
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
    command("actRedo")->setEnabled(m_view->isRedoAvailable());
    m_searchCache.reset();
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
    auto* view = qobject_cast<EditorView*>(watched);
    if (!view && watched->parent())
        view = qobject_cast<EditorView*>(watched->parent());
    if (view) {
        const bool keyEvent = watched == view;
        if (keyEvent && event->type() == QEvent::KeyPress) {
            onViewClicked(view);
            if (handleKeyPress(view, static_cast<QKeyEvent*>(event)))
                return true;
        } else if (keyEvent && event->type() == QEvent::KeyRelease) {
            if (handleKeyRelease(view, static_cast<QKeyEvent*>(event)))
                return true;
            ClearModifiedWhenUndone();
        } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
            onViewClicked(view);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmEditor::CloseQuery()
{
    if (!isModified())
        return true;
    if (isReadOnly()) {
        Save();
        return false;
    }
    const auto answer = ShowMessageBox(DocumentName + "\r\r" + "Save changes?", MessageKind::Confirmation,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return Save(); // a save that fails or is cancelled keeps the window, so no change is lost
    return answer == QMessageBox::No;
}

void TfrmEditor::closeEvent(QCloseEvent* event)
{
    if (!m_closeGranted && !CloseQuery()) {
        event->ignore();
        return;
    }
    m_closeGranted = true;
    if (!m_closing) {
        m_closing = true;
        m_synRPCP->closeConversation();
        m_host.documentClosing(this);
        emit closed(this);
    }
    event->accept();
}

} // namespace kest
