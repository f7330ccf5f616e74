// ViewController: the View commands, the View menu and the tools bar.
#include "app/ViewController.h"

#include "base/KestSettings.h"
#include "commands/CommandRegistry.h"
#include "editor/ufrmEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace kest {

// Registers the View commands and binds each to the application settings, the open documents or
// the frame's widgets, which it reaches through ViewHost. A user's choice changes the setting
// first, and then the host or the documents are told. applySettings goes the other way, from the
// stored settings to the check marks and the tab strip. The tables hold command names alone, so a
// name here must match one registered in the constructor, which adds the commands before it builds
// the menu from them.
const MenuItem& ViewController::viewMenuTable()
{
    static const MenuItem table = submenu("menView", "&View", {
        submenu(nullptr, "Tools panel", {
            item("actToolsVisible"),
            submenu(nullptr, "Position", {item("actToolsLeft"), item("actToolsRight")}),
        }),
        submenu("menViewToolbars", "Toolbars"),
        submenu(nullptr, "Tabs", {
            item("actTabsVisible"),
            submenu(nullptr, "Style", {item("actTabsStyleTabs"), item("actTabsStyleButtons"), item("actTabsStyleFlat")}),
            submenu(nullptr, "Position", {item("actTabsTop"), item("actTabsBottom")}),
        }),
        item("actStatusBar"),
        separator(),
        item("actShowLineNumbers"), item("actShowSpecialChars"), item("actWordWrap"),
        separator(),
        item("actSplitWindowVert"), item("actSplitWindowHoriz"),
    });
    return table;
}

// The names refer to commands that the constructor registers. The table is a function static, so
// the returned reference stays valid until the program ends.
const std::vector<MenuItem>& ViewController::toolsBarTable()
{
    static const std::vector<MenuItem> table = {item("actToolsVisible"), item("actToolsAlign")};
    return table;
}

