// TfrmKestMain: documents, their tabs, the ways files are opened, and the highlighter choice.
#include "app/DocumentTabBar.h"
#include "app/FileController.h"
#include "app/OptionsController.h"
#include "app/ProjectController.h"
#include "app/ToolsController.h"
#include "app/ViewController.h"
#include "app/WindowController.h"
#include "app/StartupFiles.h"
#include "app/ufrmMain.h"
#include "base/AtomicFile.h"
#include "base/Folders.h"
#include "base/Icons.h"
#include "base/MenuLook.h"
#include "base/MessageBox.h"
#include "base/StatusPanels.h"
#include "base/WinColor.h"
#include "commands/CommandRegistry.h"
#include "editor/DocumentCommands.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "info/InfoController.h"
#include "rlang/SynFileTypes.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyle>

namespace kest {
namespace {

// Same document: the same path, or another spelling of the same file on disk (other letter
// case on a case-insensitive volume, a link, "." or ".."). Paths that differ only in letter
// case name different files on most volumes here, so letter case alone never matches.
bool samePath(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QFileInfo fa(a), fb(b);
    // canonicalFilePath() is empty for a missing file, so without the exists() checks two
    // different missing files would count as the same one.
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

QString fileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Accepts Untitled3 but not Untitled3* or <Untitled3>, so a caller strips the marks it wants to
// overlook.
bool isUntitledCaption(const QString& caption)
{
    static const QRegularExpression untitled(QStringLiteral("^Untitled\\d+$"));
    return untitled.match(caption).hasMatch();
}

} // namespace

// Lists the documents in the order their windows were created, which moving tabs does not change.
// The indexes from ActiveDocumentIndex and FindDocumentIndex count in this list and are not tab
// numbers.
QList<TfrmEditor*> TfrmKestMain::documents() const
{
    QList<TfrmEditor*> docs;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* doc = qobject_cast<TfrmEditor*>(w->widget()))
            docs << doc;
    return docs;
}

TfrmEditor* TfrmKestMain::activeDocument() const
{
    if (QMdiSubWindow* w = m_mdi->activeSubWindow())
        return qobject_cast<TfrmEditor*>(w->widget());
    // Without an active window (the frame lost the focus) the current tab's document counts.
    const int tab = m_tabs->currentIndex();
    return tab >= 0 ? m_tabs->document(tab) : nullptr;
}

int TfrmKestMain::ActiveDocumentIndex() const
{
    return documents().indexOf(activeDocument());
}

int TfrmKestMain::FindDocumentIndex(const QString& path) const
{
    const QList<TfrmEditor*> docs = documents();
    for (int i = int(docs.size()) - 1; i >= 0; --i)
        if (samePath(docs[i]->DocumentName, path))
            return i;
    return -1;
}

QMdiSubWindow* TfrmKestMain::subWindowOf(TfrmEditor* document) const
{
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (w->widget() == document)
            return w;
    return nullptr;
}

int TfrmKestMain::tabOf(const TfrmEditor* document) const
{
    return m_tabs->tabOfDocument(document);
}

// Reads and clears the flag in one go, so that one request from lastDocumentClosed maximises a
// single window.
bool TfrmKestMain::takeMaximizeNextWindow()
{
    const bool maximize = m_maximizeNextWindow;
    m_maximizeNextWindow = false;
    return maximize;
}

TfrmEditor* TfrmKestMain::createDocumentWindow()
{
    auto* doc = new TfrmEditor(*this);
    QMdiSubWindow* window = m_mdi->addSubWindow(doc);
    // Closing the window deletes it together with the document inside, so pointers to a document
    // must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    shareWindowIcons(window);
    window->resize(m_mdi->viewport()->size() * 0.8);
    const bool maximize = takeMaximizeNextWindow();
    // The tab exists before the window shows, so its activation finds it.
    const QString name = doc->DocumentName;
    const int tab = m_tabs->addDocumentTab(doc, name, name);
    // -1 means that no highlighter was picked by hand; applyRememberedHighlighter then goes by the
    // file type.
    m_tabs->setHighlighterMark(tab, -1);
    if (maximize)
        window->showMaximized();
    else
        window->show();
    documentCreated(doc);
    return doc;
}

void TfrmKestMain::shareWindowIcons(QMdiSubWindow* window)
{
    if (m_documentIcon.isNull()) {
        m_documentIcon = themedIcon("text-x-generic");
        // Without one the window would load the style's icon for itself, each its own copy.
        if (m_documentIcon.isNull())
            m_documentIcon = window->style()->standardIcon(QStyle::SP_TitleBarMenuButton, nullptr, window);
    }
    window->setWindowIcon(m_documentIcon);
    if (!window->systemMenu())
        return;
    // The first window's icons enter the table under their item texts, and each later window's
    // item with the same text takes the stored icon in place of its own.
    for (QAction* item : window->systemMenu()->actions()) {
        if (item->icon().isNull())
            continue;
        const auto shared = m_systemMenuIcons.constFind(item->text());
        if (shared == m_systemMenuIcons.cend())
            m_systemMenuIcons.insert(item->text(), item->icon());
        else
            item->setIcon(*shared);
    }
}

void TfrmKestMain::newDocument()
{
    ++m_untitledCounter;
    TfrmEditor* doc = createDocumentWindow();
    EditorView* view = doc->synEditor();
    view->setShowLineNumbers(m_view->lineNumbersChecked());
    view->setShowSpecialChars(m_view->specialCharsChecked());
    doc->setReadOnly(false);
    view->setActiveLineColor(m_settings.app.HighlightActiveLine ? colorFromStored(m_settings.app.HighlightActiveLineColor) : QColor());
    doc->SetWordWrap(m_view->wordWrapChecked());
    setReadOnlyCommand(false);
    const int tab = tabOf(doc);
    m_tabs->setCurrentIndex(tab);
    m_tabs->setHighlighterMark(tab, -1);
    doc->setCommandEnabled("FileSaveCmd", true);
    m_file->documentCreated(true);
    chooseHighlighterByExtension(doc);
    doc->activated();
    doc->synEditor()->setFocus();
}

// Opens a path in one of three ways: it activates the window that already has the file, reuses an
// untouched untitled document, or makes a new window. A file that is already open is not read
// again.
void TfrmKestMain::OpenFileAtLine(const QString& givenPath, int line)
{
    // The path becomes absolute and loses its . and .. parts as text; with /work as the current
    // folder, a/../b.R becomes /work/b.R. Links stay unresolved here and are left to samePath.
    const QString path = givenPath.isEmpty() ? givenPath : QDir::cleanPath(QFileInfo(givenPath).absoluteFilePath());
    emit activeDocumentChanged(activeDocument()); // the R commands re-check their console
    const int index = FindDocumentIndex(path);
    if (index >= 0) {
        TfrmEditor* doc = documents()[index];
        AddRecentFile(path);
        if (QMdiSubWindow* w = subWindowOf(doc))
            m_mdi->setActiveSubWindow(w);
        const int tab = tabOf(doc);
        if (tab >= 0) {
            m_tabs->setCurrentIndex(tab);
            m_tabs->setToolTip(m_tabs->storedPath(tab));
            m_tabs->setHighlighterMark(tab, -1);
        }
    } else {
        bool newWindow = true;
        TfrmEditor* active = activeDocument();
        const int tab = active ? tabOf(active) : -1;
        // The active window is reused when its name is no file on disk and its caption, freed of
        // the read-only brackets, is Untitled with a number. An unsaved change still forces a new
        // window, so typed text is not overwritten.
        if (tab >= 0 && !QFileInfo(active->DocumentName).isFile()
            && isUntitledCaption(m_tabs->tabText(tab).remove('<').remove('>'))) {
            newWindow = active->isModified();
        }
        LoadIntoWindow(path, newWindow);
    }
    if (TfrmEditor* doc = activeDocument()) {
        if (line > 0) {
            doc->synEditor()->goToLineColumn(line, 1);
            UpdateCaretStatus(doc->synEditor());
        }
        doc->UpdateSaveCommand();
    }
}

// Works in an order that leaves little to undo: probe the file, then pick the window, then read,
// and only after a successful read rename the tab and add the path to the recent files.
bool TfrmKestMain::LoadIntoWindow(const QString& path, bool newWindow)
{
    // A file that cannot be read opens nothing: the error names it before any window is made.
    QString reason;
    if (probeFileForReading(path, &reason) == FileAccess::Refused) {
        ShowMessageBox(readErrorText(path, reason), MessageKind::Error);
        return false;
    }
    TfrmEditor* doc = newWindow ? createDocumentWindow() : activeDocument();
    if (!doc)
        return false;
    const int tab = tabOf(doc);
    m_tabs->setCurrentIndex(tab);
    setReadOnlyCommand(false);
    if (!doc->loadDocument(path)) {
        // The read failed on the way: a new window goes again, a reused one stays as it was.
        if (newWindow)
            discardDocumentWindow(doc);
        else
            doc->activated();
        return false;
    }
    const QString stored = RecentList::menuForm(path);
    m_tabs->setStoredPath(tab, stored);
    m_tabs->setToolTip(stored);
    setTabCaption(tab, doc->isModified() ? "*" : "");
    m_tabs->setHighlighterMark(tab, -1);
    AddRecentFile(path);
    doc->activated();
    m_project->activeDocumentChanged(doc); // the tree marks the file now loaded
    return true;
}

void TfrmKestMain::discardDocumentWindow(TfrmEditor* document)
{
    // lastDocumentClosed must see this flag, or a failed load in the only window could minimise
    // the program. close() delivers its close event before it returns, so the flag still holds
    // then and goes back to its old value afterwards.
    const QScopedValueRollback noMinimize(m_discardingWindow, true);
    document->grantClose();
    if (QMdiSubWindow* window = subWindowOf(document))
        window->close();
}

void TfrmKestMain::OpenInstallFile(const QString& relativePath)
{
    QString relative = relativePath;
    relative.replace('\\', '/');
    // The folder and the relative part are joined without a separator, so leading slashes go and
    // installFolder() has to end in one: \doc\a.txt turns into doc/a.txt first.
    while (relative.startsWith('/'))
        relative.remove(0, 1);
    const QString path = installFolder() + relative;
    if (QFileInfo(path).isFile())
        OpenFileAtLine(path, 0);
    else
        ShowMessageBox(path + "\r\r" + "The file was not found." + "\r" + "Please, reinstall the program!",
                       MessageKind::Warning);
}

void TfrmKestMain::openStartupEntry(const QString& entry)
{
    bringToFront();
    const StartupEntry e = splitStartupEntry(entry);
    if (!e.path.isEmpty())
        OpenFileAtLine(e.path, e.line);
}

// Rebuilds the whole caption from the stored path, the marker and the read-only state: a modified,
// read-only a.R reads <a.R*>. A negative tab, as for a document without one, is ignored.
void TfrmKestMain::setTabCaption(int tab, const QString& marker)
{
    if (tab < 0 || tab >= m_tabs->count())
        return;
    QString caption = fileNamePart(m_tabs->storedPath(tab)) + marker;
    TfrmEditor* doc = m_tabs->document(tab);
    if (doc && doc->isReadOnly())
        caption = '<' + caption + '>';
    // Every change of the text calls this; setting a tab's text, even the same one, lays out the
    // whole tab bar again.
    if (m_tabs->tabText(tab) != caption)
        m_tabs->setTabText(tab, caption);
}

void TfrmKestMain::SetTabMarker(TfrmEditor* document, const QString& marker)
{
    setTabCaption(tabOf(document), marker);
}

void TfrmKestMain::renameTab(TfrmEditor* document, const QString& path)
{
    const int tab = tabOf(document);
    if (tab < 0)
        return;
    m_tabs->setStoredPath(tab, RecentList::menuForm(path));
    m_tabs->setToolTip(RecentList::menuForm(path));
    setTabCaption(tab, document->isModified() ? "*" : "");
    // The project controller follows the active document, so renaming one in the background does
    // not concern it.
    if (document == activeDocument())
        m_project->activeDocumentChanged(document);
}

void TfrmKestMain::RemoveDocumentTab(TfrmEditor* document)
{
    const int tab = tabOf(document);
    if (tab >= 0)
        m_tabs->removeTab(tab);
    m_tabs->update();
}

int TfrmKestMain::highlighterMark(const TfrmEditor* document) const
{
    return m_tabs->highlighterMark(tabOf(document));
}

void TfrmKestMain::stepTab(int direction)
{
    const int count = m_tabs->count();
    if (count == 0)
        return;
    // In C++ the remainder of a negative number is negative or zero, so the count is added before
    // the second %: from tab 0 of 4, a step of -1 gives -1, then 3, which is the last tab.
    const int next = ((m_tabs->currentIndex() + direction) % count + count) % count;
    m_tabs->setCurrentIndex(next);
    // Called directly so that the window is brought up even if the step ends on the tab that is
    // already current, as it does with a single tab.
    onTabChanged(next);
}

// Carries a tab change over to the windows, while onSubWindowActivated carries an activation back
// to the tabs. Each side first checks whether the other already agrees, which keeps the two from
// calling each other endlessly.
void TfrmKestMain::onTabChanged(int index)
{
    if (index < 0)
        return;
    setStatusText(StatusPanel::TipSource, QString());
    setStatusText(StatusPanel::TipDetail, QString());
    TfrmEditor* doc = m_tabs->document(index);
    QMdiSubWindow* window = doc ? subWindowOf(doc) : nullptr;
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    if (m_mdi->activeSubWindow() != window)
        m_mdi->setActiveSubWindow(window);
    m_tabs->setToolTip(m_tabs->storedPath(index));
}

void TfrmKestMain::onTabMoved(int, int)
{
    // Only the tab order changes; the windows keep their stacking.
}

void TfrmKestMain::onSubWindowActivated(QMdiSubWindow* window)
{
    auto* doc = window ? qobject_cast<TfrmEditor*>(window->widget()) : nullptr;
    if (!doc) {
        // The frame itself was deactivated: keep showing the current document's menus.
        if (!m_mdi->subWindowList().isEmpty())
            return;
        mergeMenus(nullptr);
        emit activeDocumentChanged(nullptr);
        return;
    }
    const int tab = tabOf(doc);
    if (tab >= 0 && m_tabs->currentIndex() != tab) {
        // The tab bar stays silent while it follows the window, so no tab change is sent back to
        // the windows. The tip panels, which onTabChanged would clear, are therefore cleared here
        // by hand.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(tab);
        setStatusText(StatusPanel::TipSource, QString());
        setStatusText(StatusPanel::TipDetail, QString());
    }
    if (tab >= 0)
        m_tabs->setToolTip(m_tabs->storedPath(tab));
    doc->activated();
    mergeMenus(doc);
    m_lastActive = doc;
    emit activeDocumentChanged(doc);
}

// clear() only takes the menus off the bar and does not delete them, so the same menu objects go
// back on each time. Without a document the frame's own File and Search menus stand in for the
// document ones, and Edit and Format are left out. m_rMenu must already exist, so createMenus
// comes first.
void TfrmKestMain::mergeMenus(TfrmEditor* doc)
{
    QMenuBar* bar = menuBar();
    bar->clear();
    if (doc) {
        bar->addMenu(m_documentCommands->fileMenu());
        bar->addMenu(m_documentCommands->editMenu());
        bar->addMenu(m_documentCommands->formatMenu());
    } else {
        bar->addMenu(m_file->fileMenu());
    }
    bar->addMenu(m_project->projectsMenu());
    bar->addMenu(doc ? m_documentCommands->searchMenu() : m_tools->searchMenu());
    for (QMenu* menu : {m_options->optionsMenu(), m_tools->toolsMenu(), m_rMenu, m_view->viewMenu(),
                        m_window->windowMenu(), m_info->webMenu(), m_info->helpMenu()})
        bar->addMenu(menu);
}

void TfrmKestMain::enableDocumentCommands(bool on)
{
    m_commands->setDocumentsOpen(on);
    if (!on)
        m_options->clearReadOnlyCheck();
}

void TfrmKestMain::documentCreated(TfrmEditor* document)
{
    enableDocumentCommands(true);
    if (QMdiSubWindow* window = subWindowOf(document))
        applyMenuLookOnShow(window->systemMenu(), [this] { return m_settings.app.Appearance; });
    if (!document->isReadOnly())
        document->setCommandEnabled("FileSaveCmd", true);
    m_file->documentCreated(!document->isReadOnly());
    setStatusText(StatusPanel::TipSource, QString());
    setStatusText(StatusPanel::TipDetail, QString());
}

void TfrmKestMain::documentClosing(TfrmEditor* document)
{
    // The shared commands let go of the document before it disappears; otherwise they would keep a
    // pointer to a deleted one.
    if (m_documentCommands->target() == document)
        m_documentCommands->follow(nullptr);
    RemoveDocumentTab(document);
    // The tabs are counted because the closing window itself can still be in the MDI area.
    if (m_tabs->count() == 0)
        lastDocumentClosed();
}

void TfrmKestMain::lastDocumentClosed()
{
    for (int panel : {StatusPanel::Caret, StatusPanel::Mode, StatusPanel::FileSize})
        setStatusText(panel, QString());
    if (m_options->openMaxedChecked())
        m_maximizeNextWindow = true;
    enableDocumentCommands(false);
    mergeMenus(nullptr);
    // closeAll minimises by itself once it knows that no document is left, and a window discarded
    // after a failed read is no reason to minimise.
    if (m_settings.app.MinimizeAfterLastFile && !m_closingAll && !m_discardingWindow)
        showMinimized();
    emit activeDocumentChanged(nullptr);
}

void TfrmKestMain::documentSaveStateChanged(bool modified)
{
    m_file->documentSaveStateChanged(modified);
}

bool TfrmKestMain::readOnlyCommandChecked() const
{
    return m_options->readOnlyChecked();
}

void TfrmKestMain::setReadOnlyCommand(bool checked)
{
    m_options->setReadOnlyChecked(checked);
}

void TfrmKestMain::toggleReadOnly()
{
    TfrmEditor* doc = activeDocument();
    if (!doc)
        return;
    const bool readOnly = !doc->isReadOnly();
    doc->setReadOnly(readOnly);
    setStatusText(StatusPanel::Mode, readOnly ? tr("Read only") : tr("Normal mode"));
    // Going back to writable marks the document as modified, and this comes before the caption is
    // rebuilt, which takes its * from that state.
    if (!readOnly)
        doc->MarkModified();
    setReadOnlyCommand(readOnly);
    setTabCaption(tabOf(doc), doc->isModified() ? "*" : "");
    doc->UpdateSaveCommand();
}

bool TfrmKestMain::pasteIntoFilterBox()
{
    if (!m_filterBox || !m_filterBox->hasFocus())
        return false;
    m_filterBox->paste();
    return true;
}

void TfrmKestMain::UpdateCaretStatus(EditorView* view)
{
    if (!view)
        return;
    setStatusText(StatusPanel::Caret, QStringLiteral("Lin %1/%2: Col %3 ")
                         .arg(view->caretLine())
                         .arg(view->lineCountForStatus())
                         .arg(view->caretColumn()));
}

// Rounds to whole kilobytes, so 500 bytes show as 0 KB and 1536 bytes as 2 KB; a path that is no
// file empties the panel.
void TfrmKestMain::ShowFileSize(const QString& path)
{
    const QFileInfo info(path);
    QString text;
    if (info.isFile())
        text = "File size : " + QLocale().toString(qRound64(double(info.size()) / 1024.0)) + " KB";
    setStatusText(StatusPanel::FileSize, text);
    const QFontMetrics metrics(m_panels[StatusPanel::FileSize]->font());
    // The panel grows with its text: "File size : 12 KB" has 17 characters, which at an average
    // width of 6 makes 17 * 6 + 80 = 182 pixels. An empty text brings back 120.
    m_panels[StatusPanel::FileSize]->setMinimumWidth(text.isEmpty() ? 120 : metrics.averageCharWidth() * int(text.size()) + 80);
}

void TfrmKestMain::AddRecentFile(const QString& path)
{
    m_file->AddRecentFile(path);
}

// Returns the chosen path, or an empty string after Cancel. While it runs, DefaultSaveExtension
// carries the extension of the chosen file type from the dialog or the hook to the end of the
// method.
QString TfrmKestMain::runSaveDialog(const QString& folder, const QString& proposedName)
{
    QString name;
    if (m_saveDialogHook) {
        const auto [path, filterIndex] = m_saveDialogHook(folder, proposedName);
        // Filter indexes count from 1, so 0 from the hook means no choice; the dialog branch adds
        // 1 to its list position to match.
        if (filterIndex > 0 && !path.isEmpty())
            DefaultSaveExtension = m_fileTypes->DefaultSaveExtension(filterIndex, fileNamePart(path));
        name = path;
    } else {
        // Qt's own dialog reports every change of the file type, which the extension rule needs.
        QFileDialog dialog(this, tr("Save as"), folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList filters = m_fileTypes->nameFilters();
        dialog.setNameFilters(filters);
        if (!proposedName.isEmpty())
            dialog.selectFile(proposedName);
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog, &filters](const QString& filter) {
            auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
            const QString typed = edit ? edit->text() : QString();
            DefaultSaveExtension = m_fileTypes->DefaultSaveExtension(int(filters.indexOf(filter)) + 1, typed);
        });
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            name = dialog.selectedFiles().constFirst();
    }
    // The extension is added to the full name and does not replace an existing one: with .r
    // wanted, plot becomes plot.r and plot.txt becomes plot.txt.r. It must be in lower case to
    // match, and an empty one changes nothing.
    if (!name.isEmpty() && fileExtension(name).toLower() != DefaultSaveExtension)
        name += DefaultSaveExtension;
    DefaultSaveExtension.clear();
    return name;
}

