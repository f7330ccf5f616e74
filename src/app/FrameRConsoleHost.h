// FrameRConsoleHost: the main window as the R console controller's host.
#pragma once

#include "rbridge/RConsoleHost.h"
#include "rbridge/RDocument.h"

namespace kest {

class TfrmKestMain;

// Lets the R console controller work against RConsoleHost without knowing the main window's type.
// Being final, it is adapted by changing the class itself, not by deriving from it.
class FrameRConsoleHost final : public RConsoleHost {
public:
    // The frame is kept by reference and never owned, so it must outlive this host.
    explicit FrameRConsoleHost(TfrmKestMain& frame) : m_frame(frame) {}

    QMainWindow* frameWindow() override;
    QMenu* rMenu() override;
    QMenu* toolBarsMenu() override;
    const AppSettings& appSettings() const override;
    bool rToolbarVisible() const override;
    const ToolBarDock& rToolBarPlace() const override;
    void setRguiPreferred(const QString& program) override;
    void setHotKeysActive(bool active) override;
    void setHotKeys(const HotKeyTexts& texts) override;
    void setRToolbarVisible(bool visible) override;
    void setRToolBarPlace(const ToolBarDock& place) override;
    QString settingsFilePath() const override;
    bool writeToolBarPositions() override;
    bool writeRToolbarVisible(bool visible) override;
    int documentCount() const override;
    RDocument* activeRDocument() override;
    void setStatusText(int panel, const QString& text) override;
    QString statusText(int panel) const override;
    void setStatusToolTip(int panel, const QString& text) override;
    void bringToFront() override;
    void showApplicationOptions() override;

private:
    TfrmKestMain& m_frame;
    // Held by value, so it is created and destroyed with the host; a pointer to it is not to be
    // kept longer than the host. This member is why the header includes the full RDocument.h.
    EditorRDocument m_document;
};

} // namespace kest
