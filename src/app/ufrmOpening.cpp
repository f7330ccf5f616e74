// The start-up splash.
#include "app/ufrmOpening.h"

#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>

namespace kest {

// Shows a start-up picture in a fixed-size window, centred on the primary screen, with a progress
// bar along the bottom edge. setProgress paints each step itself, so the bar moves even while
// start-up work keeps the event loop from running. paintEvent draws the picture unscaled from the
// top left corner.
TfrmOpening::TfrmOpening(const QString& bitmapPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::SplashScreen)
    , m_picture(bitmapPath)
{
    setObjectName("frmOpening");
    setWindowTitle(QStringLiteral("Kest-R: loading program"));
    constexpr int Width = 400, Height = 316, BarHeight = 18;
    setFixedSize(Width, Height);
    m_status = new QStatusBar(this);
    m_status->setObjectName("stbOpening");
    m_status->setSizeGripEnabled(false);
    m_status->setGeometry(0, Height - BarHeight, Width, BarHeight);
    m_progress = new QProgressBar(m_status);
    m_progress->setRange(0, 5);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(0, 2, Width, BarHeight - 2);
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmOpening::setProgress(int step)
{
    m_progress->setValue(step);
    repaint();
    m_progress->repaint();
    // Handles pending window events but leaves clicks and keys queued, so no user action runs in
    // the middle of start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmOpening::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace kest