void TfrmKestMain::saveAll()
{
    if (m_tabs->count() == 0)
        return;
    const int remembered = m_tabs->currentIndex();
    for (int tab = 0; tab < m_tabs->count(); ++tab) {
        m_tabs->setCurrentIndex(tab);
        onTabChanged(tab);
        // Lets the pending activation events run before the save while holding back keys and
        // clicks, so the user cannot switch tabs in between.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        TfrmEditor* doc = m_tabs->document(tab);
        if (doc && doc->isModified())
            doc->Save();
    }
    if (remembered >= 0 && remembered < m_tabs->count()) {
        m_tabs->setCurrentIndex(remembered);
        onTabChanged(remembered);
    }
    m_file->allSaved();
}

// Works on a copy of the list, since windows leave the MDI area as they close. subWindowOf merely
// compares pointers, so a document that has gone in the meantime is skipped. A window that refuses
// to close stays open, and then the program is not minimised.
void TfrmKestMain::closeAll()
{
    QList<TfrmEditor*> docs = documents();
    m_closingAll = true;
    for (auto it = docs.rbegin(); it != docs.rend(); ++it)
        if (QMdiSubWindow* w = subWindowOf(*it))
            w->close();
    m_closingAll = false;
    if (documents().isEmpty() && m_settings.app.MinimizeAfterLastFile)
        showMinimized();
}