// The host is kept by reference and used by handlers that run long after construction, so it must
// outlive this controller. The same goes for the command registry.
ViewController::ViewController(CommandRegistry& commands, ViewHost& host, QWidget* menuParent)
    : QObject(menuParent)
    , m_commands(commands)
    , m_host(host)
{
    QAction* statusBar = commands.add({.name = "actStatusBar", .caption = "Status bar", .checkable = true, .checked = true});
    // Bound to toggled, which also fires when code changes the check mark, so the bar follows the
    // mark whoever sets it. No setting is written here.
    connect(statusBar, &QAction::toggled, this, [this](bool on) { m_host.setStatusBarVisible(on); });
    m_tabsVisible = commands.add({.name = "actTabsVisible", .caption = "Visible", .checkable = true, .checked = true});
    // The setting and the strip change together on each toggle. As toggled is silent when the
    // state stays the same, applySettings tells the host about the strip itself.
    connect(m_tabsVisible, &QAction::toggled, this, [this](bool on) {
        m_host.appSettings().ViewTabs = on;
        m_host.setTabStripVisible(on);
    });
    // An action group is exclusive by default: checking one style unchecks the one before.
    auto* styles = new QActionGroup(this);
    // The order matters: a row's index is the value stored in TabStyle and the position in
    // m_tabStyles. Standard tabs are 0, buttons 1 and flat buttons 2, so a new style belongs at
    // the end, with the loop's limit raised.
    const CommandRow styleRows[] = {
        {.name = "actTabsStyleTabs", .caption = "Standard tabs", .checkable = true, .checked = true},
        {.name = "actTabsStyleButtons", .caption = "Buttons", .checkable = true},
        {.name = "actTabsStyleFlat", .caption = "Flat buttons", .checkable = true},
    };
    for (int s = 0; s < 3; ++s) {
        // The index is captured by value, since the loop variable is gone when the command runs.
        // Picking "Flat buttons" stores 2, and applyTabStyle then reads it back from the settings.
        QAction* style = commands.add(styleRows[s], [this, s] {
            m_host.appSettings().TabStyle = s;
            applyTabStyle();
        });
        styles->addAction(style);
        m_tabStyles << style;
    }
    auto* positions = new QActionGroup(this);
    // TabPos holds 1 for top and 2 for bottom. applyTabPosition reads the setting, so it must be
    // written before the call.
    m_tabsTop = commands.add({.name = "actTabsTop", .caption = "Top", .checkable = true}, [this] {
        m_host.appSettings().TabPos = 1;
        applyTabPosition();
    });
    m_tabsBottom = commands.add({.name = "actTabsBottom", .caption = "Bottom", .checkable = true, .checked = true}, [this] {
        m_host.appSettings().TabPos = 2;
        applyTabPosition();
    });
    positions->addAction(m_tabsTop);
    positions->addAction(m_tabsBottom);

    m_lineNumbers = commands.add({.name = "actShowLineNumbers", .caption = "Show line numbers", .shortcuts = "Ctrl+L",
                                  .checkable = true},
                                 [this] {
                                     // The action has already changed state when its handler runs,
                                     // so isChecked gives the new value. The setting is stored
                                     // before the documents are called, and ToggleLineNumbers is
                                     // not passed the state.
                                     m_host.appSettings().ShowLineNumbers = m_lineNumbers->isChecked();
                                     for (TfrmEditor* doc : m_host.documents())
                                         doc->ToggleLineNumbers();
                                 });
    m_specialChars = commands.add({.name = "actShowSpecialChars", .caption = "Show special characters",
                                   .shortcuts = "Ctrl+K", .checkable = true},
                                  [this] {
                                      // Each open document is given the state itself. Unlike line
                                      // numbers and word wrap, this choice is not written to the
                                      // settings here.
                                      for (TfrmEditor* doc : m_host.documents())
                                          doc->SetShowSpecialChars(m_specialChars->isChecked());
                                  });
    m_wordWrap = commands.add({.name = "actWordWrap", .caption = "Word wrap", .icon = "format-justify-fill", .checkable = true},
                              [this] {
                                  // Read once, so the setting and all the open documents get the
                                  // same value.
                                  const bool on = m_wordWrap->isChecked();
                                  m_host.appSettings().WordWrap = on;
                                  for (TfrmEditor* doc : m_host.documents())
                                      doc->SetWordWrap(on);
                              });
    const std::pair<CommandRow, TfrmEditor::SplitKind> splits[] = {
        {{.name = "actSplitWindowVert", .caption = "Toggle vertical window split", .enabling = Enabling::WithDocuments},
         TfrmEditor::SplitKind::Vertical},
        {{.name = "actSplitWindowHoriz", .caption = "Toggle horizontal window split", .enabling = Enabling::WithDocuments},
         TfrmEditor::SplitKind::Horizontal},
    };
    // The split kind is copied into the handler because the array is local to the constructor.
    for (const auto& [row, kind] : splits)
        commands.add(row, [this, kind] {
            // The document is looked up when the command runs, not when it is registered, so the
            // split goes to whichever one is active then. With none active nothing happens.
            if (TfrmEditor* doc = m_host.activeDocument())
                doc->ToggleSplit(kind);
        });

    m_toolPanel = commands.add({.name = "actToolsVisible", .caption = "Visible", .shortcuts = "Ctrl+Num+/",
                                .icon = "system-file-manager", .checkable = true, .checked = true});
    // Also bound to toggled, so setToolPanelChecked stores the setting and shows or hides the
    // panel just as a click does.
    connect(m_toolPanel, &QAction::toggled, this, [this](bool on) {
        m_host.appSettings().ViewTools = on;
        m_host.setToolPanelVisible(on);
    });
    // One button swaps the sides: with ToolsPos at 4 (right) the test is false and the panel goes
    // left; with 3 it is true and the panel goes right.
    m_toolsAlign = commands.add({.name = "actToolsAlign", .caption = "Align tools at rigth", .icon = "format-justify-right"},
                                [this] { setToolPanelSide(m_host.appSettings().ToolsPos != 4); });
    auto* sides = new QActionGroup(this);
    m_toolsLeft = commands.add({.name = "actToolsLeft", .caption = "Left", .shortcuts = "Ctrl+Alt+Left", .checkable = true,
                                .checked = true},
                               [this] { setToolPanelSide(false); });
    m_toolsRight = commands.add({.name = "actToolsRight", .caption = "Right", .shortcuts = "Ctrl+Alt+Right",
                                 .checkable = true},
                                [this] { setToolPanelSide(true); });
    sides->addAction(m_toolsLeft);
    sides->addAction(m_toolsRight);

    // Must come after the commands above are added, because the table refers to them by name.
    m_viewMenu = buildMenu(viewMenuTable(), commands, menuParent);
}

