// FrameCommandHosts: what the command controllers reach of the main window.
#include "app/FrameCommandHosts.h"

#include "app/DocumentTabBar.h"
#include "app/SettingsStore.h"
#include "app/ToolPanel.h"
#include "app/ufrmMain.h"
#include "editor/DocumentCommands.h"
#include "editor/ufrmEditor.h"
#include "rbridge/RConsoleController.h"
#include "rlang/SynFileTypes.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabWidget>

namespace kest {

TfrmEditor* FrameCommandHosts::activeDocument() const { return m_frame.activeDocument(); }
QList<TfrmEditor*> FrameCommandHosts::documents() const { return m_frame.documents(); }

QWidget* FrameCommandHosts::dialogParent() { return &m_frame; }
void FrameCommandHosts::newDocument() { m_frame.newDocument(); }
// Takes the same route as openFileAtLine(), with 0 passed as the line.
void FrameCommandHosts::openFile(const QString& path) { m_frame.OpenFileAtLine(path, 0); }
void FrameCommandHosts::saveAll() { m_frame.saveAll(); }
void FrameCommandHosts::closeAll() { m_frame.closeAll(); }
// Closing goes through QWidget::close(), so the frame's close event can still refuse it.
void FrameCommandHosts::closeFrame() { m_frame.close(); }
QString FrameCommandHosts::lastFolder() const { return m_frame.m_settings.app.LastPath; }
QStringList FrameCommandHosts::fileTypeFilters() const { return m_frame.m_fileTypes->nameFilters(); }
int FrameCommandHosts::maxRecentFiles() const { return m_frame.m_settings.app.MaxFiles; }

QMdiArea* FrameCommandHosts::documentArea() const { return m_frame.m_mdi; }

void FrameCommandHosts::placeBesideRConsole() { m_frame.m_rConsole->placeSideBySide(); }

// A document is shown by making its tab current, not by activating its window directly. A negative
// tab number means it has no tab, and the call then does nothing.
void FrameCommandHosts::showDocument(TfrmEditor* document)
{
    const int tab = m_frame.m_tabs->tabOfDocument(document);
    if (tab >= 0)
        m_frame.m_tabs->setCurrentIndex(tab);
}

// Hands out the frame's live settings by reference, so what a controller writes here is what
// lastFolder() and maxRecentFiles() read next.
AppSettings& FrameCommandHosts::appSettings() { return m_frame.m_settings.app; }
void FrameCommandHosts::setStatusBarVisible(bool visible) { m_frame.statusBar()->setVisible(visible); }
void FrameCommandHosts::setTabStripVisible(bool visible) { m_frame.m_tabs->setVisible(visible); }
void FrameCommandHosts::setTabStripStyle(int style) { m_frame.m_tabs->setTabStyle(style); }
void FrameCommandHosts::setTabStripOnTop(bool top) { m_frame.setTabStripOnTop(top); }
void FrameCommandHosts::setToolPanelVisible(bool visible) { m_frame.m_toolPanel->setVisible(visible); }
void FrameCommandHosts::placeToolPanel(bool right) { m_frame.placeToolPanel(right); }

QWidget* FrameCommandHosts::frameWindow() { return &m_frame; }
KestSettings& FrameCommandHosts::settings() { return m_frame.m_settings; }
const SettingsStore& FrameCommandHosts::store() const { return m_frame.m_store; }
void FrameCommandHosts::collectSettings() { m_frame.collectSettings(); }
// Returned by value, unlike settings(): changing the result leaves the frame's live settings as
// they are.
KestSettings FrameCommandHosts::settingsToStore() const { return m_frame.settingsToStore(); }
void FrameCommandHosts::clearRecentFiles()
{
    m_frame.m_file->clearRecentFiles();
}
void FrameCommandHosts::applyMenuLook() { m_frame.applyMenuLook(); }
void FrameCommandHosts::publishSettings(SettingsChannel::Sections asked) { m_frame.publishSettings(asked); }
// Emits the frame's own signal on its behalf, so receivers connect to the frame and need not know
// this host.
void FrameCommandHosts::appOptionsChanged() { emit m_frame.appOptionsChanged(); }
TdmSyn& FrameCommandHosts::highlighters() { return m_frame.m_syn; }
// The name is the text currently in the syntax combo box, not something asked of the active
// document.
QString FrameCommandHosts::shownHighlighter() const { return m_frame.m_cbSyntax->currentText(); }
void FrameCommandHosts::toggleReadOnly() { m_frame.toggleReadOnly(); }

// The command acts on the document active at the time of the call; without one it is dropped
// silently.
void FrameCommandHosts::runDocumentCommand(const QString& name)
{
    if (TfrmEditor* doc = m_frame.activeDocument())
        m_frame.m_documentCommands->run(*doc, name);
}

QString FrameCommandHosts::frameTitle() const
{
    return m_frame.windowTitle();
}

PrintSettings& FrameCommandHosts::printSettings()
{
    return m_frame.m_settings.print;
}

// The index from FindDocumentIndex() is applied to documents(), so both must number the documents
// in the same order. A negative index gives null, which callers must expect.
TfrmEditor* FrameCommandHosts::documentOfPath(const QString& path) const
{
    const int index = m_frame.FindDocumentIndex(path);
    return index >= 0 ? m_frame.documents()[index] : nullptr;
}

// A document without a subwindow counts as closed already and gives true. Otherwise the result is
// that of close(), which is false when the window refuses, so a caller must check it before going
// on as if the document were gone.
bool FrameCommandHosts::closeDocument(TfrmEditor* document)
{
    QMdiSubWindow* window = m_frame.subWindowOf(document);
    return !window || window->close();
}

void FrameCommandHosts::repaintActiveDocument()
{
    // update() only schedules the repaint; the painting happens later, from the event loop.
    if (TfrmEditor* doc = m_frame.activeDocument())
        doc->update();
}

// The panel is switched on through the view controller rather than by showing the widget directly,
// and just when its option is off. The project page is brought forward in either case.
void FrameCommandHosts::showProjectTab()
{
    if (!m_frame.m_view->toolPanelChecked())
        m_frame.m_view->setToolPanelChecked(true);
    m_frame.m_toolPanel->pages()->setCurrentWidget(m_frame.m_toolPanel->projectPage());
}

// Filter numbers count from 1 here: 0 or a negative number means no filter was chosen and gives an
// empty extension, while 2 is passed on together with the file name.
QString FrameCommandHosts::defaultSaveExtension(int filterIndex, const QString& fileName) const
{
    return filterIndex > 0 ? m_frame.m_fileTypes->DefaultSaveExtension(filterIndex, fileName) : QString();
}

bool FrameCommandHosts::removeExtensionsOnSaveAs() const { return m_frame.m_settings.app.RemoveExtentions; }
void FrameCommandHosts::AddRecentFile(const QString& path) { m_frame.AddRecentFile(path); }
void FrameCommandHosts::refreshComputerFiles() { m_frame.m_toolPanel->refreshFileList(); }

// Kind and path describe one drag and are stored together. clearDraggedPath() empties the path
// alone, so the kind keeps its last value and an empty path is what tells that nothing is being
// dragged.
void FrameCommandHosts::setDraggedProjectNode(int kind, const QString& path)
{
    m_frame.m_dragState.DragSourceKind = kind;
    m_frame.m_dragState.DraggedPath = path;
}

void FrameCommandHosts::clearDraggedPath() { m_frame.m_dragState.DraggedPath.clear(); }
void FrameCommandHosts::searchInFiles() { m_frame.m_search->searchInFiles(); }
// The filter box is passed along because it belongs to the frame, not to the search controller.
void FrameCommandHosts::runLineFilter() { m_frame.m_search->runLineFilter(m_frame.m_filterBox); }

// Follows Qt's activation history, in which the most recently activated window comes last, so a
// caller wanting the latest document first must read from the end. Subwindows holding some other
// widget are skipped by the cast.
QList<TfrmEditor*> FrameCommandHosts::documentsByActivation() const
{
    QList<TfrmEditor*> documents;
    for (QMdiSubWindow* window : m_frame.m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder))
        if (auto* document = qobject_cast<TfrmEditor*>(window->widget()))
            documents += document;
    return documents;
}

void FrameCommandHosts::openFileAtLine(const QString& path, int line) { m_frame.OpenFileAtLine(path, line); }

void FrameCommandHosts::openInstallFile(const QString& relativePath)
{
    m_frame.OpenInstallFile(relativePath);
}

} // namespace kest
