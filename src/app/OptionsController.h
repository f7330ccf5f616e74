// OptionsController: the Options commands — the application and editor options dialogs, backup
// and restore, syntax colours, the tip table, the start-up options, always on top, read only —
// and the Options menu, over a narrow host.
#pragma once

#include "base/SettingsChannel.h"
#include "commands/MenuTable.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;

namespace kest {

class CommandRegistry;
class SettingsStore;
class TdmSyn;
class TfrmEditor;
class ViewController;
struct KestSettings;

class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    virtual QWidget* frameWindow() = 0;
    virtual KestSettings& settings() = 0;
    virtual const SettingsStore& store() const = 0;
    // Brings the settings in memory up to date with the window (before a backup).
    virtual void collectSettings() = 0;
    // The settings as the files keep them.
    virtual KestSettings settingsToStore() const = 0;
    virtual QList<TfrmEditor*> documents() const = 0;
    virtual TfrmEditor* activeDocument() const = 0;
    virtual void clearRecentFiles() = 0;
    virtual void applyMenuLook() = 0;
    // Sends the asked sections of the settings that changed to the open documents.
    virtual void publishSettings(SettingsChannel::Sections asked) = 0;
    // The application options changed: parts that keep a copy follow.
    virtual void appOptionsChanged() = 0;
    virtual TdmSyn& highlighters() = 0;
    // The list name the highlighter box shows.
    virtual QString shownHighlighter() const = 0;
    // Flips the active document's read-only state.
    virtual void toggleReadOnly() = 0;
};

class OptionsController : public QObject {
    Q_OBJECT
public:
    OptionsController(CommandRegistry& commands, OptionsHost& host, ViewController& view, QWidget* menuParent);

    QMenu* optionsMenu() const { return m_optionsMenu; }
    // Options, Syntax, Set: the highlighter items go there.
    QMenu* syntaxSetMenu() const;

    // After the settings are read: the start-up check marks and always on top.
    void applySettings();
    bool alwaysOnTopChecked() const;
    bool openMaxedChecked() const;
    // The Read only command's check mark, with its picture.
    bool readOnlyChecked() const;
    void setReadOnlyChecked(bool checked);
    // Unchecks Read only when the last document is gone; the picture stays as it was.
    void clearReadOnlyCheck();
    void toggleAlwaysOnTop();

    void showAppOptions();
    void showEditorOptions();

    static const MenuItem& optionsMenuTable();
    // The R menu's own entries (the R bridge adds its commands above them).
    static const MenuItem& rMenuTable();
    // The settings bar: always on top, word wrap and the highlighter box.
    static const std::vector<MenuItem>& settingsBarTable();

private:
    void backup();
    void restore();

    CommandRegistry& m_commands;
    OptionsHost& m_host;
    ViewController& m_view;
    QMenu* m_optionsMenu = nullptr;
    QAction* m_startWithNewFile = nullptr;
    QAction* m_openMaxed = nullptr;
    QAction* m_alwaysOnTop = nullptr;
    QAction* m_readOnly = nullptr;
};

} // namespace kest
