// TfrmHotKeys: controls, the two ways to add a hotkey, removal, and the saved assignments.
#include "rbridge/ufrmHotKeys.h"

#include "base/IniFile.h"
#include "base/MessageBox.h"
#include "platform/desktop.h"
#include "rbridge/HotKeyText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kest {
namespace {

// The index is both the grid row and the number in the saved "HK" key, so reordering these names
// would hand saved hotkeys to other commands.
const char* const kCommandNames[HotKeyCount] = {
    "Send: file",
    "Send: selection",
    "Send: all",
    "Send: line",
    "Send: lines to end page",
    "Editor: line below and top",
    "R: print content of selected variable",
    "R: list names of selected variable",
    "R: list all objects",
    "R: close all graphic devices",
    "R: help seleced word",
    "Send: statement",
};

// The grid shows eleven rows and scrolls to the rest.
constexpr int kVisibleRows = 11;

// The window title has the same words but is set apart from this; changing the section name would
// make readHotKeys() miss assignments already saved.
const QString kSection = QStringLiteral("Kest-R hotkeys");

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default otherwise, and Enter would then press the focused
    // one instead of OK.
    b->setAutoDefault(false);
    return b;
}

// The key list offers these codes, where the key has a name.
bool offeredKey(int code)
{
    // Codes 146 to 185 are left out. The last range has no upper end here: the loop in
    // fillKeyList() stops at 255.
    return code == 8 || code == 9 || code == 13 || (code >= 20 && code <= 145) || code >= 186;
}

} // namespace

// The window keeps only a reference to hotkeys and uses it until its own destructor, so that
// object must outlive the window.
TfrmHotKeys::TfrmHotKeys(platform::GlobalHotkeys& hotkeys, const QString& iniPath, QWidget* parent)
    : QDialog(parent)
    , m_hotkeys(hotkeys)
{
    setObjectName("frmHotKeys");
    setWindowTitle(QStringLiteral("Kest-R hotkeys"));
    // No close button: on X11 the window manager's close button and its Alt+F4 send one and the
    // same request, which this window refuses (see closeEvent); OK hides the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    buildControls();
    // Needs the list and the grid from buildControls(), because every hotkey that registers is
    // written into both at once.
    readHotKeys(iniPath);
    // Alt+F4 does nothing anywhere in the program while the hotkeys are held.
    qApp->installEventFilter(this);
    fillKeyList();
}

TfrmHotKeys::~TfrmHotKeys()
{
    qApp->removeEventFilter(this);
    m_hotkeys.unregisterAll();
}

// A row outside the grid gives an empty string instead of reading past the table.
QString TfrmHotKeys::commandName(int row)
{
    return row >= 0 && row < HotKeyCount ? QString::fromLatin1(kCommandNames[row]) : QString();
}

