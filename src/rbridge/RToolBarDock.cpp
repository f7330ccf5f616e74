// The R tool bar's dock and its saved place.
#include "rbridge/RToolBarDock.h"

#include "base/ScreenPlace.h"

#include <QMainWindow>
#include <QMoveEvent>
#include <QToolBar>

namespace kest {

// Keeps the R tool bar in a dock widget and converts between its live position and a ToolBarDock
// record. The constructor builds and docks the bar, then listens to Qt's docking signals.
// applyPlace() turns a record into a position and place() reads one back; both rely on m_lastDock
// and m_floatGeometry, which the signal handlers and moveEvent() refresh as the bar is moved.
RToolBarDock::RToolBarDock(QMainWindow& frame)
    : QDockWidget(QStringLiteral("R toolbar"), &frame)
    , m_frame(frame)
{
    setObjectName("TBRMainDock");
    // Movable and floatable, never closed by the user: View, Toolbars, R decides.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable
                | QDockWidget::DockWidgetVerticalTitleBar);
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    toggleViewAction()->setVisible(false); // the frame's tool-bar menu has its own R item
    m_bar = new QToolBar(QStringLiteral("R toolbar"), this);
    m_bar->setObjectName("TBRMain");
    m_bar->setIconSize(QSize(16, 16));
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
    setWidget(m_bar);
    frame.addDockWidget(Qt::TopDockWidgetArea, this);
    hide();
    // Connected after addDockWidget(), so the constructor's own docking does not reach this
    // handler.
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea) {
        if (!isFloating())
            m_lastDock = dockName();
        emit moved();
    });
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // Undocked, the bar is as wide as its buttons, not as the dock it left.
        if (floating && !m_applyingPlace)
            resize(sizeHint());
        emit moved();
    });
}

QString RToolBarDock::dockName() const
{
    switch (m_frame.dockWidgetArea(const_cast<RToolBarDock*>(this))) {
    case Qt::TopDockWidgetArea: return QString::fromLatin1(TopDockName);
    case Qt::BottomDockWidgetArea: return QString::fromLatin1(BottomDockName);
    default: return QString();
    }
}

void RToolBarDock::applyPlace(const ToolBarDock& place)
{
    // setFloating() below emits topLevelChanged, whose handler would otherwise resize the bar to
    // its size hint. The flag does not hold back moved().
    m_applyingPlace = true;
    if (place.lastDock == QLatin1String(TopDockName) || place.lastDock == QLatin1String(BottomDockName))
        m_lastDock = place.lastDock;
    // floatRightX is used as a width: left 100 and right 300 make a bar 300 wide, not 200. Zero or
    // less keeps the geometry remembered so far.
    if (place.floatRightX > 0)
        m_floatGeometry = QRect(place.floatLeft, place.floatTop, place.floatRightX, sizeHint().height());
    if (place.dockedTo == QLatin1String(TopDockName) || place.dockedTo == QLatin1String(BottomDockName)) {
        setFloating(false);
        m_frame.addDockWidget(place.dockedTo == QLatin1String(TopDockName) ? Qt::TopDockWidgetArea
                                                                           : Qt::BottomDockWidgetArea,
                              this);
        m_lastDock = place.dockedTo;
    } else if (place.dockedTo == QLatin1String(FloatingName)) {
        setFloating(true);
        const int width = place.floatRightX > 0 ? place.floatRightX : sizeHint().width();
        setGeometry(reachableGeometry(QRect(place.floatLeft, place.floatTop, width, sizeHint().height()),
                                      availableScreenAreas()));
        // Read back so that the place in use is remembered, not the one asked for.
        m_floatGeometry = geometry();
    }
    m_applyingPlace = false;
}

ToolBarDock RToolBarDock::place() const
{
    ToolBarDock place;
    place.present = true;
    // isHidden() rather than isVisible(), so a bar in a frame that is not shown yet still counts
    // as visible.
    place.visible = !isHidden();
    place.dockedTo = isFloating() ? QString::fromLatin1(FloatingName) : dockName();
    place.lastDock = m_lastDock;
    // While m_floatGeometry is still null its width is 0, which applyPlace() takes as no saved
    // width.
    const QRect floating = isFloating() ? geometry() : m_floatGeometry;
    place.floatLeft = floating.x();
    place.floatTop = floating.y();
    place.floatRightX = floating.width();
    return place;
}

void RToolBarDock::moveEvent(QMoveEvent* event)
{
    QDockWidget::moveEvent(event);
    if (isFloating()) {
        m_floatGeometry = geometry();
        emit moved();
    }
}

} // namespace kest
