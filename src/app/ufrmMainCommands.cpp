// TfrmKestMain: the frame's commands, menus, tool bars and status bar.
#include "app/BackupRestore.h"
#include "app/DocumentTabBar.h"
#include "app/ufrmMain.h"
#include "base/Icons.h"
#include "editor/ufrmEditor.h"
#include "rlang/SynFileTypes.h"
#include "rlang/uModDados.h"
#include "rlang/ufrmRPCP.h"
#include "rlang/ufrmSynColor.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace kest {

QAction* TfrmKestMain::addAction(const QString& name, const QString& text, const QString& icon,
                                 const QKeySequence& shortcut)
{
    auto* action = new QAction(themedIcon(icon), text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    QMainWindow::addAction(action); // frame shortcuts work wherever the focus is in the frame
    return action;
}

QAction* TfrmKestMain::addToggle(const QString& name, const QString& text, bool checked, const QString& icon,
                                 const QKeySequence& shortcut)
{
    QAction* action = addAction(name, text, icon, shortcut);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

QAction* TfrmKestMain::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TfrmKestMain::createActions()
{
    connect(addAction("actNew", tr("&New"), "document-new", QKeySequence("Ctrl+N")), &QAction::triggered, this,
            &TfrmKestMain::newDocument);
    connect(addAction("actOpen", tr("&Open..."), "document-open", QKeySequence("Ctrl+O")), &QAction::triggered,
            this, &TfrmKestMain::openDialog);
    connect(addAction("actOpenAllMRU", tr("Open all MRU files")), &QAction::triggered, this,
            &TfrmKestMain::openAllRecentFiles);
    connect(addAction("tbSave", tr("Save"), "document-save"), &QAction::triggered, this, [this] {
        if (TfrmEditor* doc = activeDocument())
            doc->Save();
    });
    connect(addAction("actSaveAll", tr("Save all"), "document-save-all"), &QAction::triggered, this,
            &TfrmKestMain::saveAll);
    if (action("actSaveAll")->icon().isNull())
        action("actSaveAll")->setIcon(themedIcon("document-save-as"));
    connect(addAction("actCloseAll", tr("Close all"), "window-close"), &QAction::triggered, this,
            &TfrmKestMain::closeAll);
    connect(addAction("actExit", tr("E&xit"), "application-exit", QKeySequence("Alt+X")), &QAction::triggered,
            this, &QWidget::close);
    connect(addAction("tbReload", tr("Reload"), "view-refresh"), &QAction::triggered, this, [this] {
        if (TfrmEditor* doc = activeDocument())
            doc->Reload();
    });
    // Commands of later subsystems exist from the start, disabled until they are built in.
    addAction("actPrint", tr("&Print..."), "document-print")->setEnabled(false);
    addAction("actPrintPreview", tr("Print preview"), "document-print-preview")->setEnabled(false);
    auto forward = [this](const char* name, const QString& docCommand) {
        connect(action(name), &QAction::triggered, this, [this, docCommand] {
            if (TfrmEditor* doc = activeDocument())
                if (QAction* command = doc->command(docCommand))
                    command->trigger();
        });
    };
    addAction("tbFind", tr("Find"), "edit-find");
    forward("tbFind", "Find");
    addAction("actSearchInFiles", tr("Search in files"), "system-search")->setEnabled(false);
    addAction("tbReplace", tr("Replace"), "edit-find-replace");
    forward("tbReplace", "Replace");
    addAction("tbGoto", tr("Go to"), "go-jump");
    forward("tbGoto", "GotoLine");

    connect(addToggle("actAlwaysOnTop", tr("Always on top"), false, "go-top"), &QAction::triggered, this,
            &TfrmKestMain::toggleAlwaysOnTop);
    connect(addToggle("ToggleReadOnly", tr("Read only"), false, "emblem-readonly"), &QAction::triggered, this,
            &TfrmKestMain::toggleReadOnly);

    connect(addAction("actTileVertical", tr("Tile vertically")), &QAction::triggered, this, [this] {
        // Side by side: each window gets the full height.
        const auto windows = m_mdi->subWindowList();
        if (windows.isEmpty())
            return;
        const int width = m_mdi->viewport()->width() / int(windows.size());
        int x = 0;
        for (QMdiSubWindow* w : windows) {
            w->showNormal();
            w->setGeometry(x, 0, width, m_mdi->viewport()->height());
            x += width;
        }
    });
    connect(addAction("actTileHorizontal", tr("Tile horizontally")), &QAction::triggered, this, [this] {
        const auto windows = m_mdi->subWindowList();
        if (windows.isEmpty())
            return;
        const int height = m_mdi->viewport()->height() / int(windows.size());
        int y = 0;
        for (QMdiSubWindow* w : windows) {
            w->showNormal();
            w->setGeometry(0, y, m_mdi->viewport()->width(), height);
            y += height;
        }
    });
    connect(addAction("actCascade", tr("Cascade")), &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(addAction("actArrangeIcons", tr("Arrange icons")), &QAction::triggered, this, [this] {
        // Minimised windows line up along the bottom edge.
        int x = 0;
        for (QMdiSubWindow* w : m_mdi->subWindowList()) {
            if (!w->isMinimized())
                continue;
            w->move(x, m_mdi->viewport()->height() - w->height());
            x += w->width();
        }
    });
    connect(addAction("actMinimizeAll", tr("Minimize all")), &QAction::triggered, this, [this] {
        for (QMdiSubWindow* w : m_mdi->subWindowList())
            w->showMinimized();
    });

    connect(addToggle("actStatusBar", tr("Status bar"), true), &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });
    connect(addToggle("actTabsVisible", tr("Visible"), true), &QAction::toggled, this, [this](bool on) {
        m_settings.app.ViewTabs = on;
        m_tabs->setVisible(on);
    });
    auto* styles = new QActionGroup(this);
    const char* styleNames[] = {"actTabsStyleTabs", "actTabsStyleButtons", "actTabsStyleFlat"};
    const QString styleTexts[] = {tr("Standard tabs"), tr("Buttons"), tr("Flat buttons")};
    for (int s = 0; s < 3; ++s) {
        QAction* a = addToggle(styleNames[s], styleTexts[s], s == 0);
        styles->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] {
            m_settings.app.TabStyle = s;
            applyTabStyle();
        });
    }
    auto* positions = new QActionGroup(this);
    QAction* top = addToggle("actTabsTop", tr("Top"), false);
    QAction* bottom = addToggle("actTabsBottom", tr("Bottom"), true);
    positions->addAction(top);
    positions->addAction(bottom);
    connect(top, &QAction::triggered, this, [this] {
        m_settings.app.TabPos = 1;
        applyTabPosition();
    });
    connect(bottom, &QAction::triggered, this, [this] {
        m_settings.app.TabPos = 2;
        applyTabPosition();
    });

    connect(addToggle("actShowLineNumbers", tr("Show line numbers"), false, {}, QKeySequence("Ctrl+L")),
            &QAction::triggered, this, [this](bool on) {
                m_settings.app.ShowLineNumbers = on;
                for (TfrmEditor* doc : documents())
                    doc->ToggleLineNumbers();
            });
    connect(addToggle("actShowSpecialChars", tr("Show special characters"), false, {}, QKeySequence("Ctrl+K")),
            &QAction::triggered, this, [this](bool on) {
                for (TfrmEditor* doc : documents())
                    doc->SetShowSpecialChars(on);
            });
    connect(addToggle("actWordWrap", tr("Word wrap"), false, "format-justify-fill"), &QAction::triggered, this,
            [this](bool on) {
                m_settings.app.WordWrap = on;
                for (TfrmEditor* doc : documents())
                    doc->SetWordWrap(on);
            });
    addAction("actSplitWindowVert", tr("Toggle vertical window split"))->setEnabled(false);
    addAction("actSplitWindowHoriz", tr("Toggle horizontal window split"))->setEnabled(false);

    connect(addToggle("actStartWithNewFile", tr("With a blank file"), true), &QAction::triggered, this,
            [this](bool on) { m_settings.app.StartWithNewFile = on; });
    connect(addToggle("actOpenMaxed", tr("First file maximized"), true), &QAction::triggered, this,
            [this](bool on) { m_settings.app.OpenMaxed = on; });

    connect(addAction("actShowAppOptions", tr("Application..."), "preferences-system"), &QAction::triggered, this,
            &TfrmKestMain::showAppOptions);
    connect(addAction("actBackupOptions", tr("Backup"), "document-save-as"), &QAction::triggered, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Choose below a directory for backup:"),
                                                                 m_settings.app.LastPath);
        if (!folder.isEmpty()) {
            collectSettings();
            backupOptions(m_store, settingsToStore(), folder);
        }
    });
    connect(addAction("actRestoreOptions", tr("Restore"), "document-open"), &QAction::triggered, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, tr("Choose below a directory with a prior backup:"), m_settings.app.LastPath);
        if (!folder.isEmpty())
            restoreOptions(m_store, folder);
    });
    connect(addAction("actShowEditorOptions", tr("Editor..."), "preferences-desktop"), &QAction::triggered, this,
            &TfrmKestMain::showEditorOptions);
    connect(addAction("actSyntaxColors", tr("Colors preferences"), "preferences-desktop-theme"), &QAction::triggered,
            this, [this] {
                TfrmSynColor dialog(&m_syn, m_cbSyntax->currentText(), this);
                dialog.exec();
            });
    connect(addAction("menRDPP", tr("Database of parameters completion proposal - RPCP"), "x-office-spreadsheet"),
            &QAction::triggered, this, [this] {
                if (TmodDados* data = modDados()) {
                    TfrmRPCP dialog(*data, this);
                    dialog.exec();
                }
            });

    addToggle("actToolsVisible", tr("Visible"), true, "system-file-manager", QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Slash));
    addAction("actToolsAlign", tr("Align tools at rigth"), "format-justify-right");
    auto* sides = new QActionGroup(this);
    sides->addAction(addToggle("actToolsLeft", tr("Left"), true, {}, QKeySequence("Ctrl+Alt+Left")));
    sides->addAction(addToggle("actToolsRight", tr("Right"), false, {}, QKeySequence("Ctrl+Alt+Right")));

    addAction("tbFilter", tr("Filter"), "format-indent-more")->setEnabled(false);
    addAction("actPlay", tr("Play"), "media-playback-start")->setEnabled(false);
    addAction("actRecord", tr("Record"), "media-record")->setEnabled(false);
    addAction("actAsciiChart", tr("ASCII chart"), "accessories-character-map")->setEnabled(false);
    for (const char* name : {"actProjectNew", "actProjectOpen", "actProjectSave", "actProjectSaveAs", "actProjectClose"})
        addAction(name, QString())->setEnabled(false);
    action("actProjectNew")->setText(tr("New"));
    action("actProjectOpen")->setText(tr("Open..."));
    action("actProjectSave")->setText(tr("Save"));
    action("actProjectSaveAs")->setText(tr("Save as..."));
    action("actProjectClose")->setText(tr("Close"));
    connect(addAction("actAbout", tr("About Kest-R..."), "help-about"), &QAction::triggered, this,
            &TfrmKestMain::showAbout);
}

