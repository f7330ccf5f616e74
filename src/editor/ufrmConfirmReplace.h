// TfrmConfirmReplace: the "Confirm replace" question asked before each replacement of a run.
#pragma once

#include <QDialog>

class QLabel;

namespace kest {

class TfrmConfirmReplace : public QDialog {
    Q_OBJECT
public:
    // What exec() returns.
    enum Answer { Cancel = 0, Replace, Skip, ReplaceAll };

    explicit TfrmConfirmReplace(QWidget* parent = nullptr);

    // "Replace this occurence of "<text>"?"
    void setSearchText(const QString& text);
    QString questionText() const;

    // Where the dialog goes for an occurrence, all in screen coordinates: at the occurrence's x,
    // moved left so it does not pass the window's right edge (centred on the window when it is
    // at least as wide); 4 pixels below the occurrence's line when the bottom of that line lies
    // in the upper two thirds of the window, otherwise 4 pixels above the line's top.
    static QPoint placement(QSize dialog, QPoint occurrence, int lineTop, int lineBottom, const QRect& window);

private:
    QLabel* m_text = nullptr;
};

} // namespace kest
