// A frame for the R console controller without the main window: menus, settings file, status
// panels and one optional document.
#pragma once

#include "FakeDocument.h"

#include "base/IniFile.h"
#include "base/KestSettings.h"
#include "rbridge/RConsoleHost.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <array>
#include <functional>

// Answers the controller's questions about its frame from plain members that a test can set
// beforehand and inspect afterwards. Values passed to the setters land in settingsValue and the
// getters read them back from there, while file writes go to a settings file in a temporary
// folder. Other requests, such as raising the window or showing the options, are only counted or
// logged.
class FakeHost final : public kest::RConsoleHost {
public:
    FakeHost()
    {
        // Both menus are children of the frame, which deletes them, so the raw pointers must not
        // be deleted elsewhere. Only the R menu is put on the menu bar.
        rMenuObject = new QMenu(QStringLiteral("&R"), &frame);
        rMenuObject->setObjectName("menR");
        rMenuObject->addAction(QStringLiteral("Database of parameters completion proposal - RPCP"))->setObjectName("menRDPP");
        toolBars = new QMenu(QStringLiteral("Toolbars"), &frame);
        frame.menuBar()->addMenu(rMenuObject);
        frame.setCentralWidget(new QWidget(&frame));
        frame.resize(800, 600);
    }

    QMainWindow* frameWindow() override { return &frame; }
    QMenu* rMenu() override { return rMenuObject; }
    QMenu* toolBarsMenu() override { return toolBars; }
    const kest::AppSettings& appSettings() const override { return settingsValue.app; }
    bool rToolbarVisible() const override { return settingsValue.RToolbarVisible; }
    const kest::ToolBarDock& rToolBarPlace() const override { return settingsValue.rMainBar; }
    void setRguiPreferred(const QString& program) override { settingsValue.app.RguiPreferred = program; }
    void setHotKeysActive(bool active) override { settingsValue.app.KestRHotKeysActive = active; }
    void setHotKeys(const kest::HotKeyTexts& texts) override { settingsValue.hotKeys = texts; }
    void setRToolbarVisible(bool visible) override { settingsValue.RToolbarVisible = visible; }
    void setRToolBarPlace(const kest::ToolBarDock& place) override { settingsValue.rMainBar = place; }
    QString settingsFilePath() const override { return folder.filePath(QStringLiteral("Kest.ini")); }
    // Loads the file before writing, so that a toolbar position is added to what writeIni or an
    // earlier call stored instead of replacing it. The result is that of the save.
    bool writeToolBarPositions() override
    {
        ++positionWrites;
        kest::IniFile ini(settingsFilePath());
        ini.load();
        kest::writeToolBarDock(ini, QStringLiteral("TBRMain"), settingsValue.rMainBar);
        return ini.save();
    }
    // Logs the value and reports success; neither the file nor settingsValue changes, so the log
    // is the only trace of the call.
    bool writeRToolbarVisible(bool visible) override
    {
        visibleWrites << visible;
        return true;
    }
    int documentCount() const override { return document ? 1 : 0; }
    kest::RDocument* activeRDocument() override { return document.get(); }
    // The panel number indexes the array directly, so it has to lie between 0 and 5.
    void setStatusText(int panel, const QString& text) override { status[panel] = text; }
    QString statusText(int panel) const override { return status[panel]; }
    void setStatusToolTip(int panel, const QString& text) override { statusTips[panel] = text; }
    void bringToFront() override { ++broughtToFront; }
    // The callback plays the user in the options dialog: it gets the live settings by reference
    // and can edit them before this returns. When it is unset, the call is just counted.
    void showApplicationOptions() override
    {
        ++optionsShown;
        if (optionsDialog)
            optionsDialog(settingsValue);
    }

    // Writes a settings file for applySettings to read.
    void writeIni(const QByteArray& text)
    {
        // There is no load here, so the given text alone becomes the file's content.
        kest::IniFile ini(settingsFilePath());
        ini.setText(text);
        ini.save();
    }

    // Declared first and so destroyed last: the directory outlives the frame and the document.
    QTemporaryDir folder;
    QMainWindow frame;
    QMenu* rMenuObject = nullptr;
    QMenu* toolBars = nullptr;
    kest::KestSettings settingsValue;
    std::unique_ptr<FakeDocument> document;
    std::array<QString, 6> status{};
    std::array<QString, 6> statusTips{};
    std::function<void(kest::KestSettings&)> optionsDialog;
    int positionWrites = 0;
    QList<bool> visibleWrites;
    int broughtToFront = 0;
    int optionsShown = 0;
};
