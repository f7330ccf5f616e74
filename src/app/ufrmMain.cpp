// TfrmKestMain: construction, settings, drops, activation and the closing order.
#include "app/ufrmMain.h"

#include "app/DocumentTabBar.h"
#include "app/FileController.h"
#include "app/FrameCommandHosts.h"
#include "app/FrameRConsoleHost.h"
#include "app/ProjectController.h"
#include "app/SettingsStore.h"
#include "base/AtomicFile.h"
#include "base/Folders.h"
#include "base/KeypadShortcuts.h"
#include "base/MenuLook.h"
#include "base/MessageBox.h"
#include "base/ScreenPlace.h"
#include "base/WinColor.h"
#include "commands/CommandRegistry.h"
#include "commands/EditorCommands.h"
#include "editor/ufrmEditor.h"
#include "rbridge/RConsoleController.h"
#include "rlang/SynFileTypes.h"
#include "rlang/SynHighlighterR.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QListView>
#include <QTreeView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <numeric>

namespace kest {

TfrmKestMain::TfrmKestMain(SettingsStore& store, TdmSyn& syn, QWidget* parent)
    : QMainWindow(parent)
    , m_store(store)
    , m_syn(syn)
    , m_fileTypes(std::make_unique<FileTypeFilterSet>(buildFileTypeFilter()))
{
    setObjectName("frmKestMain");
    setWindowTitle(QStringLiteral("Kest-R"));
    setWindowIcon(QIcon(installFolder() + "res/Kest-R.png"));
    setAcceptDrops(true);
    setMessageBoxOwner(this);

    m_centre = new QWidget(this);
    m_mdi = new QMdiArea(m_centre);
    m_mdi->setObjectName("mdiClient");
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tabs = new DocumentTabBar(m_centre);
    auto* layout = new QVBoxLayout(m_centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mdi, 1);
    layout->addWidget(m_tabs);
    createToolPanel();

    createCommands();
    new KeypadShortcuts(this);
    createMenus();
    createToolBars();
    createStatusBar();
    createRConsole();

    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TfrmKestMain::onSubWindowActivated);
    connect(m_tabs, &QTabBar::currentChanged, this, &TfrmKestMain::onTabChanged);
    connect(m_tabs, &QTabBar::tabMoved, this, &TfrmKestMain::onTabMoved);

    m_timerStartNewFile = new QTimer(this);
    m_timerStartNewFile->setObjectName("timerStartNewFile");
    m_timerStartNewFile->setSingleShot(true);
    m_timerStartNewFile->setInterval(150);
    connect(m_timerStartNewFile, &QTimer::timeout, this, [this] {
        if (m_settings.app.StartWithNewFile && documents().isEmpty())
            newDocument();
        m_timerStartNewFile->stop();
        m_syn.StartupDone = true;
    });

    // Commands that need a document start disabled.
    enableDocumentCommands(false);
    m_view->setSpecialCharsChecked(false);

    m_settings = m_store.read();
    m_storedEditorOptions = m_settings.editor.Options;
    for (const QString& failure : m_store.restoreFailures())
        ShowMessageBox(failure, MessageKind::Warning);
    if (m_settings.keyBindings.empty())
        m_settings.keyBindings = EditorCommand::defaultBindings();
    applySettings();
    writeStartupSettings();
}

TfrmKestMain::~TfrmKestMain()
{
    // The base class deletes the document windows after this frame's own parts are gone, and
    // the MDI area and tab strip report each one going: nothing here may hear of it.
    disconnect(m_mdi, nullptr, this, nullptr);
    disconnect(m_tabs, nullptr, this, nullptr);
    delete m_rConsole; // before its host goes: it frees the hotkey window and its hotkeys
    m_rConsole = nullptr;
    // The controllers go before their host does.
    delete m_project;
    delete m_tools;
    delete m_macro;
    delete m_info;
    delete m_options;
    delete m_view;
    delete m_window;
    delete m_file;
    setMessageBoxOwner(nullptr);
}

void TfrmKestMain::applySettings()
{
    KestSettings& s = m_settings;
    // Window placement: the state first; the rectangle only for a normal window, brought back
    // onto a screen when it was saved where no screen is now.
    if (s.form.windowState == 0) {
        const QRect placed = reachableGeometry(QRect(s.form.left, s.form.top, s.form.width, s.form.height),
                                               availableScreenAreas());
        resize(placed.size());
        move(placed.topLeft());
    }
    if (s.form.windowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (s.form.windowState == 1)
        setWindowState(windowState() | Qt::WindowMinimized);

    arrangeBand();
    for (int n = 0; n < BandBarCount; ++n)
        m_bandBars[n]->setVisible(s.app.bars[n].visible);
    m_options->applySettings();
    m_maximizeNextWindow = s.app.OpenMaxed;
    if (s.app.AlwaysOnTop == 1)
        m_options->toggleAlwaysOnTop();
    m_view->applySettings();
    applyToolPanelSettings();
    applyMenuLook();

    // The editor options: tab indent always on, dropped files always reach the frame.
    s.editor.WantTabs = true;
    s.editor.Options = EditorOption::inMemory(s.editor.Options);
    if (m_view->specialCharsChecked())
        s.editor.Options |= EditorOption::ShowSpecialChars;
    else
        s.editor.Options &= ~EditorOption::ShowSpecialChars;

    m_file->recentFiles().setEntries(s.MRU);
    m_project->recentProjects().setEntries(s.ProjectMRU);
    m_file->refreshRecentMenus();
    m_project->refreshRecentMenus();
    m_rConsole->applySettings();
    publishSettings();
}

SettingsChannel::Sections TfrmKestMain::publishSettings(SettingsChannel::Sections asked)
{
    TSynRSyn::setFunctionWordsShown(m_settings.app.ShowRFunctionWords);
    return m_settingsChannel.publish(asked, m_settings.editor, m_settings.font, m_settings.keyBindings, m_settings.app);
}

void TfrmKestMain::arrangeBand()
{
    // Saved offsets put the bars back in their rows; a bar without saved offsets keeps the
    // designed place, so the band is rearranged only when every bar has them.
    const auto& bars = m_settings.app.bars;
    if (std::any_of(bars.begin(), bars.end(), [](const ToolBarPlace& p) { return p.left < 0 || p.top < 0; }))
        return;
    std::array<int, BandBarCount> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return std::pair(bars[a].top, bars[a].left) < std::pair(bars[b].top, bars[b].left);
    });
    for (QToolBar* bar : m_bandBars)
        removeToolBar(bar);
    int row = -1;
    for (int n : order) {
        if (row >= 0 && bars[n].top > row)
            addToolBarBreak(Qt::TopToolBarArea);
        row = bars[n].top;
        addToolBar(Qt::TopToolBarArea, m_bandBars[n]);
    }
}

