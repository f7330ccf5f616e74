// TfrmKestMain: the command controllers, the menu bar and tool bars built from their tables,
// and the status bar.
#include "app/FrameCommandHosts.h"
#include "app/ProjectController.h"
#include "app/ToolPanel.h"
#include "app/ufrmMain.h"
#include "commands/CommandRegistry.h"
#include "editor/DocumentCommands.h"
#include "editor/ufrmEditor.h"
#include "rlang/SynFileTypes.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace kest {
QAction* TfrmKestMain::action(const QString& name) const
{
    return m_commands->command(name);
}

// The order of construction matters here. The registry and the hosts come first because each
// controller takes at least one of them by reference, the options controller needs the finished
// view controller, and the project controller is given a page of the tool panel, so m_toolPanel
// must exist before this runs.
void TfrmKestMain::createCommands()
{
    m_commands = new CommandRegistry(this);
    m_hosts = std::make_unique<FrameCommandHosts>(*this);
    m_print = new PrintController(*m_commands, *m_hosts, this);
    m_file = new FileController(*m_commands, *m_hosts, this);
    m_window = new WindowController(*m_commands, *m_hosts, this);
    m_view = new ViewController(*m_commands, *m_hosts, this);
    m_options = new OptionsController(*m_commands, *m_hosts, *m_view, this);
    m_macro = new MacroController(*m_commands, *m_hosts, this); // before the Tools menu, which shows its commands
    connect(this, &TfrmKestMain::activeDocumentChanged, m_macro, &MacroController::documentActivated);
    m_info = new InfoController(*m_commands, *m_hosts, this);
    m_tools = new ToolsController(*m_commands, *m_hosts, this);
    m_project = new ProjectController(*m_commands, *m_hosts, this, m_toolPanel->projectPage());
    connect(this, &TfrmKestMain::activeDocumentChanged, m_project, &ProjectController::activeDocumentChanged);
    connect(this, &TfrmKestMain::projectNodesDropped, m_project, &ProjectController::projectNodesDropped);
    m_documentCommands = new DocumentCommands(*m_commands, this);
    m_search = new SearchController(*m_hosts, this);
    // The recent-files menu comes from the document commands, so the file controller can be given
    // it only once both exist.
    m_file->addRecentMenu(m_documentCommands->recentFilesMenu());
}

// Fills the highlighter menu from the same sorted names as the tool bar's box and keeps the R menu
// for mergeMenus, which needs m_rMenu on every rebuild of the bar. It runs after createCommands,
// whose controllers it asks for their menus.
void TfrmKestMain::createMenus()
{
    m_syntaxSetMenu = m_options->syntaxSetMenu();
    m_syntaxGroup = new QActionGroup(this);
    const QStringList names = synSortedListNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = m_syntaxSetMenu->addAction(names[i]);
        item->setObjectName(QStringLiteral("SynItem%1").arg(i));
        item->setData(i);
        item->setCheckable(true);
        m_syntaxGroup->addAction(item);
        // The triggered signal comes from a user's choice and not from setChecked, so
        // markSyntaxSetItem can check items without landing here again. The '&' is removed because
        // a shortcut mark in the text would spoil the comparison with the list names.
        connect(item, &QAction::triggered, this, [this, item] { onSyntaxChosen(item->text().remove('&'), true); });
    }
    m_rMenu = buildMenu(OptionsController::rMenuTable(), *m_commands, this);
    menuBar()->addMenu(m_file->fileMenu());
}

