// TfrmSearchInFiles: the "Search in files" dialog.
#include "search/ufrmSearchInFiles.h"

#include "base/DialogButtons.h"
#include "editor/TextSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace kest {

namespace {

// Keeps the dialog's settings in its widgets alone: getters read them and setters write them, with
// no second copy to hold in step. A history is the item list of an editable combo box, which the
// helpers here read out, change as a string list and put back whole. Showing the dialog replaces
// the edit text of each enabled box that has entries with its first one; accepting it puts the
// current texts on top of the lists. The folder browser is a single function shared by all dialogs
// of this type.
TfrmSearchInFiles::FolderBrowser& folderBrowser()
{
    // Starts empty, which browse() takes to mean Qt's own directory dialog.
    static TfrmSearchInFiles::FolderBrowser browser;
    return browser;
}

QComboBox* historyBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Return in the box must not add an entry by itself: accept() does that through
    // rememberText(), so a cancelled dialog leaves the lists as they were.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(HistoryLimit);
    box->setMinimumContentsLength(32);
    // The width comes from the 32 characters above, not from the longest entry, so a long path in
    // the history does not widen the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items += box->itemText(i);
    return items;
}

void setItems(QComboBox* box, const QStringList& items)
{
    // Clearing an editable box also empties its edit line, and filling it again selects the first
    // entry. The typed text is saved here and restored at the end, also when the new list is
    // empty.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// The box's text goes to the top of its list.
void rememberText(QComboBox* box)
{
    QStringList items = itemsOf(box);
    const QString text = box->currentText();
    addToHistory(items, text);
    setItems(box, items);
    box->setEditText(text);
}

} // namespace

TfrmSearchInFiles::TfrmSearchInFiles(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmSearchInFiles");
    setWindowTitle(tr("Search in files"));
    setModal(true);

    auto* searchLabel = new QLabel(tr("&Search for:"), this);
    m_search = historyBox(this, "cbSearchText");
    searchLabel->setBuddy(m_search);

    auto* options = new QGroupBox(tr(" Options "), this);
    options->setObjectName("gbOptions");
    m_case = new QCheckBox(tr("C&ase sensitivity"), options);
    m_case->setObjectName("cbCaseSensitive");
    m_wholeWords = new QCheckBox(tr("&Whole words only"), options);
    m_wholeWords->setObjectName("cbWholeWords");
    m_regex = new QCheckBox(tr("&Regular expressions"), options);
    m_regex->setObjectName("cbRegularExpressions");
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_case);
    optionsLayout->addWidget(m_wholeWords);
    optionsLayout->addWidget(m_regex);

    auto* where = new QGroupBox(tr(" Where "), this);
    where->setObjectName("gbWhere");
    m_openFiles = new QCheckBox(tr("Search all &opened files"), where);
    m_openFiles->setObjectName("cbSearchOpenFiles");
    m_openFiles->setChecked(true);
    m_directories = new QCheckBox(tr("Search in &directories"), where);
    m_directories->setObjectName("cbSearchDirectories");
    auto* whereLayout = new QVBoxLayout(where);
    whereLayout->addWidget(m_openFiles);
    whereLayout->addWidget(m_directories);
    whereLayout->addStretch(1);

    m_folderGroup = new QGroupBox(tr(" Directory search options "), this);
    m_folderGroup->setObjectName("gbDirectoryOptions");
    auto* folderLabel = new QLabel(tr("Directory"), m_folderGroup);
    m_folders = historyBox(m_folderGroup, "comboDirectories");
    folderLabel->setBuddy(m_folders);
    m_browse = new QToolButton(m_folderGroup);
    m_browse->setObjectName("btnBrowse");
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(browseTitle());
    auto* maskLabel = new QLabel(tr("File Mask"), m_folderGroup);
    m_masks = historyBox(m_folderGroup, "comboFileMasks");
    // Gives the mask a value before any history is set. setMaskHistory() replaces the list but
    // leaves this text in the edit line.
    m_masks->addItem(QStringLiteral("*.*"));
    m_masks->setEditText(QStringLiteral("*.*"));
    maskLabel->setBuddy(m_masks);
    m_subfolders = new QCheckBox(tr("Search sub directories"), m_folderGroup);
    m_subfolders->setObjectName("cbSearchSubDirectories");
    auto* folderLayout = new QGridLayout(m_folderGroup);
    folderLayout->addWidget(folderLabel, 0, 0);
    folderLayout->addWidget(m_folders, 0, 1);
    folderLayout->addWidget(m_browse, 0, 2);
    folderLayout->addWidget(maskLabel, 1, 0);
    folderLayout->addWidget(m_masks, 1, 1, 1, 2);
    folderLayout->addWidget(m_subfolders, 2, 1, 1, 2);
    folderLayout->setColumnStretch(1, 1);
    // Matches the unchecked "Search in directories" box by hand: toggled() is emitted on a change
    // only, so the connection below does not set the first state.
    m_folderGroup->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(searchLabel, 0, 0, 1, 2);
    layout->addWidget(m_search, 1, 0, 1, 2);
    layout->addWidget(options, 2, 0);
    layout->addWidget(where, 2, 1);
    layout->addWidget(m_folderGroup, 3, 0, 1, 2);
    layout->addWidget(okCancelButtons(this), 4, 0, 1, 2);
    // The layout holds the window at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These slots also run when a setter changes a box from code, not just on a click.
    connect(m_regex, &QCheckBox::toggled, this, &TfrmSearchInFiles::regularExpressionToggled);
    connect(m_directories, &QCheckBox::toggled, m_folderGroup, &QWidget::setEnabled);
    connect(m_browse, &QToolButton::clicked, this, &TfrmSearchInFiles::browse);
    m_search->setFocus();
}

