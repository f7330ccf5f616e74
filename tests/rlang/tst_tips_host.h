// A document host for parameter-tip tests: settings to change and the status panels to read.
#pragma once

#include "base/KestSettings.h"
#include "editor/DocumentHost.h"

#include <QString>
#include <array>

// Stands in for the main window so that editor code can run without one. Settings are handed out
// by reference, so a change made on either side is seen by both, and status texts land in panels,
// where a test reads them. The other overrides do nothing or return a fixed answer.
class TipTestHost : public kest::DocumentHost {
public:
    kest::KestSettings m_settings;
    // Indexed by the panel number the caller passes, 0 to 5; it keeps the last text of each panel
    // until overwritten.
    std::array<QString, 6> panels;

    kest::KestSettings& settings() override { return m_settings; }
    int untitledCounter() const override { return 1; }
    bool takeMaximizeNextWindow() override { return false; }
    QAction* frameAction(const QString&) const override { return nullptr; }
    void buildRecentFilesMenu(QMenu*) override {}
    void AddRecentFile(const QString&) override {}
    // at() throws for a number outside 0 to 5; a negative one becomes a huge size_t and throws
    // too.
    void setStatusText(int panel, const QString& text) override { panels.at(size_t(panel)) = text; }
    void UpdateCaretStatus(kest::EditorView*) override {}
    void ShowFileSize(const QString&) override {}
    void SetTabMarker(kest::TfrmEditor*, const QString&) override {}
    void renameTab(kest::TfrmEditor*, const QString&) override {}
    int highlighterMark(const kest::TfrmEditor*) const override { return -1; }
    void chooseHighlighterByExtension(kest::TfrmEditor*) override {}
    void applyRememberedHighlighter(kest::TfrmEditor*) override {}
    void stepTab(int) override {}
    QString runSaveDialog(const QString&, const QString&) override { return {}; }
    bool readOnlyCommandChecked() const override { return false; }
    void setReadOnlyCommand(bool) override {}
    void documentSaveStateChanged(bool) override {}
    void documentCreated(kest::TfrmEditor*) override {}
    void documentClosing(kest::TfrmEditor*) override {}
    void editorLookChanged(kest::EditorView*) override {}
    bool pasteIntoFilterBox() override { return false; }
};
