// TfrmAppOptions: the "Application options" dialog over the general settings.
#pragma once

#include "base/KestSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QSlider;
class QSpinBox;
class QToolButton;

namespace kest {

class TfrmAppOptions : public QDialog {
    Q_OBJECT
public:
    // Fills the controls from the settings; clearMru runs at once when "Clear MRU" is pressed.
    TfrmAppOptions(const KestSettings& settings, std::function<void()> clearMru, QWidget* parent = nullptr);

    // Writes the controls back (the order of the OK rules); only meaningful after OK.
    void applyTo(KestSettings& settings) const;

    QCheckBox* enableServer() const { return m_rAsServer; }
    QSlider* delaySlider() const { return m_delay; }

private:
    void chooseColor();
    void chooseRgui();
    void showColor();

    QSpinBox* m_maxFiles = nullptr;
    QSpinBox* m_searchListMax = nullptr;
    QCheckBox* m_rememberSearch = nullptr;
    QCheckBox* m_minimize = nullptr;
    QCheckBox* m_removeExtensions = nullptr;
    QCheckBox* m_undoAfterSave = nullptr;
    QCheckBox* m_activeLine = nullptr;
    QToolButton* m_activeLineColor = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QCheckBox* m_appearance = nullptr;
    QLineEdit* m_startComment = nullptr;
    QLineEdit* m_endComment = nullptr;
    QLabel* m_commentNote = nullptr;
    QCheckBox* m_rResources = nullptr;
    QCheckBox* m_consoleTmux = nullptr;
    QCheckBox* m_focusEditor = nullptr;
    QCheckBox* m_confirmRemove = nullptr;
    QCheckBox* m_functionWords = nullptr;
    QCheckBox* m_tipAlways = nullptr;
    QListWidget* m_trigger = nullptr;
    QCheckBox* m_rAsServer = nullptr;
    QSlider* m_delay = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLineEdit* m_rgui = nullptr;
    int m_color = 0;
};

} // namespace kest