void TfrmKestMain::createToolBars()
{
    // Builds a bar, files it in m_bandBars under its BandBar value and puts its show/hide action
    // into the view controller's menu. A slot in the item table becomes a widget through the
    // callback: cbSyntax gives the highlighter box, any other name the filter box.
    auto makeBar = [this](BandBar which, const QString& title, const QString& name, const std::vector<MenuItem>& items) {
        auto* bar = new QToolBar(title, this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(16, 16));
        addToolBar(Qt::TopToolBarArea, bar);
        m_bandBars[static_cast<int>(which)] = bar;
        QAction* toggle = bar->toggleViewAction();
        toggle->setText(title);
        // Dropping the first two letters turns tbFileBar into actToggleFileBar.
        toggle->setObjectName("actToggle" + name.mid(2));
        m_view->toolBarsMenu()->addAction(toggle);
        fillToolBar(bar, items, *m_commands, [this, bar](const QString& slot) -> QWidget* {
            if (slot == QLatin1String("cbSyntax")) {
                m_cbSyntax = new QComboBox(bar);
                m_cbSyntax->setObjectName(slot);
                m_cbSyntax->setToolTip(tr("Syntax highlighter"));
                m_cbSyntax->addItems(synSortedListNames());
                m_cbSyntax->setMinimumContentsLength(16);
                m_cbSyntax->setFocusPolicy(Qt::ClickFocus);
                // The activated signal reports user choices only, so selectSyntaxBoxItem can set
                // the index without applying a highlighter again.
                connect(m_cbSyntax, &QComboBox::activated, this,
                        [this](int) { onSyntaxChosen(m_cbSyntax->currentText().trimmed(), false); });
                return m_cbSyntax;
            }
            m_filterBox = new QLineEdit(bar);
            m_filterBox->setObjectName(slot);
            m_filterBox->setPlaceholderText(tr("Regular expression"));
            m_filterBox->setMaximumWidth(160);
            m_filterBox->setToolTip(tr("Filter"));
            connect(m_filterBox, &QLineEdit::returnPressed, this, [this] { m_hosts->runLineFilter(); });
            return m_filterBox;
        });
        return bar;
    };
    // The File bar starts with no items because the file controller fills it itself.
    m_file->fillFileBar(makeBar(BandBar::File, tr("File"), "tbFileBar", {}));
    makeBar(BandBar::Search, tr("Search"), "tbSearchBar", ToolsController::searchBarTable());
    makeBar(BandBar::Tools, tr("Tools"), "tbToolsBar", ViewController::toolsBarTable());
    makeBar(BandBar::Settings, tr("Settings"), "tbSettingsBar", OptionsController::settingsBarTable());
    makeBar(BandBar::Filter, tr("Filter"), "tbFilterBar", ToolsController::filterBarTable());
    makeBar(BandBar::Macro, tr("Macro"), "tbMacroBar", ToolsController::macroBarTable());
}

void TfrmKestMain::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("stbMain");
    bar->setSizeGripEnabled(true);
    // The panel widths are those of a small dialog font; wider fonts widen them in proportion,
    // and a panel never cuts its usual text short.
    const int widths[StatusPanel::Count] = {135, 70, 120, 120, 112, 50};
    const char* const samples[StatusPanel::Count] = {"Lin 99999/99999: Col 999 ", "Normal mode", "", "Kest-R hotkeys inactive", "", ""};
    const QFontMetrics metrics(bar->font());
    const double scale = std::max(1.0, metrics.averageCharWidth() / 5.0);
    for (int i = 0; i < StatusPanel::Count; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The scale stops at 1.25: an average character width of 7 gives 1.4, which is cut to
        // 1.25, so a width of 70 becomes 87. The sample text plus 12 pixels wins when it is wider.
        panel->setMinimumWidth(std::max(int(widths[i] * std::min(scale, 1.25)),
                                        metrics.horizontalAdvance(QString::fromLatin1(samples[i])) + 12));
        panel->setContentsMargins(2, 0, 2, 0);
        // Only the TipDetail panel stretches, so it takes the width the others leave.
        bar->addWidget(panel, i == StatusPanel::TipDetail ? 1 : 0);
        m_panels[i] = panel;
    }
    bar->setFixedHeight(std::max(21, bar->sizeHint().height()));
}

// A panel number out of range is ignored. m_panels holds null pointers until createStatusBar has
// run, so texts can be set only after that.
void TfrmKestMain::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < StatusPanel::Count)
        m_panels[panel]->setText(text);
}

QString TfrmKestMain::statusText(int panel) const
{
    return panel >= 0 && panel < StatusPanel::Count ? m_panels[panel]->text() : QString();
}

} // namespace kest
