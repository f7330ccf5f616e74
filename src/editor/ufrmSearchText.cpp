// TfrmSearchText: layout, presets and the history rule on OK.
#include "editor/ufrmSearchText.h"
#include "base/DialogButtons.h"

#include "editor/TextSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kest {

// Builds the form behind searching and replacing and keeps the recent entries of its text boxes.
// One protected constructor lays out both dialogs; its flag decides whether the replacement row
// exists, so m_replace stays null in the plain search dialog. The setters preset texts, histories
// and options, and the getters read them back after OK; no search happens here. accept() updates
// the histories before it closes the dialog, and the combo box items are the only place where
// these are stored.
QComboBox* makeHistoryBox(const QString& objectName, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    // Enter must not add an item by itself: the list changes only through applyHistoryRule() and
    // the history setters.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(32);
    // The width follows the 32 characters and not the longest entry, so a long remembered text
    // does not widen the fixed-size dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Inline completion would turn a typed "mean" into a remembered "Mean".
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return box;
}

QStringList historyOf(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// Rebuilds the box from a changed copy of its entries. The text is read first, since clear() wipes
// it, and set last, since adding items to an empty box selects the first one and shows it.
void applyHistoryRule(QComboBox* box)
{
    const QString text = box->currentText();
    QStringList entries = historyOf(box);
    addToHistory(entries, text);
    box->clear();
    box->addItems(entries);
    box->setEditText(text);
}

TfrmSearchText::TfrmSearchText(QWidget* parent)
    : TfrmSearchText(tr("Search text"), false, parent)
{
}

TfrmSearchText::TfrmSearchText(const QString& caption, bool withReplaceRow, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(withReplaceRow ? "frmReplaceText" : "frmSearchText");
    setWindowTitle(caption);

    auto* boxes = new QGridLayout;
    m_search = makeHistoryBox("cbSearchText", this);
    auto* searchLabel = new QLabel(tr("&Search for:"), this);
    searchLabel->setBuddy(m_search);
    boxes->addWidget(searchLabel, 0, 0);
    boxes->addWidget(m_search, 0, 1);
    if (withReplaceRow) {
        m_replace = makeHistoryBox("cbReplaceText", this);
        auto* replaceLabel = new QLabel(tr("&Replace with:"), this);
        replaceLabel->setBuddy(m_replace);
        boxes->addWidget(replaceLabel, 1, 0);
        boxes->addWidget(m_replace, 1, 1);
    }
    boxes->setColumnStretch(1, 1);

    auto* options = new QGroupBox(tr(" Options "), this);
    options->setObjectName("gbSearchOptions");
    auto* optionRows = new QVBoxLayout(options);
    auto check = [&](const char* name, const QString& text) {
        auto* box = new QCheckBox(text, options);
        box->setObjectName(name);
        optionRows->addWidget(box);
        return box;
    };
    m_case = check("cbSearchCaseSensitive", tr("C&ase sensitivity"));
    m_wholeWords = check("cbSearchWholeWords", tr("&Whole words only"));
    m_fromCaret = check("cbSearchFromCaret", tr("Search from &caret"));
    m_selectedOnly = check("cbSearchSelectedOnly", tr("&Selected text only"));
    m_regex = check("cbSearchRegex", tr("&Regular expression"));

    auto* direction = new QGroupBox(tr(" Direction "), this);
    direction->setObjectName("rgSearchDirection");
    auto* directionRows = new QVBoxLayout(direction);
    // Radio buttons with the same parent exclude each other, so no button group is needed.
    m_forward = new QRadioButton(tr("&Forward"), direction);
    m_forward->setObjectName("rbForward");
    m_backward = new QRadioButton(tr("&Backward"), direction);
    m_backward->setObjectName("rbBackward");
    m_forward->setChecked(true);
    directionRows->addWidget(m_forward);
    directionRows->addWidget(m_backward);
    directionRows->addStretch();

    auto* groups = new QHBoxLayout;
    groups->addWidget(options, 1);
    groups->addWidget(direction, 1);

    QDialogButtonBox* buttons = okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(groups);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_search->setFocus();
}

QString TfrmSearchText::searchText() const
{
    return m_search->currentText();
}

void TfrmSearchText::setSearchText(const QString& text)
{
    m_search->setEditText(text);
}

void TfrmSearchText::setSearchHistory(const QStringList& history)
{
    const QString text = m_search->currentText();
    m_search->clear();
    m_search->addItems(history);
    m_search->setEditText(text);
}

QStringList TfrmSearchText::searchHistory() const
{
    return historyEntries(historyOf(m_search));
}

bool TfrmSearchText::caseSensitive() const { return m_case->isChecked(); }
void TfrmSearchText::setCaseSensitive(bool on) { m_case->setChecked(on); }
bool TfrmSearchText::wholeWords() const { return m_wholeWords->isChecked(); }
void TfrmSearchText::setWholeWords(bool on) { m_wholeWords->setChecked(on); }
bool TfrmSearchText::fromCaret() const { return m_fromCaret->isChecked(); }
void TfrmSearchText::setFromCaret(bool on) { m_fromCaret->setChecked(on); }
bool TfrmSearchText::selectedOnly() const { return m_selectedOnly->isChecked(); }
void TfrmSearchText::setSelectedOnly(bool on) { m_selectedOnly->setChecked(on); }
bool TfrmSearchText::regularExpression() const { return m_regex->isChecked(); }
void TfrmSearchText::setRegularExpression(bool on) { m_regex->setChecked(on); }
bool TfrmSearchText::backward() const { return m_backward->isChecked(); }
// Checks the button that is wanted, because unchecking the checked one of an exclusive pair has no
// effect in Qt.
void TfrmSearchText::setBackward(bool on) { (on ? m_backward : m_forward)->setChecked(true); }

void TfrmSearchText::accept()
{
    if (!m_search->currentText().isEmpty())
        applyHistoryRule(m_search);
    // An empty replacement does not block OK; it is just not remembered. The null test comes first
    // because the search dialog has no such box.
    if (m_replace && !m_replace->currentText().isEmpty())
        applyHistoryRule(m_replace);
    QDialog::accept();
}

// On an available area of 1920 by 1040 at the origin the centre is (959, 519), so a 400 by 300
// dialog goes to (759, 369). Without a parent the primary screen counts; without a screen the
// dialog stays where it is.
void centreOnScreen(QWidget* dialog)
{
    const QWidget* parent = dialog->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog->move(screen->availableGeometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

// The layout has sized the dialog by the time it is shown, which the centring relies on. Selecting
// the text lets typing replace a preset at once.
void TfrmSearchText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    m_search->setFocus();
    m_search->lineEdit()->selectAll();
}

} // namespace kest
