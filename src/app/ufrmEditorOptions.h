// TfrmEditorOptionsDialog: the "Editor options" dialog over the shared editor options and the
// key bindings.
#pragma once

#include "base/KestSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontDialog;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace kest {

class ColorSwatch;

// The editor font: a fixed-pitch font with its effects, and the colour of the text.
class EditorFontDialog : public QDialog {
    Q_OBJECT
public:
    EditorFontDialog(const QFont& font, int color, QWidget* parent = nullptr);
    QFont selectedFont() const;
    QFontDialog* fontChooser() const { return m_chooser; }
    // The colour in its stored form (a system colour or none included).
    int colorValue() const;
    void setColorValue(int stored);

private:
    QFontDialog* m_chooser = nullptr;
    ColorSwatch* m_color = nullptr;
};

class TfrmEditorOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Works on a copy of the options; the key list is the caller's and changes at once
    // (Update, Add and Remove act on it even when the dialog is cancelled).
    TfrmEditorOptionsDialog(const KestSettings& settings, KeyBindingList& keys, QWidget* parent = nullptr);

    // The options as the dialog leaves them (after OK).
    void applyTo(KestSettings& settings) const;

    // The Keystrokes page, for tests: select a row, fill the boxes, run the buttons.
    QTreeWidget* keyList() const { return m_keys; }
    QComboBox* commandBox() const { return m_command; }
    void setCaptureKeys(int key, int shift, int key2 = 0, int shift2 = 0);
    void update();
    void add();
    void remove();

private:
    QWidget* displayPage();
    QWidget* optionsPage();
    QWidget* keystrokesPage();
    void fillKeyList();
    void showRow(QTreeWidgetItem* item);
    void showEditorFont();
    static QString keyText(int key, int shift);

    KestSettings m_settings;
    KeyBindingList& m_bindings;
    // Display page.
    QCheckBox* m_gutterVisible = nullptr;
    QCheckBox* m_gutterAutoSize = nullptr;
    QCheckBox* m_lineNumbers = nullptr;
    QCheckBox* m_zeroStart = nullptr;
    QCheckBox* m_leadingZeros = nullptr;
    QCheckBox* m_gutterOwnFont = nullptr;
    QLabel* m_gutterFontLabel = nullptr;
    ColorSwatch* m_gutterColor = nullptr;
    QLineEdit* m_edgeColumn = nullptr;
    ColorSwatch* m_edgeColor = nullptr;
    QLineEdit* m_extraLines = nullptr;
    QLineEdit* m_tabWidth = nullptr;
    QCheckBox* m_bookmarkKeys = nullptr;
    QCheckBox* m_bookmarksVisible = nullptr;
    QLabel* m_fontLabel = nullptr;
    // Options page.
    QList<QPair<QCheckBox*, int>> m_optionBoxes;
    QCheckBox* m_wantTabs = nullptr;
    QComboBox* m_insertCaret = nullptr;
    QComboBox* m_overwriteCaret = nullptr;
    // Keystrokes page.
    QTreeWidget* m_keys = nullptr;
    QComboBox* m_command = nullptr;
    QKeySequenceEdit* m_key1 = nullptr;
    QKeySequenceEdit* m_key2 = nullptr;
    int m_captured[4] = {0, 0, 0, 0}; // key, shift, key2, shift2 set by setCaptureKeys
};

} // namespace kest
