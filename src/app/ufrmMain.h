// TfrmKestMain: the main frame — documents as MDI children with one tab each, the status bar,
// the settings, and the ways files reach the program; its commands live in small controllers
// (File, Window, View, Options, Tools, the documents' own and the R bridge's) over one registry.
#pragma once

#include "app/RecentFiles.h"
#include "base/KestSettings.h"
#include "base/SettingsChannel.h"
#include "base/StatusPanels.h"
#include "editor/DocumentHost.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

namespace kest {

class CommandRegistry;
class DocumentCommands;
class DocumentTabBar;
class FileController;
class FrameCommandHosts;
class FrameRConsoleHost;
class MacroController;
class InfoController;
class OptionsController;
class PrintController;
class ProjectController;
class RConsoleController;
class SearchController;
class ToolPanel;
class ToolsController;
class ViewController;
class WindowController;
class SettingsStore;
class TdmSyn;
class TfrmEditor;
struct FileTypeFilterSet;

class TfrmKestMain : public QMainWindow, public DocumentHost {
    Q_OBJECT
public:
    // Reads the settings from store (which the frame keeps using for every write).
    // The highlighter module lives before and after the frame (the start-up code owns it).
    TfrmKestMain(SettingsStore& store, TdmSyn& syn, QWidget* parent = nullptr);
    ~TfrmKestMain() override;

    // Opening files.
    void OpenFileAtLine(const QString& path, int line);
    void OpenInstallFile(const QString& relativePath);
    void openStartupEntry(const QString& entry);
    // Files dropped from a file manager.
    void openDroppedUrls(const QList<QUrl>& urls);
    // Brings the application to the front, restoring it when minimised.
    void bringToFront();

    // Frame commands callable from code and tests.
    void newDocument();
    void saveAll();
    void closeAll();