void TfrmKestMain::createMenus()
{
    QMenuBar* bar = menuBar();
    m_fileMenu = new QMenu(tr("&File"), this);
    m_fileMenu->setObjectName("menFile");
    m_recentMenu = new QMenu(tr("Recent files"), this);
    m_recentMenu->setObjectName("menRecentFiles");
    m_fileMenu->addAction(action("actNew"));
    m_fileMenu->addAction(action("actOpen"));
    m_fileMenu->addAction(action("actOpenAllMRU"));
    m_fileMenu->addMenu(m_recentMenu);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action("actSaveAll"));
    m_fileMenu->addAction(action("actCloseAll"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action("actPrint"));
    m_fileMenu->addAction(action("actPrintPreview"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action("actExit"));

    m_projectsMenu = new QMenu(tr("&Projects"), this);
    m_projectsMenu->setObjectName("menProjects");
    for (const char* name : {"actProjectNew", "actProjectOpen", "actProjectSave", "actProjectSaveAs", "actProjectClose"})
        m_projectsMenu->addAction(action(name));
    m_projectRecentMenu = m_projectsMenu->addMenu(tr("Recent"));
    m_projectRecentMenu->setObjectName("menProjectRecent");

    m_searchMenu = new QMenu(tr("&Search"), this);
    m_searchMenu->setObjectName("menSearch");
    m_searchMenu->addAction(action("tbFind"));
    m_searchMenu->addAction(action("actSearchInFiles"));
    m_searchMenu->addAction(action("tbReplace"));
    m_searchMenu->addAction(action("tbGoto"));

    m_optionsMenu = new QMenu(tr("&Options"), this);
    m_optionsMenu->setObjectName("menOptions");
    QMenu* main = m_optionsMenu->addMenu(tr("Main"));
    main->addAction(action("actShowAppOptions"));
    main->addAction(action("actShowEditorOptions"));
    QMenu* syntax = m_optionsMenu->addMenu(tr("Syntax"));
    syntax->setObjectName("menOptionSyntax");
    m_syntaxSetMenu = syntax->addMenu(tr("Set"));
    m_syntaxSetMenu->setObjectName("menSyntaxSet");
    m_syntaxGroup = new QActionGroup(this);
    const QStringList names = synSortedListNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = m_syntaxSetMenu->addAction(names[i]);
        item->setObjectName(QStringLiteral("SynItem%1").arg(i));
        item->setData(i);
        item->setCheckable(true);
        m_syntaxGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { onSyntaxChosen(item->text().remove('&'), true); });
    }
    QAction* colors = action("actSyntaxColors");
    syntax->addAction(colors);
    QMenu* startup = m_optionsMenu->addMenu(tr("Start up"));
    startup->addAction(action("actStartWithNewFile"));
    startup->addAction(action("actOpenMaxed"));
    QMenu* backup = m_optionsMenu->addMenu(tr("Backup / Restore system options"));
    backup->addAction(action("actBackupOptions"));
    backup->addAction(action("actRestoreOptions"));
    m_optionsMenu->addSeparator();
    m_optionsMenu->addAction(action("actAlwaysOnTop"));
    m_optionsMenu->addAction(action("ToggleReadOnly"));

    m_toolsMenu = new QMenu(tr("&Tools"), this);
    m_toolsMenu->setObjectName("menTools");
    m_toolsMenu->addAction(action("actAsciiChart"));
    QMenu* macro = m_toolsMenu->addMenu(tr("Macro"));
    macro->addAction(action("actRecord"));
    macro->addAction(action("actPlay"));

    m_rMenu = new QMenu(tr("&R"), this);
    m_rMenu->setObjectName("menR");
    m_rMenu->addAction(action("menRDPP"));

    m_viewMenu = new QMenu(tr("&View"), this);
    m_viewMenu->setObjectName("menView");
    QMenu* tools = m_viewMenu->addMenu(tr("Tools panel"));
    tools->addAction(action("actToolsVisible"));
    QMenu* toolsPosition = tools->addMenu(tr("Position"));
    toolsPosition->addAction(action("actToolsLeft"));
    toolsPosition->addAction(action("actToolsRight"));
    m_toolBarsMenu = m_viewMenu->addMenu(tr("Toolbars"));
    m_toolBarsMenu->setObjectName("menViewToolbars");
    QMenu* tabs = m_viewMenu->addMenu(tr("Tabs"));
    tabs->addAction(action("actTabsVisible"));
    QMenu* style = tabs->addMenu(tr("Style"));
    style->addAction(action("actTabsStyleTabs"));
    style->addAction(action("actTabsStyleButtons"));
    style->addAction(action("actTabsStyleFlat"));
    QMenu* position = tabs->addMenu(tr("Position"));
    position->addAction(action("actTabsTop"));
    position->addAction(action("actTabsBottom"));
    m_viewMenu->addAction(action("actStatusBar"));
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(action("actShowLineNumbers"));
    m_viewMenu->addAction(action("actShowSpecialChars"));
    m_viewMenu->addAction(action("actWordWrap"));
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(action("actSplitWindowVert"));
    m_viewMenu->addAction(action("actSplitWindowHoriz"));

    m_windowMenu = new QMenu(tr("&Window"), this);
    m_windowMenu->setObjectName("menWindow");
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TfrmKestMain::refreshWindowMenu);

    m_webMenu = new QMenu(tr("W&eb"), this);
    m_webMenu->setObjectName("menWeb");
    m_webMenu->menuAction()->setEnabled(false);
    m_helpMenu = new QMenu(tr("&Help"), this);
    m_helpMenu->setObjectName("menHelp");
    m_helpMenu->addAction(action("actAbout"));

    connect(m_recentMenu, &QMenu::triggered, this, [this](QAction* item) { openRecentFile(item->data().toInt()); });
    bar->addMenu(m_fileMenu);
}

