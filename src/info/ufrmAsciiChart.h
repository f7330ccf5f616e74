// TfrmAsciiChart: the modal chart of 128 character codes at a time; a click picks a character
// (or its value) for the active document.
#pragma once

#include "info/AsciiChartModel.h"

#include <QDialog>
#include <QList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;

namespace kest {

class AsciiChartGrid;

class TfrmAsciiChart : public QDialog {
    Q_OBJECT
public:
    // `pendingInsert` is the main window's pending insert text: a returned pick is put there.
    TfrmAsciiChart(const QString& fontName, QString& pendingInsert, QWidget* parent = nullptr);
    ~TfrmAsciiChart() override;

    int pageOffset() const { return m_pageOffset; }
    bool hexValues() const { return m_hexValues; }
    asciichart::ReturnMode returnMode() const { return m_returnMode; }
    QString chartFontName() const { return m_fontName; }
    int chartFontSize() const { return m_fontSize; }
    bool paletteShown() const { return m_paletteShown; }
    int hoveredCode() const { return m_hoveredCode; }
    // The cell of a code on the page shown, in chart coordinates; empty for a code not shown.
    QRect cellRect(int code) const;
    QWidget* chartArea() const;
    QMenu* popupMenu() const { return m_popup; }
    // The popup's check marks set from the state, as before it opens.
    void preparePopup();

    // The commands of the tool strip and the popup.
    void togglePage();
    void toggleValues();
    void setReturnMode(asciichart::ReturnMode mode);
    void setFontSize(int size);
    void setChartFont(const QString& name);
    void setPaletteShown(bool shown);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class AsciiChartGrid;
    void hover(int code, const QRect& cell);
    void hideHint();
    void pick(int code);
    void returnPick();
    void syncButtons();
    void fontSizeTyped(const QString& text);
    void stepFontSize(int step);
    QFont chartFont(int size) const;

    QString& m_pendingInsert;
    int m_pageOffset = asciichart::LowPage;
    bool m_hexValues = false;
    QString m_fontName;
    int m_fontSize = asciichart::DefaultFontSize;
    bool m_paletteShown = true;
    asciichart::ReturnMode m_returnMode = asciichart::ReturnMode::Character;
    QList<int> m_picked;
    int m_hoveredCode = -1;

    QWidget* m_toolStrip = nullptr;
    QToolButton* m_low = nullptr;
    QToolButton* m_high = nullptr;
    QToolButton* m_dec = nullptr;
    QToolButton* m_hex = nullptr;
    QToolButton* m_value = nullptr;
    QToolButton* m_char = nullptr;
    QComboBox* m_fontCombo = nullptr;
    QLineEdit* m_fontSizeEdit = nullptr;
    QToolButton* m_sizeUp = nullptr;
    QToolButton* m_sizeDown = nullptr;
    QLineEdit* m_txtChars = nullptr;
    AsciiChartGrid* m_grid = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_hint = nullptr;
    QTimer* m_hintTimer = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_showLow = nullptr;
    QAction* m_showHigh = nullptr;
    QAction* m_valuesInteger = nullptr;
    QAction* m_valuesHex = nullptr;
    QList<QAction*> m_sizeItems;
    QAction* m_showPalette = nullptr;
    QAction* m_showHint = nullptr;
};

} // namespace kest
