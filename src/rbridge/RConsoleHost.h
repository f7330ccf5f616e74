// RConsoleHost: what the R console controller asks of the main window that creates it.
#pragma once

#include "base/HotKeySettings.h"

#include <QString>

class QMainWindow;
class QMenu;

namespace kest {

struct AppSettings;
struct ToolBarDock;
class RDocument;

class RConsoleHost {
public:
    virtual ~RConsoleHost() = default;

    // The frame: the R actions become its children (found by name like its own), the R tool
    // bar docks in it.
    virtual QMainWindow* frameWindow() = 0;
    // The R menu ("menR"): the controller's items go above what it holds already.
    virtual QMenu* rMenu() = 0;
    // View, Toolbars: gets View, Toolbars, R.
    virtual QMenu* toolBarsMenu() = 0;

    // The settings the controller reads, current and read-only.
    virtual const AppSettings& appSettings() const = 0;
    virtual bool rToolbarVisible() const = 0;
    // Where the R tool bar sat when the settings were read or last changed.
    virtual const ToolBarDock& rToolBarPlace() const = 0;
    // The settings the controller changes, in memory.
    virtual void setRguiPreferred(const QString& program) = 0;
    virtual void setHotKeysActive(bool active) = 0;
    virtual void setHotKeys(const HotKeyTexts& texts) = 0;
    virtual void setRToolbarVisible(bool visible) = 0;
    virtual void setRToolBarPlace(const ToolBarDock& place) = 0;
    // The settings file (Kest.ini in the data folder).
    virtual QString settingsFilePath() const = 0;
    // The immediate writes of the tool-bar position sections and of the R tool bar's visibility.
    virtual bool writeToolBarPositions() = 0;
    virtual bool writeRToolbarVisible(bool visible) = 0;

    // The open documents: how many there are (tabs), and the active one as the R commands see
    // it (null when none); the object stays valid until the next call.
    virtual int documentCount() const = 0;
    virtual RDocument* activeRDocument() = 0;

    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual void setStatusToolTip(int panel, const QString& text) = 0;
    virtual QString statusText(int panel) const = 0;
    // Brings the program to the foreground.
    virtual void bringToFront() = 0;
    // The application options dialog, where the preferred R program is chosen; returns when it closes.
    virtual void showApplicationOptions() = 0;
};

} // namespace kest
