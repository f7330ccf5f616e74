// TfrmSearchText: the "Search text" dialog — search box with its history, the options and the
// direction.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QRadioButton;

namespace kest {

// Modal, fixed size, centred on the screen; the search box has the focus when it shows. On OK
// a non-empty search text (and in the replace dialog a non-empty replacement) goes to the top of
// its box's history, after an entry equal to it without regard to letter case is removed.
class TfrmSearchText : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearchText(QWidget* parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString& text);
    // The history as the box holds it; searchHistory() reads back at most the first 10.
    void setSearchHistory(const QStringList& history);
    QStringList searchHistory() const;

    bool caseSensitive() const;
    void setCaseSensitive(bool on);
    bool wholeWords() const;
    void setWholeWords(bool on);
    bool fromCaret() const;
    void setFromCaret(bool on);
    bool selectedOnly() const;
    void setSelectedOnly(bool on);
    bool regularExpression() const;
    void setRegularExpression(bool on);
    bool backward() const;
    void setBackward(bool on);

    QComboBox* searchBox() const { return m_search; }

    void accept() override;

protected:
    // The replace dialog adds its row under the search box.
    TfrmSearchText(const QString& caption, bool withReplaceRow, QWidget* parent);
    QComboBox* replaceRow() const { return m_replace; }
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_search = nullptr;
    QComboBox* m_replace = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_wholeWords = nullptr;
    QCheckBox* m_fromCaret = nullptr;
    QCheckBox* m_selectedOnly = nullptr;
    QCheckBox* m_regex = nullptr;
    QRadioButton* m_forward = nullptr;
    QRadioButton* m_backward = nullptr;
};

// Centres a dialog on the screen of its parent (the search and go-to dialogs' placement).
void centreOnScreen(QWidget* dialog);

// An editable history box as the search dialogs use it (no completion that changes letter
// case, no insertion of its own on Enter).
QComboBox* makeHistoryBox(const QString& objectName, QWidget* parent);
// The entries of a box, and the history rule applied to a box for its current text.
QStringList historyOf(const QComboBox* box);
void applyHistoryRule(QComboBox* box);

} // namespace kest
