// TfrmOpening: the splash window shown while Kest-R starts, with its progress bar.
#pragma once

#include <QDialog>
#include <QPixmap>

class QProgressBar;
class QStatusBar;

namespace kest {

class TfrmOpening : public QDialog {
    Q_OBJECT
public:
    // Loads the picture from bitmapPath; check loaded() before showing.
    explicit TfrmOpening(const QString& bitmapPath, QWidget* parent = nullptr);
    bool loaded() const { return !m_picture.isNull(); }
    // Sets the progress (0..5) and paints at once.
    void setProgress(int step);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QStatusBar* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace kest