QMenu* ViewController::toolBarsMenu() const
{
    // Found by its object name, which must stay the same as in viewMenuTable. The table leaves
    // this submenu empty for others to fill.
    return submenuOf(m_viewMenu, "menViewToolbars");
}

// Needs the settings to be loaded already. It sets the marks for line numbers and word wrap, then
// brings the tab strip into line with its style, position and visibility.
void ViewController::applySettings()
{
    AppSettings& a = m_host.appSettings();
    m_lineNumbers->setChecked(a.ShowLineNumbers);
    m_wordWrap->setChecked(a.WordWrap);
    applyTabStyle();
    applyTabPosition();
    m_tabsVisible->setChecked(a.ViewTabs);
    // Needed besides the check mark: the action starts checked, so when ViewTabs is true
    // setChecked changes nothing and emits no signal.
    m_host.setTabStripVisible(a.ViewTabs);
}

// TabStyle must be 0 to 2, as it indexes m_tabStyles. After a click the item is already checked
// and the last line changes nothing; after loading, it moves the mark.
void ViewController::applyTabStyle()
{
    const int style = m_host.appSettings().TabStyle;
    m_host.setTabStripStyle(style);
    m_tabStyles[style]->setChecked(true);
}

void ViewController::applyTabPosition()
{
    // Any value other than 1 counts as bottom.
    const bool top = m_host.appSettings().TabPos == 1;
    m_host.setTabStripOnTop(top);
    (top ? m_tabsTop : m_tabsBottom)->setChecked(true);
}

// The one place where the side changes: the Left and Right items and the Align button all end
// here, which keeps settings, panel, radio items and button in step.
void ViewController::setToolPanelSide(bool right)
{
    AppSettings& a = m_host.appSettings();
    // Both settings take the same value, 3 for left or 4 for right. The Align command reads
    // ToolsPos to choose the next side.
    a.ToolsPos = right ? 4 : 3;
    a.splToolsPos = a.ToolsPos;
    m_host.placeToolPanel(right);
    (right ? m_toolsRight : m_toolsLeft)->setChecked(true);
    // The button offers the opposite of the present side, so its tip and icon show left while the
    // panel is at the right.
    m_toolsAlign->setToolTip(right ? tr("Align tools at left") : tr("Align tools at rigth"));
    m_toolsAlign->setIcon(QIcon::fromTheme(right ? "format-justify-left" : "format-justify-right"));
}

bool ViewController::lineNumbersChecked() const { return m_lineNumbers->isChecked(); }
void ViewController::setLineNumbersChecked(bool on) { m_lineNumbers->setChecked(on); }
bool ViewController::specialCharsChecked() const { return m_specialChars->isChecked(); }
void ViewController::setSpecialCharsChecked(bool on) { m_specialChars->setChecked(on); }
bool ViewController::wordWrapChecked() const { return m_wordWrap->isChecked(); }
void ViewController::setWordWrapChecked(bool on) { m_wordWrap->setChecked(on); }
bool ViewController::tabsVisibleChecked() const { return m_tabsVisible->isChecked(); }
bool ViewController::toolPanelChecked() const { return m_toolPanel->isChecked(); }
// Goes through the toggled handler, so a real change also updates ViewTools and the panel. Setting
// the state it already has does nothing.
void ViewController::setToolPanelChecked(bool on) { m_toolPanel->setChecked(on); }

} // namespace kest