void TfrmKestMain::collectSettings()
{
    KestSettings& s = m_settings;
    const Qt::WindowStates state = windowState();
    s.form.windowState = state.testFlag(Qt::WindowMinimized) ? 1 : state.testFlag(Qt::WindowMaximized) ? 2 : 0;
    if (s.form.windowState == 0) {
        s.form.top = y();
        s.form.left = x();
        s.form.width = width();
        s.form.height = height();
    }
    for (int n = 0; n < BandBarCount; ++n) {
        QToolBar* bar = m_bandBars[n];
        s.app.bars[n].visible = !bar->isHidden();
        // A bar not on screen (hidden, or the window not shown yet) has no place of its own to
        // give: it keeps the stored one.
        if (bar->isVisible()) {
            s.app.bars[n].left = bar->x();
            s.app.bars[n].top = bar->y();
        }
    }
    collectToolPanelSettings();
    s.app.AlwaysOnTop = m_options->alwaysOnTopChecked() ? 1 : 0;
    s.app.ViewTabs = m_view->tabsVisibleChecked();
    s.MRU = m_file->recentFiles().entries();
    s.ProjectMRU = m_project->recentProjects().entries();
    m_rConsole->collectSettings();
}

void TfrmKestMain::writeStartupSettings()
{
    collectSettings();
    if (!m_store.ensureFolder()) {
        ShowMessageBox(m_store.folderErrorText(), MessageKind::Error);
        return;
    }
    m_store.writeStartupInBackground(settingsToStore());
}

KestSettings TfrmKestMain::settingsToStore() const
{
    KestSettings stored = m_settings;
    stored.editor.Options = EditorOption::toStore(m_settings.editor.Options, m_storedEditorOptions);
    return stored;
}

void TfrmKestMain::setTabStripOnTop(bool top)
{
    auto* layout = static_cast<QVBoxLayout*>(m_centre->layout());
    layout->removeWidget(m_tabs);
    layout->insertWidget(top ? 0 : 1, m_tabs);
    m_tabs->setShape(top ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
}

void TfrmKestMain::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool TfrmKestMain::event(QEvent* e)
{
    // Activation starts the blank-file timer; so does the first showing, for a desktop that
    // does not activate new windows (no window manager).
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !m_syn.StartupDone)
        m_timerStartNewFile->start();
    return QMainWindow::event(e);
}

void TfrmKestMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
}

namespace {
// A drag from the tool panel's file list or the project tree (not from a file manager).
bool isToolPanelDrag(const QDropEvent* event)
{
    QObject* source = event->source();
    return qobject_cast<QTreeView*>(source) || qobject_cast<QListView*>(source);
}
} // namespace

void TfrmKestMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (isToolPanelDrag(event) || event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmKestMain::dropEvent(QDropEvent* event)
{
    if (isToolPanelDrag(event)) {
        event->acceptProposedAction();
        dropDraggedItem();
        return;
    }
    event->acceptProposedAction();
    openDroppedUrls(event->mimeData()->urls());
}

void TfrmKestMain::openDroppedUrls(const QList<QUrl>& urls)
{
    // Files from a file manager: every existing file, in drop order; folders are ignored.
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && namesNonFolder(url.toLocalFile()))
            paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
    }
    for (const QString& path : std::as_const(paths))
        OpenFileAtLine(path, 0);
}

void TfrmKestMain::closeEvent(QCloseEvent* event)
{
    // Every document may refuse; one refusal keeps the program running and writes nothing.
    const QList<TfrmEditor*> docs = documents();
    for (TfrmEditor* doc : docs) {
        if (doc->isModified())
            if (QMdiSubWindow* w = subWindowOf(doc))
                m_mdi->setActiveSubWindow(w);
        if (!doc->CloseQuery()) {
            event->ignore();
            return;
        }
    }
    for (TfrmEditor* doc : docs)
        doc->grantClose();
    m_project->AskSaveProject();
    collectSettings();
    QString error;
    if (!m_store.writeClose(settingsToStore(), &error))
        ShowMessageBox(m_store.ensureFolder() ? "Error : " + error : m_store.folderErrorText(), MessageKind::Error);
    event->accept();
}

const RecentList& TfrmKestMain::recentFiles() const
{
    return m_file->recentFiles();
}

void TfrmKestMain::applyMenuLook()
{
    kest::applyMenuLook(this, m_settings.app.Appearance);
}

} // namespace kest