    int ActiveDocumentIndex() const;
    int FindDocumentIndex(const QString& path) const;
    QList<TfrmEditor*> documents() const;
    TfrmEditor* activeDocument() const;
    DocumentTabBar* tabs() const { return m_tabs; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QString statusText(int panel) const;
    // A command by its name; an unknown name is a programming error.
    QAction* action(const QString& name) const;
    CommandRegistry& commands() const override { return *m_commands; }
    DocumentCommands& documentCommands() const override { return *m_documentCommands; }
    QComboBox* syntaxBox() const { return m_cbSyntax; }
    ToolPanel* toolPanel() const { return m_toolPanel; }
    ProjectController* projects() const { return m_project; }
    const RecentList& recentFiles() const;
    const FileTypeFilterSet& fileTypes() const { return *m_fileTypes; }

    // The whole settings in memory; documents and the R console see only their sections.
    KestSettings& settings() { return m_settings; }
    // Sends those of the asked sections that changed through the settings channel.
    SettingsChannel::Sections publishSettings(SettingsChannel::Sections asked = SettingsChannel::AllSections);

    // DocumentHost
    const AppSettings& appSettings() const override { return m_settings.app; }
    const EditorSettings& editorSettings() const override { return m_settings.editor; }
    const FontSettings& fontSettings() const override { return m_settings.font; }
    const KeyBindingList& keyBindings() const override { return m_settings.keyBindings; }
    const SearchSettings& searchSettings() const override { return m_settings.search; }
    const QStringList& searchTextHistory() const override { return m_settings.SearchTextHistory; }
    const SettingsChannel& settingsChannel() const override { return m_settingsChannel; }
    void setLastPath(const QString& folder) override { m_settings.app.LastPath = folder; }
    void setSearchOptions(const SearchSettings& options) override { m_settings.search = options; }
    void setSearchTextHistory(const QStringList& history) override { m_settings.SearchTextHistory = history; }
    int untitledCounter() const override { return m_untitledCounter; }
    bool takeMaximizeNextWindow() override;
    void AddRecentFile(const QString& path) override;
    void setStatusText(int panel, const QString& text) override;
    void UpdateCaretStatus(EditorView* view) override;
    void ShowFileSize(const QString& path) override;
    void SetTabMarker(TfrmEditor* document, const QString& marker) override;
    void renameTab(TfrmEditor* document, const QString& path) override;
    int highlighterMark(const TfrmEditor* document) const override;
    // Frees the tab of a closing document and repaints the strip.
    void RemoveDocumentTab(TfrmEditor* document);
    void chooseHighlighterByExtension(TfrmEditor* document) override;
    void chooseHighlighterForFile(TfrmEditor* document, const QString& path, const QByteArray& head) override;
    void applyRememberedHighlighter(TfrmEditor* document) override;
    void stepTab(int direction) override;
    QString runSaveDialog(const QString& folder, const QString& proposedName) override;
    bool readOnlyCommandChecked() const override;
    void setReadOnlyCommand(bool checked) override;
    void documentSaveStateChanged(bool modified) override;
    void documentCreated(TfrmEditor* document) override;
    void documentClosing(TfrmEditor* document) override;
    bool pasteIntoFilterBox() override;
    void editorLookChanged(EditorView* view) override;
    DragState& dragState() override { return m_dragState; }
    void dropDraggedItem() override;
    TdmSyn& highlighters() const { return m_syn; }

    // Tests replace the save dialog: given folder and proposed name, return (path, filter index).
    using SaveDialogHook = std::function<std::pair<QString, int>(const QString&, const QString&)>;
    void setSaveDialogHook(SaveDialogHook hook) { m_saveDialogHook = std::move(hook); }
    QString DefaultSaveExtension;

    // The flat menu look of the Appearance setting, for the frame and every document's menus.
    void applyMenuLook();

    // The R console bridge: the R menu's commands, the R tool bar, detection and hotkeys.
    RConsoleController* rConsole() const { return m_rConsole; }
    // The macro recorder and its Record and Play commands.
    MacroController* macros() const { return m_macro; }
    // Search in files, its results window in the bottom panel, the line filter.
    SearchController* searchController() const { return m_search; }
    // The tool-bar band's context menu, with View, Toolbars, R.
    QMenu* createPopupMenu() override;

signals:
    // The application options changed (OK in their dialog): parts that keep a copy follow.
    void appOptionsChanged();
    // A document window became active (or none is).
    void activeDocumentChanged(kest::TfrmEditor* document);
    // A drag of the project's root node (0) or of a group node (1) was dropped: the project
    // tree opens every file of the project or of the selected group.
    void projectNodesDropped(int kind);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Construction (ufrmMainCommands.cpp): the command controllers, then the menus and bars
    // built from their tables.
    void createCommands();
    void createMenus();
    void createToolBars();
    void createStatusBar();

    // Settings (ufrmMain.cpp).
    void applySettings();
    void collectSettings();
    void writeStartupSettings();
    // The settings as the files keep them (the editor options' forced bits as stored).
    KestSettings settingsToStore() const;
    // The tool panel (ufrmMainTools.cpp).
    void createToolPanel();
    void applyToolPanelSettings();
    void collectToolPanelSettings();
    void placeToolPanel(bool right);
    void arrangeBand();

    // Documents and tabs (ufrmMainDocuments.cpp).
    TfrmEditor* createDocumentWindow();
    // Gives a document window the icon all of them share. Its system menu comes with its own
    // copies of the style's title-bar icons; the windows share the first one's instead (by the
    // item's text).
    void shareWindowIcons(QMdiSubWindow* window);
    // False when the file could not be read (the error was shown and nothing opened).
    bool LoadIntoWindow(const QString& path, bool newWindow);
    // Closes a window without questions and without the last-document minimising.
    void discardDocumentWindow(TfrmEditor* document);
    void onSubWindowActivated(QMdiSubWindow* window);
    void onTabChanged(int index);
    void onTabMoved(int from, int to);
    QMdiSubWindow* subWindowOf(TfrmEditor* document) const;
    int tabOf(const TfrmEditor* document) const;
    void setTabCaption(int tab, const QString& marker);
    void applyHighlighter(TfrmEditor* document, const QString& listName);
    // The "Set" item of the name checked and bold, every other plain; the box's item selected.
    void markSyntaxSetItem(const QString& listName);
    void selectSyntaxBoxItem(const QString& listName);
    void applyListNameToControls(const QString& listName);
    void onSyntaxChosen(const QString& listName, bool fromMenu);
    void enableDocumentCommands(bool on);
    void lastDocumentClosed();
    void mergeMenus(TfrmEditor* document);

    void toggleReadOnly();
    void setTabStripOnTop(bool top);

    SettingsStore& m_store;
    TdmSyn& m_syn;
    KestSettings m_settings;
    SettingsChannel m_settingsChannel;
    int m_storedEditorOptions = EditorOption::Default; // the editor options as Kest.ini holds them
    std::unique_ptr<FileTypeFilterSet> m_fileTypes;
    int m_untitledCounter = 0;
    bool m_maximizeNextWindow = false;
    bool m_closingAll = false;
    bool m_discardingWindow = false; // a window whose file could not be read goes again
    SaveDialogHook m_saveDialogHook;
    QIcon m_documentIcon;
    QHash<QString, QIcon> m_systemMenuIcons;

    QMdiArea* m_mdi = nullptr;
    DocumentTabBar* m_tabs = nullptr;
    QWidget* m_centre = nullptr;
    ToolPanel* m_toolPanel = nullptr;
    QSplitter* m_splTools = nullptr;
    std::array<QLabel*, StatusPanel::Count> m_panels{};
    QTimer* m_timerStartNewFile = nullptr;
    QComboBox* m_cbSyntax = nullptr;
    QLineEdit* m_filterBox = nullptr;
    QPointer<TfrmEditor> m_lastActive;
    DragState m_dragState;

    // The commands and the controllers that own them (ufrmMainCommands.cpp).
    friend class FrameCommandHosts;
    CommandRegistry* m_commands = nullptr;
    std::unique_ptr<FrameCommandHosts> m_hosts;
    FileController* m_file = nullptr;
    WindowController* m_window = nullptr;
    ViewController* m_view = nullptr;
    OptionsController* m_options = nullptr;
    ToolsController* m_tools = nullptr;
    MacroController* m_macro = nullptr;
    PrintController* m_print = nullptr;
    ProjectController* m_project = nullptr;
    InfoController* m_info = nullptr;
    DocumentCommands* m_documentCommands = nullptr;
    SearchController* m_search = nullptr;

    QMenu* m_syntaxSetMenu = nullptr;
    QMenu* m_rMenu = nullptr;
    std::array<QToolBar*, BandBarCount> m_bandBars{};
    QActionGroup* m_syntaxGroup = nullptr;

    // The R console bridge (ufrmMainR.cpp).
    friend class FrameRConsoleHost;
    void createRConsole();
    std::unique_ptr<FrameRConsoleHost> m_rHost;
    RConsoleController* m_rConsole = nullptr;
};

} // namespace kest
