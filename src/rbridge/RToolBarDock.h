// The R tool bar TBRMain in a dock of the frame: docked at the top (TBRDockTop) or the bottom
// (TBRDockBotton) of the document area, or floating; its place as [RToolbarTBRMain] keeps it.
#pragma once

#include "base/ToolBarDock.h"

#include <QDockWidget>

class QMainWindow;
class QToolBar;

namespace kest {

class RToolBarDock : public QDockWidget {
    Q_OBJECT
public:
    static constexpr const char* TopDockName = "TBRDockTop";
    static constexpr const char* BottomDockName = "TBRDockBotton";
    static constexpr const char* FloatingName = "+";

    // Docks itself at the top of frame; hidden until the first detection tick shows it.
    explicit RToolBarDock(QMainWindow& frame);

    QToolBar* bar() const { return m_bar; }

    // Puts the bar where a saved place says: a dock by its name, floating ("+") at FloatLeft,
    // FloatTop with the width FloatRightX; an empty or unknown DockedTo leaves it where it is.
    void applyPlace(const ToolBarDock& place);
    // Where the bar is now, as the section stores it (visible is left to the caller).
    ToolBarDock place() const;

signals:
    // Docked elsewhere, floated, docked again, or moved while floating.
    void moved();

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    QString dockName() const;

    QMainWindow& m_frame;
    QToolBar* m_bar = nullptr;
    QString m_lastDock = QString::fromLatin1(TopDockName);
    QRect m_floatGeometry;
    bool m_applyingPlace = false;
};

} // namespace kest
