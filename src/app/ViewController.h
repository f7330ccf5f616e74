// ViewController: the View commands — status bar, tab strip (visible, style, position), line
// numbers, special characters, word wrap, the split commands and the tool panel (visible, side) —
// the View menu and the tools bar, over a narrow host.
#pragma once

#include "commands/MenuTable.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;

namespace kest {

class CommandRegistry;
class TfrmEditor;
struct AppSettings;

class ViewHost {
public:
    virtual ~ViewHost() = default;
    // The application settings the View commands show and change.
    virtual AppSettings& appSettings() = 0;
    virtual QList<TfrmEditor*> documents() const = 0;
    virtual TfrmEditor* activeDocument() const = 0;
    virtual void setStatusBarVisible(bool visible) = 0;
    virtual void setTabStripVisible(bool visible) = 0;
    virtual void setTabStripStyle(int style) = 0;
    virtual void setTabStripOnTop(bool top) = 0;
    virtual void setToolPanelVisible(bool visible) = 0;
    // Puts the tool panel at the left or right of the documents, keeping its width.
    virtual void placeToolPanel(bool right) = 0;
};

class ViewController : public QObject {
    Q_OBJECT
public:
    ViewController(CommandRegistry& commands, ViewHost& host, QWidget* menuParent);

    QMenu* viewMenu() const { return m_viewMenu; }
    // View, Toolbars: the tool bars' toggles go there.
    QMenu* toolBarsMenu() const;

    // After the settings are read: the check marks, the tab strip's style and position.
    void applySettings();
    // The tab strip's style and position from the settings, with their radio items.
    void applyTabStyle();
    void applyTabPosition();
    // The tool panel at the right or the left, with the settings, radio items and Align button.
    void setToolPanelSide(bool right);

    bool lineNumbersChecked() const;
    void setLineNumbersChecked(bool on);
    bool specialCharsChecked() const;
    void setSpecialCharsChecked(bool on);
    bool wordWrapChecked() const;
    void setWordWrapChecked(bool on);
    bool tabsVisibleChecked() const;
    bool toolPanelChecked() const;
    void setToolPanelChecked(bool on);

    static const MenuItem& viewMenuTable();
    static const std::vector<MenuItem>& toolsBarTable();

private:
    CommandRegistry& m_commands;
    ViewHost& m_host;
    QMenu* m_viewMenu = nullptr;
    QAction* m_lineNumbers = nullptr;
    QAction* m_specialChars = nullptr;
    QAction* m_wordWrap = nullptr;
    QAction* m_tabsVisible = nullptr;
    QAction* m_toolPanel = nullptr;
    QAction* m_toolsAlign = nullptr;
    QList<QAction*> m_tabStyles;
    QAction* m_tabsTop = nullptr;
    QAction* m_tabsBottom = nullptr;
    QAction* m_toolsLeft = nullptr;
    QAction* m_toolsRight = nullptr;
};

} // namespace kest
