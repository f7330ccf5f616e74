// TfrmGotoBox: the "Go to line number" dialog.
#pragma once

#include <QDialog>

class QSpinBox;

namespace kest {

// Modal, fixed size, centred on the screen. A line number box without limits (the view clamps
// the line), 1 at first; Enter is OK, Esc is Cancel.
class TfrmGotoBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGotoBox(QWidget* parent = nullptr);

    int line() const;
    void setLine(int line);
    QSpinBox* lineBox() const { return m_line; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSpinBox* m_line = nullptr;
};

} // namespace kest
