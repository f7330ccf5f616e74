// TfrmHotKeys: the hotkey window — assigning system-wide hotkeys to eleven R commands.
#pragma once

#include "base/HotKeySettings.h"

#include <QDialog>
#include <QMetaType>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace platform {
class GlobalHotkeys;
}

namespace kest {

// One registered hotkey value, attached to each line of the assigned list.
struct THotKeyEntry {
    quint32 hotKey = 0;
};

// One virtual-key code, attached to each line of the key list.
struct TPotentialKey {
    int virtualKey = 0;
};

// Created hidden once, with the settings, and shown by "HotKeys of R". The hotkeys it registers
// stay registered until removed here or the window is destroyed; the Inactive option leaves
// them registered (the controller ignores their presses).
class TfrmHotKeys : public QDialog {
    Q_OBJECT
public:
    // Reads the eleven "HK" keys of [Kest-R hotkeys] from the settings file at iniPath and
    // registers each text that names a hotkey; one the system refuses is skipped silently.
    TfrmHotKeys(platform::GlobalHotkeys& hotkeys, const QString& iniPath, QWidget* parent = nullptr);
    ~TfrmHotKeys() override;

    // The command name of a grid row ("Send: file" ... "R: help seleced word").
    static QString commandName(int row);

    // Registers hotKey; on success lists it and writes its text into the selected row, otherwise
    // warns "<text> couldn't be assigned to a hotkey!".
    void AssignHotKey(quint32 hotKey);
    // The grid's hotkey column, rows 0..10 (empty where none): what [Kest-R hotkeys] stores.
    std::array<QString, HotKeyCount> hotKeyTexts() const;
    // The rows whose hotkey column shows this text.
    QList<int> rowsOf(const QString& text) const;

    int SelectedHotKeyRow = 0;

    // The Inactive/Active option, set from KestRHotKeysActive.
    void setActiveOption(bool active);
    bool activeOption() const;

    // The controls, by their names.
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QListWidget* ListBox = nullptr;
    QTableWidget* strGrid = nullptr;

signals:
    // The user chose Inactive (false) or Active (true).
    void activeOptionChosen(bool active);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillKeyList();
    void readHotKeys(const QString& iniPath);
    bool registerAndList(quint32 hotKey, int row);
    void btnGetHotKeyClick();
    void btnTextToHotKeyClick();
    void btnTestHotKeyClick();
    void btnRemoveClick();
    void btnClearAllClick();
    void warn(const QString& text);

    platform::GlobalHotkeys& m_hotkeys;
    std::array<QCheckBox*, 4> m_modifierBoxes{}; // Ctrl, Shift, Alt, Win
    QRadioButton* m_inactive = nullptr;
    QRadioButton* m_active = nullptr;
    bool m_centred = false;
};

} // namespace kest

Q_DECLARE_METATYPE(kest::THotKeyEntry)
Q_DECLARE_METATYPE(kest::TPotentialKey)
