// TfrmAbout: the program's name, version, build, libraries, memory and licence.
#pragma once

#include <QDialog>

namespace kest {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    // Every line the box shows, top to bottom.
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
};

} // namespace kest