// Highlighter choice.

void TfrmKestMain::chooseHighlighterByExtension(TfrmEditor* document)
{
    EditorView* view = document->synEditor();
    QString firstLines;
    // At most three lines are read, and they are joined without any separator.
    for (int line = 0; line < 3 && line < view->lines(); ++line) {
        QString text = view->text(line);
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        firstLines += text;
    }
    applyHighlighter(document, chooseByFileType(fileExtension(fileNamePart(document->DocumentName)), firstLines));
}

// Makes the same choice as chooseHighlighterByExtension, but from a given path and raw bytes, so
// it does not need the text in the editor.
void TfrmKestMain::chooseHighlighterForFile(TfrmEditor* document, const QString& path, const QByteArray& head)
{
    applyHighlighter(document, chooseByFileType(fileExtension(fileNamePart(path)), firstThreeLines(QString::fromUtf8(head))));
}

void TfrmKestMain::applyRememberedHighlighter(TfrmEditor* document)
{
    const int mark = highlighterMark(document);
    // Only an index into the highlighter set counts as a remembered choice; -1 falls through to
    // the choice by file type.
    if (mark >= 0 && mark < SynSetCount)
        applyHighlighter(document, QString::fromLatin1(synSetEntry(mark).listName));
    else
        chooseHighlighterByExtension(document);
}

