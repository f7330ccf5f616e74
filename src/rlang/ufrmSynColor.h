// TfrmSynColor: the "Syntax colors" dialog, where the user edits the highlighters' element colours.
#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QsciScintilla;

namespace kest {

class ColorGrid;
class TdmSyn;
class TSynHighlighter;

// Modal. Opens on the highlighter named by currentHighlighter (the main window passes its
// cbSyntax text; the first of the list when it names none). Selecting a highlighter reloads
// every colour file (unsaved changes are dropped) and saves the selected one's file; a change
// of the grid or a box takes effect at once in every editor; OK saves the selected
// highlighter's file, Cancel keeps the changes in effect without saving them.
class TfrmSynColor : public QDialog {
    Q_OBJECT
public:
    TfrmSynColor(TdmSyn* syn, const QString& currentHighlighter, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void FormCreate(const QString& currentHighlighter);
    void lbHighlightersClick();
    void lbElementsClick();
    void ElementChange();
    void BitBtn1Click();

    TSynHighlighter* selectedHighlighter() const;
    int selectedIndex() const;
    void showSample(int index);

    TdmSyn* m_syn;
    QListWidget* m_highlighters;
    QListWidget* m_elements;
    ColorGrid* m_colors;
    QCheckBox* m_bold;
    QCheckBox* m_italics;
    QCheckBox* m_underline;
    QsciScintilla* m_sample;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    // Whether the user marked a colour since the element was shown: a colour shown only as the
    // stand-in for "none" (black, white) is not given to the element unless chosen.
    bool m_foregroundPicked = false;
    bool m_backgroundPicked = false;
};

} // namespace kest
