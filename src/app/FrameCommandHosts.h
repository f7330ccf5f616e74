// FrameCommandHosts: the main window as the host of its command controllers.
#pragma once

#include "app/FileController.h"
#include "app/OptionsController.h"
#include "app/ProjectController.h"
#include "app/ToolsController.h"
#include "app/ViewController.h"
#include "app/WindowController.h"
#include "macro/MacroController.h"
#include "print/PrintController.h"
#include "search/SearchController.h"
#include "info/InfoController.h"

namespace kest {

// A forward declaration is enough, since the header holds just a reference; the main window's full
// header is needed in the .cpp alone.
class TfrmKestMain;

// One object stands behind all ten host interfaces, while a controller handed one of them sees
// that interface alone. Where several bases declare the same function, the single override here
// serves them all, so changing it for one controller changes it for the others too. A new pure
// virtual in any base must be implemented here before the class can be created.
class FrameCommandHosts : public FileHost, public WindowHost, public ViewHost, public OptionsHost, public ToolsHost,
                          public MacroHost, public PrintHost, public ProjectHost, public SearchHost,
                          public InfoHost {
public:
    // Stores the reference and calls nothing on the frame, so the host can be built while the
    // frame is still being constructed.
    explicit FrameCommandHosts(TfrmKestMain& frame) : m_frame(frame) {}

    // Shared by several hosts.
    TfrmEditor* activeDocument() const override;
    QList<TfrmEditor*> documents() const override;

    // FileHost
    QWidget* dialogParent() override;
    void newDocument() override;
    void openFile(const QString& path) override;
    void saveAll() override;
    void closeAll() override;
    void closeFrame() override;
    QString lastFolder() const override;
    QStringList fileTypeFilters() const override;
    int maxRecentFiles() const override;

    // WindowHost
    QMdiArea* documentArea() const override;
    // Does nothing for a document that has no tab.
    void showDocument(TfrmEditor* document) override;
    void placeBesideRConsole() override;

    // ViewHost
    AppSettings& appSettings() override;
    void setStatusBarVisible(bool visible) override;
    void setTabStripVisible(bool visible) override;
    void setTabStripStyle(int style) override;
    void setTabStripOnTop(bool top) override;
    void setToolPanelVisible(bool visible) override;
    void placeToolPanel(bool right) override;

    // OptionsHost
    QWidget* frameWindow() override;
    // A mutable reference to the live settings; settingsToStore() gives a separate copy instead.
    KestSettings& settings() override;
    const SettingsStore& store() const override;
    void collectSettings() override;
    KestSettings settingsToStore() const override;
    void clearRecentFiles() override;
    void applyMenuLook() override;
    void publishSettings(SettingsChannel::Sections asked) override;
    void appOptionsChanged() override;
    TdmSyn& highlighters() override;
    QString shownHighlighter() const override;
    void toggleReadOnly() override;

    // ToolsHost
    void runDocumentCommand(const QString& name) override;
    void searchInFiles() override;
    void runLineFilter() override;

    // SearchHost
    QList<TfrmEditor*> documentsByActivation() const override;
    void openFileAtLine(const QString& path, int line) override;

    // PrintHost
    QString frameTitle() const override;
    PrintSettings& printSettings() override;
    // ProjectHost
    TfrmEditor* documentOfPath(const QString& path) const override;
    // False means the window refused to close and the document is still open.
    bool closeDocument(TfrmEditor* document) override;
    void repaintActiveDocument() override;
    void showProjectTab() override;
    // Empty unless filterIndex is above 0.
    QString defaultSaveExtension(int filterIndex, const QString& fileName) const override;
    bool removeExtensionsOnSaveAs() const override;
    void AddRecentFile(const QString& path) override;
    void refreshComputerFiles() override;
    // Remembered in the frame's drag state until the next call replaces it or clearDraggedPath()
    // empties the path.
    void setDraggedProjectNode(int kind, const QString& path) override;
    void clearDraggedPath() override;

    // InfoHost
    void openInstallFile(const QString& relativePath) override;

private:
    // Not owned: the frame must outlive this host, and the members used through it must exist by
    // the time a host function is called.
    TfrmKestMain& m_frame;
};

} // namespace kest