QString TfrmSearchInFiles::browseTitle()
{
    return QStringLiteral("Choose Below a Directory for Search");
}

void TfrmSearchInFiles::setFolderBrowser(FolderBrowser browser)
{
    // Applies to dialogs that already exist as well; an empty function brings Qt's dialog back.
    folderBrowser() = std::move(browser);
}

void TfrmSearchInFiles::browse()
{
    const QString start = m_folders->currentText();
    const QString chosen = folderBrowser() ? folderBrowser()(browseTitle(), start)
                                           : QFileDialog::getExistingDirectory(this, browseTitle(), start);
    // An empty answer means the user cancelled, and the folder typed before stays.
    if (!chosen.isEmpty())
        m_folders->setEditText(chosen);
}

void TfrmSearchInFiles::regularExpressionToggled(bool on)
{
    // A pattern says itself what it matches: whole words and letter case are its own matter.
    for (QCheckBox* box : {m_wholeWords, m_case}) {
        // Cleared in both directions: ticks set before the pattern option was switched on do not
        // come back when it is switched off.
        box->setChecked(false);
        box->setEnabled(!on);
    }
}

void TfrmSearchInFiles::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The folder and mask boxes count as disabled while their group is, so without a folder search
    // their texts stay as they are. Text put in by setSearchText() or setFolder() before showing
    // gives way to the first entry wherever the box is enabled and has one.
    for (QComboBox* box : {m_search, m_folders, m_masks})
        if (box->count() > 0 && box->isEnabled())
            box->setEditText(box->itemText(0));
    // The available area leaves out task bars and docks. With an area of 1920 x 1040 at the origin
    // and a dialog of 400 x 300, the centre is (959, 519) and the corner goes to (759, 369).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    m_search->setFocus();
    // Typing replaces the proposed text at once.
    m_search->lineEdit()->selectAll();
}

void TfrmSearchInFiles::accept()
{
    // The histories are updated before the base class closes the dialog, so a caller that reads
    // them afterwards gets the new order.
    rememberText(m_search);
    // Without a folder search the folder and mask were not used, so they do not move up in their
    // lists.
    if (m_directories->isChecked()) {
        rememberText(m_folders);
        rememberText(m_masks);
    }
    QDialog::accept();
}

QString TfrmSearchInFiles::searchText() const { return m_search->currentText(); }
void TfrmSearchInFiles::setSearchText(const QString& text) { m_search->setEditText(text); }
void TfrmSearchInFiles::setSearchHistory(const QStringList& history) { setItems(m_search, historyEntries(history)); }
QStringList TfrmSearchInFiles::searchHistory() const { return historyEntries(itemsOf(m_search)); }
void TfrmSearchInFiles::setFolderHistory(const QStringList& history) { setItems(m_folders, historyEntries(history)); }
QStringList TfrmSearchInFiles::folderHistory() const { return historyEntries(itemsOf(m_folders)); }
void TfrmSearchInFiles::setMaskHistory(const QStringList& history) { setItems(m_masks, historyEntries(history)); }
QStringList TfrmSearchInFiles::maskHistory() const { return historyEntries(itemsOf(m_masks)); }
bool TfrmSearchInFiles::regularExpression() const { return m_regex->isChecked(); }
// A change runs regularExpressionToggled(), which clears the whole-words and case boxes: values
// given to those two earlier are lost.
void TfrmSearchInFiles::setRegularExpression(bool on) { m_regex->setChecked(on); }
bool TfrmSearchInFiles::wholeWords() const { return m_wholeWords->isChecked(); }
void TfrmSearchInFiles::setWholeWords(bool on) { m_wholeWords->setChecked(on); }
bool TfrmSearchInFiles::caseSensitive() const { return m_case->isChecked(); }
void TfrmSearchInFiles::setCaseSensitive(bool on) { m_case->setChecked(on); }
// Independent of folderSearch(): both boxes can be checked, or neither.
bool TfrmSearchInFiles::openDocuments() const { return m_openFiles->isChecked(); }
void TfrmSearchInFiles::setOpenDocuments(bool on) { m_openFiles->setChecked(on); }
bool TfrmSearchInFiles::folderSearch() const { return m_directories->isChecked(); }
// Also enables the folder group, and with it the refill of the folder and mask boxes in
// showEvent(); call it before showing the dialog.
void TfrmSearchInFiles::setFolderSearch(bool on) { m_directories->setChecked(on); }
bool TfrmSearchInFiles::subfolders() const { return m_subfolders->isChecked(); }
void TfrmSearchInFiles::setSubfolders(bool on) { m_subfolders->setChecked(on); }
QString TfrmSearchInFiles::folder() const { return m_folders->currentText(); }
// Changes the edit line only; the folder enters the history when the dialog is accepted with a
// folder search.
void TfrmSearchInFiles::setFolder(const QString& folder) { m_folders->setEditText(folder); }
QString TfrmSearchInFiles::mask() const { return m_masks->currentText(); }

} // namespace kest