// Sets the control pointers that the other methods use without a null check, so it has to run
// before any of them.
void TfrmHotKeys::buildControls()
{
    auto* getGroup = new QGroupBox(QStringLiteral(" Get hotkey method "), this);
    auto* getLayout = new QGridLayout(getGroup);
    // The order fixes the index of each box: btnGetHotKeyClick() reads 0 as Ctrl, 1 as Shift, 2 as
    // Alt and 3 as Win.
    const char* modifierNames[] = {"Ctrl", "Shift", "Alt", "Win"};
    auto* boxes = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_modifierBoxes[i] = new QCheckBox(QString::fromLatin1(modifierNames[i]), getGroup);
        m_modifierBoxes[i]->setObjectName(QStringLiteral("cb") + QString::fromLatin1(modifierNames[i]));
        boxes->addWidget(m_modifierBoxes[i]);
    }
    m_modifierBoxes[0]->setChecked(true);
    boxes->addStretch();
    getLayout->addLayout(boxes, 0, 0, 1, 3);
    getLayout->addWidget(new QLabel(QStringLiteral("Key:"), getGroup), 1, 0);
    ComboBox1 = new QComboBox(getGroup);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMaxVisibleItems(12);
    ComboBox1->setMinimumContentsLength(12);
    getLayout->addWidget(ComboBox1, 1, 1);
    QPushButton* getAdd = button(QStringLiteral("Add"), "btnGetHotKey", getGroup);
    getLayout->addWidget(getAdd, 1, 2);
    connect(getAdd, &QPushButton::clicked, this, &TfrmHotKeys::btnGetHotKeyClick);

    auto* textGroup = new QGroupBox(QStringLiteral(" Text hotkey method "), this);
    auto* textLayout = new QGridLayout(textGroup);
    textLayout->addWidget(new QLabel(QStringLiteral("Key:"), textGroup), 0, 0);
    Edit1 = new QLineEdit(QStringLiteral("Ctrl+Alt+Num 1"), textGroup);
    Edit1->setObjectName("Edit1");
    textLayout->addWidget(Edit1, 0, 1, 1, 2);
    QPushButton* textAdd = button(QStringLiteral("Add"), "btnTextToHotKey", textGroup);
    QPushButton* test = button(QStringLiteral("Available?"), "btnTestHotKey", textGroup);
    textLayout->addWidget(textAdd, 1, 1);
    textLayout->addWidget(test, 1, 2);
    connect(textAdd, &QPushButton::clicked, this, &TfrmHotKeys::btnTextToHotKeyClick);
    connect(test, &QPushButton::clicked, this, &TfrmHotKeys::btnTestHotKeyClick);

    auto* assignedGroup = new QGroupBox(QStringLiteral(" Assigned hotkeys: "), this);
    auto* assignedLayout = new QVBoxLayout(assignedGroup);
    ListBox = new QListWidget(assignedGroup);
    ListBox->setObjectName("ListBox");
    // Sorted by text, so a line's position says nothing about its grid row; btnRemoveClick() finds
    // the rows by text instead.
    ListBox->setSortingEnabled(true);
    assignedLayout->addWidget(ListBox, 1);
    auto* listButtons = new QHBoxLayout;
    QPushButton* remove = button(QStringLiteral("Remove"), "btnRemove", assignedGroup);
    QPushButton* clearAll = button(QStringLiteral("Clear all"), "btnClearAll", assignedGroup);
    listButtons->addWidget(remove);
    listButtons->addWidget(clearAll);
    assignedLayout->addLayout(listButtons);
    connect(remove, &QPushButton::clicked, this, &TfrmHotKeys::btnRemoveClick);
    connect(clearAll, &QPushButton::clicked, this, &TfrmHotKeys::btnClearAllClick);

    auto* gridGroup = new QGroupBox(QStringLiteral(" Kest-R functional hotKeys: "), this);
    auto* gridLayout = new QVBoxLayout(gridGroup);
    strGrid = new QTableWidget(HotKeyCount, 2, gridGroup);
    strGrid->setObjectName("strGrid");
    strGrid->horizontalHeader()->hide();
    strGrid->verticalHeader()->hide();
    strGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    strGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    strGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QColor fixedColor = palette().color(QPalette::Button);
    for (int row = 0; row < HotKeyCount; ++row) {
        strGrid->setRowHeight(row, 24);
        auto* name = new QTableWidgetItem(commandName(row));
        name->setFlags(Qt::ItemIsEnabled); // the fixed column: shown, never selected
        name->setBackground(fixedColor);
        strGrid->setItem(row, 0, name);
        // Unassigned rows get an empty item too, since the code that reads or writes this column
        // dereferences item(row, 1) unchecked.
        strGrid->setItem(row, 1, new QTableWidgetItem);
    }
    // The command names are shown whole, where the font needs more than the columns' 180 pixels.
    strGrid->resizeColumnToContents(0);
    // A name column measured at 200 pixels becomes 208; one measured at 150 is widened to 180.
    strGrid->setColumnWidth(0, std::max(180, strGrid->columnWidth(0) + 8));
    strGrid->setColumnWidth(1, 180);
    // The width adds both columns, the two frame edges and the scroll bar, which is always on and
    // so always takes its room. The height is 11 rows of 24 pixels, 264, plus the frame.
    strGrid->setFixedSize(strGrid->columnWidth(0) + 180 + 2 * strGrid->frameWidth() + strGrid->verticalScrollBar()->sizeHint().width(),
                          kVisibleRows * 24 + 2 * strGrid->frameWidth());
    // Row 0 agrees with the initial SelectedHotKeyRow. The signal is connected only after this
    // call, so the handler does not see it.
    strGrid->setCurrentCell(0, 1);
    // The row is -1 when the grid has no current cell; the last chosen row is then kept, so
    // AssignHotKey() still has a target.
    connect(strGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0)
            SelectedHotKeyRow = row;
    });
    gridLayout->addWidget(strGrid);

    auto* option = new QGroupBox(QStringLiteral(" Option "), this);
    option->setObjectName("rdgKestToRHotKeys");
    auto* optionLayout = new QHBoxLayout(option);
    m_inactive = new QRadioButton(QStringLiteral("Inactive"), option);
    m_inactive->setObjectName("rbInactive");
    m_active = new QRadioButton(QStringLiteral("Active"), option);
    m_active->setObjectName("rbActive");
    m_inactive->setChecked(true);
    optionLayout->addWidget(m_inactive);
    optionLayout->addWidget(m_active);
    // Connected to clicked, which setChecked() does not emit: setActiveOption() can show the
    // stored state without reporting it back as the user's choice.
    connect(m_inactive, &QRadioButton::clicked, this, [this] { emit activeOptionChosen(false); });
    connect(m_active, &QRadioButton::clicked, this, [this] { emit activeOptionChosen(true); });

    QPushButton* ok = button(QStringLiteral("OK"), "btnOK", this);
    ok->setDefault(true);
    // Hiding keeps the object alive, and with it the registered hotkeys and the event filter.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);

    auto* layout = new QGridLayout(this);
    layout->addWidget(getGroup, 0, 0);
    layout->addWidget(textGroup, 0, 1);
    layout->addWidget(assignedGroup, 1, 0);
    layout->addWidget(gridGroup, 1, 1);
    layout->addWidget(option, 2, 0);
    layout->addWidget(ok, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    // Holds the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Offers the codes from 8 to 255 that pass offeredKey() and have a name. Skipped codes leave gaps,
// so a line's index is not its code; the code travels as the line's data.
void TfrmHotKeys::fillKeyList()
{
    for (int code = 8; code <= 255; ++code) {
        if (!offeredKey(code))
            continue;
        const QString name = hotKeyKeyName(code);
        if (!name.isEmpty())
            ComboBox1->addItem(name, QVariant::fromValue(TPotentialKey{code}));
    }
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
}

// Row 3 reads "HK3". Missing texts and texts that name no hotkey are passed over. The result of
// registerAndList() is not looked at, so a refused hotkey leaves its cell empty and hotKeyTexts()
// returns an empty text for that row.
void TfrmHotKeys::readHotKeys(const QString& iniPath)
{
    IniFile ini(iniPath);
    ini.load();
    for (int row = 0; row < HotKeyCount; ++row) {
        const QString text = ini.readString(kSection, QStringLiteral("HK%1").arg(row));
        if (text.isEmpty())
            continue;
        if (const quint32 hotKey = hotKeyFromText(text))
            registerAndList(hotKey, row);
    }
}

// Registers first and shows afterwards, so a refused hotkey leaves the list and the grid as they
// were. The row must be a valid grid row, as it is not checked here.
bool TfrmHotKeys::registerAndList(quint32 hotKey, int row)
{
    // List and grid both show this text, made from the value and not from what the user typed, so
    // rowsOf() can match them by plain equality. A value without a text is turned down before
    // anything is registered.
    const QString text = hotKeyText(hotKey);
    if (text.isEmpty() || !m_hotkeys.registerHotkey(hotKeyVirtualKey(hotKey), hotKeyModifiers(hotKey)))
        return false;
    auto* line = new QListWidgetItem(text);
    line->setData(Qt::UserRole, QVariant::fromValue(THotKeyEntry{hotKey}));
    // The list widget takes ownership of the line; btnRemoveClick() and btnClearAllClick() free
    // it.
    ListBox->addItem(line);
    strGrid->item(row, 1)->setText(text);
    return true;
}

// The target is the row last made current in the grid. SelectedHotKeyRow is public, so outside
// code that sets it must keep it between 0 and HotKeyCount - 1.
void TfrmHotKeys::AssignHotKey(quint32 hotKey)
{
    if (!registerAndList(hotKey, SelectedHotKeyRow))
        warn(hotKeyText(hotKey) + QStringLiteral(" couldn't be assigned to a hotkey!"));
}

// Reads the grid because it alone links a hotkey to its command: the list lines carry the hotkey
// value but no row.
std::array<QString, HotKeyCount> TfrmHotKeys::hotKeyTexts() const
{
    std::array<QString, HotKeyCount> texts;
    for (int row = 0; row < HotKeyCount; ++row)
        texts[row] = strGrid->item(row, 1)->text();
    return texts;
}

// Returns a list because several rows may show the same text.
QList<int> TfrmHotKeys::rowsOf(const QString& text) const
{
    QList<int> rows;
    // An empty text would otherwise match every unassigned row.
    if (text.isEmpty())
        return rows;
    for (int row = 0; row < HotKeyCount; ++row)
        if (strGrid->item(row, 1)->text() == text)
            rows << row;
    return rows;
}

// Both buttons share one parent, and radio buttons are exclusive there: checking one unchecks the
// other.
void TfrmHotKeys::setActiveOption(bool active)
{
    (active ? m_active : m_inactive)->setChecked(true);
}

bool TfrmHotKeys::activeOption() const
{
    return m_active->isChecked();
}

void TfrmHotKeys::warn(const QString& text)
{
    ShowMessageBox(text, MessageKind::Warning, QMessageBox::Ok, QString(), this);
}

// Builds the value from the boxes and the key list. With no box checked the modifiers stay 0, and
// the key goes to AssignHotKey() alone.
void TfrmHotKeys::btnGetHotKeyClick()
{
    unsigned modifiers = 0;
    if (m_modifierBoxes[0]->isChecked())
        modifiers |= platform::ModCtrl;
    if (m_modifierBoxes[1]->isChecked())
        modifiers |= platform::ModShift;
    if (m_modifierBoxes[2]->isChecked())
        modifiers |= platform::ModAlt;
    if (m_modifierBoxes[3]->isChecked())
        modifiers |= platform::ModWin;
    // The index is -1 when no line is chosen; the data would then be empty and yield key code 0.
    if (ComboBox1->currentIndex() < 0) {
        warn(QStringLiteral("No key selected from the list!"));
        return;
    }
    AssignHotKey(combineHotKey(modifiers, ComboBox1->currentData().value<TPotentialKey>().virtualKey));
}

void TfrmHotKeys::btnTextToHotKeyClick()
{
    const quint32 hotKey = hotKeyFromText(Edit1->text());
    // Zero stands for a text that could not be read as a hotkey, here as in readHotKeys().
    if (!hotKey) {
        warn(Edit1->text() + QStringLiteral(" doesn't appear to be a hotkey!"));
        return;
    }
    AssignHotKey(hotKey);
}

void TfrmHotKeys::btnTestHotKeyClick()
{
    const quint32 hotKey = hotKeyFromText(Edit1->text());
    if (!hotKey) {
        warn(Edit1->text() + QStringLiteral(" doesn't appear to be a hotkey!"));
        return;
    }
    // Changes neither the list nor the grid. The answer holds for this moment only, so a later
    // AssignHotKey() can still be refused.
    const bool available = m_hotkeys.isAvailable(hotKeyVirtualKey(hotKey), hotKeyModifiers(hotKey));
    ShowMessageBox(hotKeyText(hotKey) + QStringLiteral(" is ") + (available ? QString() : QStringLiteral("NOT "))
                       + QStringLiteral("available for registration!"),
                   MessageKind::Information, QMessageBox::Ok, QString(), this);
}

void TfrmHotKeys::btnRemoveClick()
{
    QListWidgetItem* line = ListBox->currentItem();
    // The current line can exist without being selected, for example after the selection was
    // cleared; nothing is removed then.
    if (!line || !line->isSelected())
        return;
    const QString text = line->text();
    // The rows are emptied whatever the next step returns. If unregistering fails, the line stays
    // in the list and removal can be tried again.
    for (int row : rowsOf(text))
        strGrid->item(row, 1)->setText(QString());
    const quint32 hotKey = line->data(Qt::UserRole).value<THotKeyEntry>().hotKey;
    // Deleting a list item also takes it out of its list widget.
    if (m_hotkeys.unregisterHotkey(hotKeyVirtualKey(hotKey), hotKeyModifiers(hotKey)))
        delete line;
    else
        warn(text + QStringLiteral(" couldn't be removed!"));
}

// An assignment lives in three places, the registration, the list and the grid, and all three are
// cleared together so that they keep agreeing.
void TfrmHotKeys::btnClearAllClick()
{
    m_hotkeys.unregisterAll();
    ListBox->clear();
    for (int row = 0; row < HotKeyCount; ++row)
        strGrid->item(row, 1)->setText(QString());
}

void TfrmHotKeys::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show centres the window; later ones leave it where the user moved it.
    if (m_centred)
        return;
    m_centred = true;
    // rect().center() is the offset from the window's corner to its middle. On a 1920 x 1080 area
    // at 0,0 an 800 x 600 window goes to 959 - 399 = 560 and 539 - 299 = 240.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmHotKeys::closeEvent(QCloseEvent* event)
{
    // A close the desktop asks for (a window manager's Alt+F4) does nothing, as Alt+F4 does
    // nowhere in the program; the program's own closes go through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Installed on the application, this sees the events of all its objects, also while the window is
// hidden.
bool TfrmHotKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before it tries shortcuts. Accepting it keeps an Alt+F4 shortcut
    // from firing; the key press that follows is swallowed here too.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tests the Alt bit alone, so Alt+F4 with further modifiers, such as Ctrl, is swallowed as
        // well.
        if (key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier)) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kest