void TfrmKestMain::markSyntaxSetItem(const QString& listName)
{
    for (QAction* item : m_syntaxSetMenu->actions()) {
        const bool match = item->text().remove('&') == listName;
        item->setChecked(match);
        QFont font = item->font();
        font.setBold(match);
        item->setFont(font);
    }
}

void TfrmKestMain::selectSyntaxBoxItem(const QString& listName)
{
    const int index = m_cbSyntax->findText(listName);
    if (index >= 0)
        m_cbSyntax->setCurrentIndex(index);
}

void TfrmKestMain::applyListNameToControls(const QString& listName)
{
    markSyntaxSetItem(listName);
    selectSyntaxBoxItem(listName);
}

// The menu and the box follow the active document only, so a highlighter for a background document
// leaves them alone. They are updated before the name is checked: an unknown one unmarks every
// menu item but keeps the document's highlighter.
void TfrmKestMain::applyHighlighter(TfrmEditor* document, const QString& name)
{
    const QString listName = name.trimmed();
    if (document && document == activeDocument())
        applyListNameToControls(listName);
    if (!document || synSetIndexOf(listName) < 0)
        return;
    m_syn.applyByName(document->synEditor(), document->synEditor2(), listName);
}

void TfrmKestMain::editorLookChanged(EditorView* view)
{
    m_syn.setViewLook(view, SynLook{view->editorFont(), view->textColor(), view->paper().isValid() ? view->paper() : QColor(Qt::white)});
}

void TfrmKestMain::onSyntaxChosen(const QString& listName, bool fromMenu)
{
    TfrmEditor* doc = activeDocument();
    if (!doc) {
        // With no document the menu and the combo box only follow each other.
        if (fromMenu)
            selectSyntaxBoxItem(listName);
        else
            markSyntaxSetItem(listName);
        return;
    }
    applyHighlighter(doc, listName);
    const int tab = tabOf(doc);
    // The index is kept as the tab's mark, so applyRememberedHighlighter can find the choice
    // again; reopening the file through OpenFileAtLine resets it to -1.
    m_tabs->setHighlighterMark(tab, synSetIndexOf(listName));
}

} // namespace kest