void TfrmKestMain::refreshWindowMenu()
{
    m_windowMenu->clear();
    for (const char* name : {"actTileVertical", "actTileHorizontal", "actCascade", "actArrangeIcons", "actMinimizeAll"})
        m_windowMenu->addAction(action(name));
    const QList<TfrmEditor*> docs = documents();
    if (!docs.isEmpty())
        m_windowMenu->addSeparator();
    int n = 1;
    for (TfrmEditor* doc : docs) {
        QString title = doc->windowTitle();
        title.replace('&', "&&");
        QAction* item = m_windowMenu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        item->setCheckable(true);
        item->setChecked(doc == activeDocument());
        connect(item, &QAction::triggered, this, [this, doc] {
            const int tab = m_tabs->tabOfDocument(doc);
            if (tab >= 0)
                m_tabs->setCurrentIndex(tab);
        });
        ++n;
    }
}

void TfrmKestMain::createToolBars()
{
    auto makeBar = [this](BandBar which, const QString& title, const QString& name) {
        auto* bar = new QToolBar(title, this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(16, 16));
        addToolBar(Qt::TopToolBarArea, bar);
        m_bandBars[static_cast<int>(which)] = bar;
        QAction* toggle = bar->toggleViewAction();
        toggle->setText(title);
        toggle->setObjectName("actToggle" + name.mid(2));
        m_toolBarsMenu->addAction(toggle);
        return bar;
    };
    QToolBar* file = makeBar(BandBar::File, tr("File"), "tbFileBar");
    file->addAction(action("actNew"));
    auto* open = new QToolButton(file);
    open->setDefaultAction(action("actOpen"));
    m_openRecentDrop = new QMenu(open);
    open->setMenu(m_openRecentDrop);
    open->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_openRecentDrop, &QMenu::triggered, this, [this](QAction* item) { openRecentFile(item->data().toInt()); });
    file->addWidget(open);
    file->addAction(action("tbSave"));
    file->addAction(action("actSaveAll"));
    file->addAction(action("tbReload"));
    file->addAction(action("actPrint"));

    QToolBar* search = makeBar(BandBar::Search, tr("Search"), "tbSearchBar");
    search->addAction(action("tbFind"));
    search->addAction(action("actSearchInFiles"));
    search->addAction(action("tbReplace"));
    search->addAction(action("tbGoto"));

    QToolBar* tools = makeBar(BandBar::Tools, tr("Tools"), "tbToolsBar");
    tools->addAction(action("actToolsVisible"));
    tools->addAction(action("actToolsAlign"));

    QToolBar* settingsBar = makeBar(BandBar::Settings, tr("Settings"), "tbSettingsBar");
    settingsBar->addAction(action("actAlwaysOnTop"));
    settingsBar->addAction(action("actWordWrap"));
    m_cbSyntax = new QComboBox(settingsBar);
    m_cbSyntax->setObjectName("cbSyntax");
    m_cbSyntax->setToolTip(tr("Syntax highlighter"));
    m_cbSyntax->addItems(synSortedListNames());
    m_cbSyntax->setMinimumContentsLength(16);
    m_cbSyntax->setFocusPolicy(Qt::ClickFocus);
    connect(m_cbSyntax, &QComboBox::activated, this,
            [this](int) { onSyntaxChosen(m_cbSyntax->currentText().trimmed(), false); });
    settingsBar->addWidget(m_cbSyntax);

    QToolBar* filter = makeBar(BandBar::Filter, tr("Filter"), "tbFilterBar");
    filter->addAction(action("tbFilter"));
    m_filterBox = new QLineEdit(filter);
    m_filterBox->setObjectName("edtFilter");
    m_filterBox->setPlaceholderText(tr("Regular expression"));
    m_filterBox->setMaximumWidth(160);
    m_filterBox->setEnabled(false);
    filter->addWidget(m_filterBox);

    QToolBar* macro = makeBar(BandBar::Macro, tr("Macro"), "tbMacroBar");
    macro->addAction(action("actPlay"));
    macro->addAction(action("actRecord"));
}

void TfrmKestMain::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("stbMain");
    bar->setSizeGripEnabled(true);
    // The panel widths are those of a small dialog font; wider fonts widen them in proportion,
    // and a panel never cuts its usual text short.
    const int widths[6] = {135, 70, 120, 120, 112, 50};
    const char* const samples[6] = {"Lin 99999/99999: Col 999 ", "Normal mode", "", "Kest-R hotkeys inactive", "", ""};
    const QFontMetrics metrics(bar->font());
    const double scale = std::max(1.0, metrics.averageCharWidth() / 5.0);
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(std::max(int(widths[i] * std::min(scale, 1.25)),
                                        metrics.horizontalAdvance(QString::fromLatin1(samples[i])) + 12));
        panel->setContentsMargins(2, 0, 2, 0);
        bar->addWidget(panel, i == 5 ? 1 : 0);
        m_panels[i] = panel;
    }
    bar->setFixedHeight(std::max(21, bar->sizeHint().height()));
}

void TfrmKestMain::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 6)
        m_panels[panel]->setText(text);
}

QString TfrmKestMain::statusText(int panel) const
{
    return panel >= 0 && panel < 6 ? m_panels[panel]->text() : QString();
}

} // namespace kest
