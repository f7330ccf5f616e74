// OptionsController: the Options commands and their menu.
#include "app/OptionsController.h"

#include "app/BackupRestore.h"
#include "app/ViewController.h"
#include "app/ufrmAppOptions.h"
#include "app/ufrmEditorOptions.h"
#include "base/Icons.h"
#include "base/KestSettings.h"
#include "base/WinColor.h"
#include "commands/CommandRegistry.h"
#include "editor/EditorView.h"
#include "editor/ParameterTipProposal.h"
#include "editor/ufrmEditor.h"
#include "rlang/uModDados.h"
#include "rlang/ufrmRPCP.h"
#include "rlang/ufrmSynColor.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

namespace kest {

// Builds the Options menu and runs its commands against a narrow host. The constructor registers
// each command with a lambda, then builds the menu whose entries refer to those commands by name.
// A dialog command brings the settings up to date, shows the dialog and, only when it is accepted,
// copies the choices back, clamps them and has the host publish the affected section. Check marks
// live in the registered actions, so the query methods read them from there and hold no second
// copy.
const MenuItem& OptionsController::optionsMenuTable()
{
    // The "Set" submenu is left empty here and handed out by syntaxSetMenu(), which finds it again
    // by the name menSyntaxSet; renaming it in this table alone would break that lookup.
    static const MenuItem table = submenu("menOptions", "&Options", {
        submenu(nullptr, "Main", {item("actShowAppOptions"), item("actShowEditorOptions")}),
        submenu("menOptionSyntax", "Syntax", {submenu("menSyntaxSet", "Set"), item("actSyntaxColors")}),
        submenu(nullptr, "Start up", {item("actStartWithNewFile"), item("actOpenMaxed")}),
        submenu(nullptr, "Backup / Restore system options", {item("actBackupOptions"), item("actRestoreOptions")}),
        separator(),
        item("actAlwaysOnTop"), item("ToggleReadOnly"),
    });
    return table;
}

const MenuItem& OptionsController::rMenuTable()
{
    static const MenuItem table = submenu("menR", "&R", {item("menRDPP")});
    return table;
}

const std::vector<MenuItem>& OptionsController::settingsBarTable()
{
    static const std::vector<MenuItem> table = {item("actAlwaysOnTop"), item("actWordWrap"), widget("cbSyntax")};
    return table;
}

// The commands are registered before buildMenu() runs, because the table holds only names for it
// to resolve. The four actions that are kept as members are the ones whose check marks are read or
// set later. menuParent also becomes this object's QObject parent, so it owns the controller.
OptionsController::OptionsController(CommandRegistry& commands, OptionsHost& host, ViewController& view,
                                     QWidget* menuParent)
    : QObject(menuParent)
    , m_commands(commands)
    , m_host(host)
    , m_view(view)
{
    m_alwaysOnTop = commands.add({.name = "actAlwaysOnTop", .caption = "Always on top", .icon = "go-top", .checkable = true},
                                 [this] { toggleAlwaysOnTop(); });
    m_readOnly = commands.add({.name = "ToggleReadOnly", .caption = "Read only", .icon = "emblem-readonly", .checkable = true,
                  .enabling = Enabling::WithDocuments},
                 [this] { m_host.toggleReadOnly(); });
    // The lambda reads the member when the command runs, not when it is registered, so the action
    // assigned by this same statement is already in place. The initial check mark holds until
    // applySettings() replaces it.
    m_startWithNewFile = commands.add(
        {.name = "actStartWithNewFile", .caption = "With a blank file", .checkable = true, .checked = true},
        [this] { m_host.settings().app.StartWithNewFile = m_startWithNewFile->isChecked(); });
    m_openMaxed = commands.add({.name = "actOpenMaxed", .caption = "First file maximized", .checkable = true, .checked = true},
                               [this] { m_host.settings().app.OpenMaxed = m_openMaxed->isChecked(); });
    commands.add({.name = "actShowAppOptions", .caption = "Application...", .icon = "preferences-system"},
                 [this] { showAppOptions(); });
    commands.add({.name = "actBackupOptions", .caption = "Backup", .icon = "document-save-as"}, [this] { backup(); });
    commands.add({.name = "actRestoreOptions", .caption = "Restore", .icon = "document-open"}, [this] { restore(); });
    commands.add({.name = "actShowEditorOptions", .caption = "Editor...", .icon = "preferences-desktop"},
                 [this] { showEditorOptions(); });
    commands.add({.name = "actSyntaxColors", .caption = "Colors preferences", .icon = "preferences-desktop-theme"}, [this] {
        TfrmSynColor dialog(&m_host.highlighters(), m_host.shownHighlighter(), m_host.frameWindow());
        dialog.exec();
    });
    commands.add({.name = "menRDPP", .caption = "Database of parameters completion proposal - RPCP",
                  .icon = "x-office-spreadsheet"},
                 [this] {
                     // modDados() can return null; the command then does nothing, since the dialog
                     // needs a reference to the data.
                     if (TmodDados* data = modDados()) {
                         TfrmRPCP dialog(*data, m_host.frameWindow());
                         dialog.exec();
                     }
                 });

    m_optionsMenu = buildMenu(optionsMenuTable(), commands, menuParent);
}

QMenu* OptionsController::syntaxSetMenu() const
{
    return submenuOf(m_optionsMenu, "menSyntaxSet");
}

void OptionsController::applySettings()
{
    const AppSettings& a = m_host.settings().app;
    m_startWithNewFile->setChecked(a.StartWithNewFile);
    m_openMaxed->setChecked(a.OpenMaxed);
}

bool OptionsController::alwaysOnTopChecked() const
{
    return m_alwaysOnTop->isChecked();
}

bool OptionsController::openMaxedChecked() const
{
    return m_openMaxed->isChecked();
}

bool OptionsController::readOnlyChecked() const
{
    return m_readOnly->isChecked();
}

void OptionsController::clearReadOnlyCheck()
{
    m_readOnly->setChecked(false);
}

// Mark and picture change together here, which is how the picture follows the state of the
// document being shown.
void OptionsController::setReadOnlyChecked(bool checked)
{
    m_readOnly->setChecked(checked);
    m_readOnly->setIcon(themedIcon(checked ? "emblem-readonly" : "accessories-text-editor"));
}

// The new state comes from the window's own flag, not from the action's check mark, which a
// checkable action has already flipped by the time it is triggered. With the hint absent, on
// becomes true, the flag is set and the mark ends checked; a second call reverses all three.
void OptionsController::toggleAlwaysOnTop()
{
    QWidget* window = m_host.frameWindow();
    const bool on = !(window->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Qt hides a window when its flags change, so one that was visible must be shown again, at the
    // geometry saved before the change. A window that was hidden stays hidden.
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
    m_alwaysOnTop->setChecked(on);
}

void OptionsController::backup()
{
    KestSettings& settings = m_host.settings();
    const QString folder = QFileDialog::getExistingDirectory(m_host.frameWindow(), tr("Choose below a directory for backup:"),
                                                             settings.app.LastPath);
    if (!folder.isEmpty()) {
        // Must come before settingsToStore(), or the backup would miss state that so far exists
        // only in the window. A cancelled folder dialog gives an empty string and nothing is
        // collected or written.
        m_host.collectSettings();
        backupOptions(m_host.store(), m_host.settingsToStore(), folder);
    }
}

void OptionsController::restore()
{
    const QString folder = QFileDialog::getExistingDirectory(
        m_host.frameWindow(), tr("Choose below a directory with a prior backup:"), m_host.settings().app.LastPath);
    if (!folder.isEmpty())
        restoreOptions(m_host.store(), folder);
}

void OptionsController::showAppOptions()
{
    KestSettings& settings = m_host.settings();
    TfrmAppOptions dialog(settings, [this] { m_host.clearRecentFiles(); }, m_host.frameWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Nothing before this point changes the settings from the dialog's fields, so Cancel simply
    // returns. Clamping follows at once, so that the menu look, the word wrap mark and the
    // published section all work from values in range.
    dialog.applyTo(settings);
    clampSettings(settings);
    m_host.applyMenuLook();
    m_view.setWordWrapChecked(settings.app.WordWrap);
    m_host.publishSettings(SettingsChannel::AppSection);
    m_host.appOptionsChanged();
}

// Line numbers, special characters and the active editor's option bits can be changed outside this
// dialog, so they are read back into the settings first; otherwise the dialog would open with
// stale values.
void OptionsController::showEditorOptions()
{
    KestSettings& settings = m_host.settings();
    EditorSettings& e = settings.editor;
    settings.app.ShowLineNumbers = m_view.lineNumbersChecked();
    if (TfrmEditor* doc = m_host.activeDocument())
        e.Options = doc->synEditor()->optionBits();
    // Only this one bit is set or cleared; the other option bits taken from the document stay as
    // they are. It comes after the copy above, so the view's check mark wins over the document's
    // bit.
    if (m_view.specialCharsChecked())
        e.Options |= EditorOption::ShowSpecialChars;
    else
        e.Options &= ~EditorOption::ShowSpecialChars;
    TfrmEditorOptionsDialog dialog(settings, settings.keyBindings, m_host.frameWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.applyTo(settings);
    clampSettings(settings);
    // TabIndent is forced on whatever the dialog returned. As e refers into settings, the bit is
    // part of what is published next.
    e.Options |= EditorOption::TabIndent;
    m_host.publishSettings(SettingsChannel::EditorSection);
    m_view.setLineNumbersChecked(settings.app.ShowLineNumbers);
    m_view.setSpecialCharsChecked(e.Options & EditorOption::ShowSpecialChars);
}

} // namespace kest
