// TfrmEditorOptionsDialog: the Display, Options and Keystrokes pages.
#include "app/ufrmEditorOptions.h"
#include "base/DialogButtons.h"

#include "base/MessageBox.h"
#include "base/VirtualKeys.h"
#include "base/WinColor.h"
#include "commands/EditorCommands.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kest {

// A colour swatch: a click opens the colour dialog, its arrow a menu of the system colours.
class ColorSwatch : public QToolButton {
public:
    // Leaves the button ready to use: the value goes through setValue at the end, because
    // initialising m_value alone would leave the button without an icon.
    ColorSwatch(int value, QWidget* parent)
        : QToolButton(parent), m_value(value)
    {
        setPopupMode(QToolButton::MenuButtonPopup);
        setFixedSize(56, 22);
        auto* menu = new QMenu(this);
        static const char* const names[] = {
            "Scrollbar", "Background", "Active Caption", "Inactive Caption", "Menu", "Window", "Window Frame",
            "Menu Text", "Window Text", "Caption Text", "Active Border", "Inactive Border",
            "Application Workspace", "Highlight", "Highlight Text", "Button Face", "Button Shadow", "Gray Text",
            "Button Text", "Inactive Caption Text", "Highlight", "3D Dark Shadow", "3D Light", "Info Tip Text",
            "Info Tip Background"};
        menu->addAction(tr("None"), this, [this] { setValue(NoColor); });
        // The position in names doubles as the system colour number, so the order of the table
        // matters and the loop bound must match its length. A stored system colour is that number
        // with the top bit set: "Window" is entry 5 and is stored as 0x80000005.
        for (int index = 0; index < 25; ++index) {
            const int stored = static_cast<int>(0x80000000u | unsigned(index));
            QPixmap chip(16, 16);
            chip.fill(colorFromStored(stored));
            // The temporary painter ends with this statement, so the pixmap is finished before
            // QIcon copies it. drawRect outlines one pixel beyond the given width and height, so
            // 15 by 15 frames the whole 16 by 16 chip.
            QPainter(&chip).drawRect(0, 0, 15, 15);
            menu->addAction(QIcon(chip), QString::fromLatin1(names[index]), this, [this, stored] { setValue(stored); });
        }
        setMenu(menu);
        connect(this, &QToolButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(colorFromStored(m_value), this);
            // A cancelled colour dialog returns an invalid colour, and the swatch then keeps its
            // value.
            if (chosen.isValid())
                setValue(storedFromColor(chosen));
        });
        setValue(value);
    }
    int value() const { return m_value; }
    // Stores the value and redraws the chip from it. No signal goes out, so the dialogs read
    // value() when they need the result. A value without a valid colour, such as the "None" entry,
    // shows as a white chip with a diagonal line.
    void setValue(int value)
    {
        m_value = value;
        const QColor c = colorFromStored(value);
        QPixmap chip(36, 14);
        chip.fill(c.isValid() ? c : QColor(Qt::white));
        QPainter painter(&chip);
        painter.drawRect(0, 0, 35, 13);
        if (!c.isValid())
            painter.drawLine(0, 13, 35, 0);
        setIcon(QIcon(chip));
        setIconSize(chip.size());
    }

private:
    int m_value;
};

namespace {
QCheckBox* box(const QString& text, bool on, QWidget* parent)
{
    auto* b = new QCheckBox(text, parent);
    b->setChecked(on);
    return b;
}

// Builds the text of the font labels: the name "Courier" with size 10 gives "Courier 10pt".
QString fontText(const QString& name, int size)
{
    return name + ' ' + QString::number(size) + "pt";
}

// Reads a whole number, ignoring blanks around it: " 12 " gives 12, while an empty box or "abc"
// gives the fallback.
int numberOr(const QLineEdit* edit, int fallback)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}
} // namespace

// The page builders read m_settings and m_bindings, so both must be set before the first page is
// made. m_bindings is a reference, so the caller's list has to outlive the dialog.
TfrmEditorOptionsDialog::TfrmEditorOptionsDialog(const KestSettings& settings, KeyBindingList& keys, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_bindings(keys)
{
    setObjectName("frmEditorOptionsDialog");
    setWindowTitle(tr("Editor options"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->addTab(displayPage(), tr("Display"));
    pages->addTab(optionsPage(), tr("Options"));
    pages->addTab(keystrokesPage(), tr("Keystrokes"));
    layout->addWidget(pages);
    QDialogButtonBox* buttons = okCancelButtons(this);
    // OK must reach accept() only through the lambda below. A direct connection left in place
    // could close the dialog without going through update().
    disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        update(); // OK runs Update for the selected row first
        accept();
    });
    layout->addWidget(buttons);
    // Asked for after the pages and buttons are in the layout, so the hint covers them; 369 by 394
    // is the smallest opening size.
    resize(sizeHint().expandedTo(QSize(369, 394)));
}

// Builds the page from m_settings and keeps the controls in members for applyTo to read. The page
// has no parent until addTab in the constructor takes it over.
QWidget* TfrmEditorOptionsDialog::displayPage()
{
    const EditorSettings& e = m_settings.editor;
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);

    auto* gutter = new QGroupBox(tr(" Gutter "), page);
    auto* g = new QGridLayout(gutter);
    m_gutterVisible = box(tr("Visible"), e.GutterVisible, gutter);
    m_gutterAutoSize = box(tr("Autosize"), e.GutterAutoSize, gutter);
    m_lineNumbers = box(tr("Show line numbers"), m_settings.app.ShowLineNumbers, gutter);
    m_zeroStart = box(tr("Start at zero"), e.GutterZeroStart, gutter);
    m_leadingZeros = box(tr("Show leading zeros"), e.GutterLeadingZeros, gutter);
    m_gutterOwnFont = box(tr("Use gutter font"), true, gutter);
    auto* gutterFont = new QPushButton(tr("Font"), gutter);
    m_gutterFontLabel = new QLabel(fontText(e.GutterFont, e.GutterFontSize), gutter);
    connect(m_gutterOwnFont, &QCheckBox::toggled, gutterFont, &QWidget::setEnabled);
    connect(m_gutterOwnFont, &QCheckBox::toggled, m_gutterFontLabel, &QWidget::setEnabled);
    // The chosen font goes into the dialog's own copy of the settings, not into a control, and
    // applyTo takes it from there. Cancelling the font dialog changes nothing.
    connect(gutterFont, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, QFont(m_settings.editor.GutterFont, m_settings.editor.GutterFontSize), this);
        if (ok) {
            m_settings.editor.GutterFont = f.family();
            m_settings.editor.GutterFontSize = f.pointSize();
            m_gutterFontLabel->setText(fontText(f.family(), f.pointSize()));
        }
    });
    m_gutterColor = new ColorSwatch(e.GutterColor, gutter);
    g->addWidget(m_gutterVisible, 0, 0);
    g->addWidget(m_gutterAutoSize, 0, 1);
    g->addWidget(m_lineNumbers, 1, 0);
    g->addWidget(m_zeroStart, 1, 1);
    g->addWidget(m_leadingZeros, 2, 0);
    g->addWidget(m_gutterOwnFont, 2, 1);
    g->addWidget(gutterFont, 3, 0);
    g->addWidget(m_gutterFontLabel, 3, 1);
    g->addWidget(new QLabel(tr("Gutter color:"), gutter), 4, 0);
    g->addWidget(m_gutterColor, 4, 1);
    layout->addWidget(gutter, 0, 0, 1, 2);

    auto* edge = new QGroupBox(tr(" Right edge "), page);
    auto* ed = new QFormLayout(edge);
    m_edgeColumn = new QLineEdit(QString::number(e.RightEdge), edge);
    m_edgeColor = new ColorSwatch(e.RightEdgeColor, edge);
    ed->addRow(tr("Edge Column:"), m_edgeColumn);
    ed->addRow(tr("Edge color:"), m_edgeColor);
    layout->addWidget(edge, 1, 0);

    auto* spacing = new QGroupBox(tr(" Line spacing / tab spacing "), page);
    auto* sp = new QFormLayout(spacing);
    m_extraLines = new QLineEdit(QString::number(e.ExtraLineSpacing), spacing);
    m_tabWidth = new QLineEdit(QString::number(e.TabWidth), spacing);
    sp->addRow(tr("Extra Lines:"), m_extraLines);
    sp->addRow(tr("Tab Width:"), m_tabWidth);
    layout->addWidget(spacing, 1, 1);

    auto* bookmarks = new QGroupBox(tr(" Bookmarks "), page);
    auto* bm = new QVBoxLayout(bookmarks);
    m_bookmarkKeys = box(tr("Bookmark keys"), e.BookmarkKeys, bookmarks);
    m_bookmarksVisible = box(tr("Bookmarks visible"), e.BookmarksVisible, bookmarks);
    bm->addWidget(m_bookmarkKeys);
    bm->addWidget(m_bookmarksVisible);
    layout->addWidget(bookmarks, 2, 0);

    auto* font = new QGroupBox(tr(" Editor font "), page);
    auto* fl = new QVBoxLayout(font);
    m_fontLabel = new QLabel(font);
    m_fontLabel->setObjectName("lblEditorFont");
    // Needs m_fontLabel to exist already, as it writes the text, font and colour straight into it.
    showEditorFont();
    auto* fontButton = new QPushButton(tr("Font"), font);
    fontButton->setObjectName("btnEditorFont");
    connect(fontButton, &QPushButton::clicked, this, [this] {
        // The dialog lives on the stack, so its font and colour are copied into m_settings before
        // it goes. The label is refreshed from those same values, which keeps the sample and the
        // later applyTo in step.
        EditorFontDialog dialog(QFont(m_settings.font.name, m_settings.font.size), m_settings.font.color, this);
        if (dialog.exec() == QDialog::Accepted) {
            const QFont f = dialog.selectedFont();
            m_settings.font.name = f.family();
            m_settings.font.size = f.pointSize();
            m_settings.font.color = dialog.colorValue();
            showEditorFont();
        }
    });
    fl->addWidget(m_fontLabel);
    fl->addWidget(fontButton);
    layout->addWidget(font, 2, 1);
    return page;
}

// Builds the check boxes from a table of captions and option bits, so another bit in Options needs
// just one more table row. Each box is paired with its bit in m_optionBoxes, and applyTo walks
// those pairs to write the bits back.
QWidget* TfrmEditorOptionsDialog::optionsPage()
{
    const EditorSettings& e = m_settings.editor;
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    namespace O = EditorOption;
    // A bit of 0 marks the one entry that is not part of Options: "Want tabs" has its own setting
    // and its own member, m_wantTabs.
    const std::pair<const char*, int> options[] = {
        {"Auto indent", O::AutoIndent}, {"Auto size scroll width", O::AutoSizeMaxScrollWidth},
        {"Drag and drop editing", O::DragDropEditing}, {"Alt sets column mode", O::AltSetsColumnMode},
        {"Maintain caret column", O::KeepCaretX}, {"Want tabs", 0},
        {"Smart tabs", O::SmartTabs}, {"Smart tab delete", O::SmartTabDelete},
        {"Enhance Home Key", O::EnhanceHomeKey}, {"Hide scrollbars as necessary", O::HideShowScrollbars},
        {"Disable scroll arrows", O::DisableScrollArrows}, {"Half page scroll", O::HalfPageScroll},
        {"Scroll by one less", O::ScrollByOneLess}, {"Scroll past end of file", O::ScrollPastEof},
        {"Scroll past end of line", O::ScrollPastEol}, {"Show scroll hint", O::ShowScrollHint},
        {"Scroll hint follows mouse", O::ScrollHintFollows}, {"Tabs to spaces", O::TabsToSpaces},
        {"Trim trailing spaces", O::TrimTrailingSpaces}, {"Group undo", O::GroupUndo},
        {"Right mouse moves cursor", O::RightMouseMovesCursor}, {"Show special chars", O::ShowSpecialChars},
    };
    int n = 0;
    for (const auto& [caption, bit] : options) {
        QCheckBox* b = box(tr(caption), bit ? (e.Options & bit) != 0 : e.WantTabs, page);
        if (bit)
            m_optionBoxes << qMakePair(b, bit);
        else
            m_wantTabs = b;
        // Fills two columns from left to right: box number 5 lands in row 2, column 1.
        layout->addWidget(b, n / 2, n % 2);
        ++n;
    }
    auto* caret = new QGroupBox(tr(" Caret "), page);
    auto* cl = new QFormLayout(caret);
    const QStringList shapes = {tr("Vertical Line"), tr("Horizontal Line"), tr("Half Block"), tr("Block")};
    m_insertCaret = new QComboBox(caret);
    m_insertCaret->addItems(shapes);
    // The combo index is the stored caret number, so the order of shapes matters. The clamp turns
    // a stored 7 into 3 and a stored -1 into 0; an index outside the list would leave the combo
    // with no selection, and applyTo would then save -1.
    m_insertCaret->setCurrentIndex(std::clamp(e.InsertCaret, 0, 3));
    m_overwriteCaret = new QComboBox(caret);
    m_overwriteCaret->addItems(shapes);
    m_overwriteCaret->setCurrentIndex(std::clamp(e.OverwriteCaret, 0, 3));
    cl->addRow(tr("Insert caret:"), m_insertCaret);
    cl->addRow(tr("Overwrite caret:"), m_overwriteCaret);
    // Rounding up gives the first free row even for an odd number of boxes: the 22 boxes fill rows
    // 0 to 10, and the caret group goes to row 11 across both columns.
    layout->addWidget(caret, (n + 1) / 2, 0, 1, 2);
    return page;
}

void TfrmEditorOptionsDialog::showEditorFont()
{
    // The sample shows the font's name and size in the font and its colour.
    const FontSettings& f = m_settings.font;
    m_fontLabel->setText(fontText(f.name, f.size));
    m_fontLabel->setFont(QFont(f.name, f.size));
    const QColor color = colorFromStored(f.color);
    QPalette palette = m_fontLabel->palette();
    // A stored value with no valid colour is shown as black, so the sample stays readable; the
    // stored value itself is not changed.
    palette.setColor(QPalette::WindowText, color.isValid() ? color : QColor(Qt::black));
    m_fontLabel->setPalette(palette);
}

// Embeds the font chooser as a child widget and adds a colour swatch, whose value is kept in
// stored form beside the font. The caller reads selectedFont() and colorValue() after exec()
// returns.
EditorFontDialog::EditorFontDialog(const QFont& font, int color, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("dlgEditorFont");
    setWindowTitle(tr("Font"));
    auto* layout = new QVBoxLayout(this);
    // Qt's own font chooser, without its buttons, over the colour row and our buttons.
    m_chooser = new QFontDialog(this);
    m_chooser->setOptions(QFontDialog::MonospacedFonts | QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A QFontDialog is a top-level window by default, even with a parent. As a plain widget it can
    // sit in this layout.
    m_chooser->setWindowFlags(Qt::Widget);
    // After the options, so the font is found in the fixed-pitch list; under the style name the
    // system matched (a plain font would select the family's first style, an oblique one).
    QFont shown = font;
    shown.setStyleName(QFontInfo(font).styleName());
    m_chooser->setCurrentFont(shown);
    m_chooser->setSizeGripEnabled(false);
    layout->addWidget(m_chooser);
    auto* colorRow = new QHBoxLayout;
    m_color = new ColorSwatch(color, this);
    m_color->setObjectName("btnFontColor");
    auto* colorLabel = new QLabel(tr("Color:"), this);
    colorLabel->setBuddy(m_color);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_color);
    colorRow->addStretch();
    layout->addLayout(colorRow);
    layout->addWidget(okCancelButtons(this));
}

QFont EditorFontDialog::selectedFont() const
{
    // Reads the chooser's live selection. QFontDialog::selectedFont() is filled when the chooser
    // itself is accepted, and here the OK button belongs to the outer dialog.
    return m_chooser->currentFont();
}

int EditorFontDialog::colorValue() const
{
    return m_color->value();
}

void EditorFontDialog::setColorValue(int stored)
{
    m_color->setValue(stored);
}

// Turns a virtual key and its shift state into the text shown in the list, such as "Ctrl+K". A key
// with no Qt counterpart gives an empty string. Modifiers that come with the key conversion are
// joined with those from shift, so neither set is lost.
QString TfrmEditorOptionsDialog::keyText(int key, int shift)
{
    const QKeyCombination qt = qtKeyFromVk(key);
    if (qt.key() == Qt::Key(0))
        return QString();
    return QKeySequence(QKeyCombination(qt.keyboardModifiers() | qtFromVkShift(shift), qt.key()))
        .toString(QKeySequence::NativeText);
}

QWidget* TfrmEditorOptionsDialog::keystrokesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_keys = new QTreeWidget(page);
    m_keys->setObjectName("lvKeystrokes");
    m_keys->setHeaderLabels({tr("Command"), tr("Keystroke")});
    m_keys->setRootIsDecorated(false);
    m_keys->header()->resizeSection(0, 167);
    m_keys->header()->resizeSection(1, 142);
    layout->addWidget(m_keys, 1);
    auto* buttons = new QHBoxLayout;
    auto* updateButton = new QPushButton(tr("Update"), page);
    auto* addButton = new QPushButton(tr("Add"), page);
    auto* removeButton = new QPushButton(tr("Remove"), page);
    buttons->addStretch();
    buttons->addWidget(updateButton);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    layout->addLayout(buttons);
    auto* group = new QGroupBox(tr(" Keystroke options "), page);
    auto* form = new QFormLayout(group);
    m_command = new QComboBox(group);
    // Must come before the uses of completer() and lineEdit() below, since a combo box that is not
    // editable has neither and returns null.
    m_command->setEditable(true);
    // Typed text must not become a new entry, as the list holds only the known commands.
    m_command->setInsertPolicy(QComboBox::NoInsert);
    for (const EditorCommand::Info& info : EditorCommand::all())
        m_command->addItem(QString::fromLatin1(info.name), info.number);
    m_command->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_command->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_key1 = new QKeySequenceEdit(group);
    m_key2 = new QKeySequenceEdit(group);
    form->addRow(tr("Command:"), m_command);
    form->addRow(tr("Keystroke:"), m_key1);
    form->addRow(tr("Keystroke:"), m_key2);
    layout->addWidget(group);

    connect(updateButton, &QPushButton::clicked, this, &TfrmEditorOptionsDialog::update);
    connect(addButton, &QPushButton::clicked, this, &TfrmEditorOptionsDialog::add);
    connect(removeButton, &QPushButton::clicked, this, &TfrmEditorOptionsDialog::remove);
    // Connected before the first row is selected below, so that selection already fills the
    // command and key boxes through showRow.
    connect(m_keys, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) { showRow(now); });
    connect(m_command->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // The fixed-string match ignores case, so a known command typed in other letter case is
        // accepted. Text that matches no entry is replaced with ecNone.
        if (m_command->findText(m_command->currentText(), Qt::MatchFixedString) < 0)
            m_command->setCurrentText("ecNone");
    });
    fillKeyList();
    if (m_keys->topLevelItemCount() > 0)
        m_keys->setCurrentItem(m_keys->topLevelItem(0));
    return page;
}

// Rebuilds the list with one row per binding in the same order. The row number is the index into
// m_bindings, and showRow, update and remove depend on that, so sorting the tree would break them.
// A second key of 0 means a single keystroke; otherwise both are joined with a blank.
void TfrmEditorOptionsDialog::fillKeyList()
{
    m_keys->clear();
    for (const KeyBinding& b : m_bindings) {
        QString keys = keyText(b.key, b.shift);
        if (b.key2)
            keys += ' ' + keyText(b.key2, b.shift2);
        new QTreeWidgetItem(m_keys, {EditorCommand::nameOf(b.command), keys});
    }
}

void TfrmEditorOptionsDialog::showRow(QTreeWidgetItem* item)
{
    // A null item, which the tree reports when nothing is current, becomes row -1 and leaves the
    // boxes as they are.
    const int row = item ? m_keys->indexOfTopLevelItem(item) : -1;
    if (row < 0 || row >= int(m_bindings.size()))
        return;
    const KeyBinding& b = m_bindings[row];
    m_command->setCurrentText(EditorCommand::nameOf(b.command));
    // keyText writes native text, so it must be parsed as native text too; the portable form can
    // differ between platforms.
    m_key1->setKeySequence(QKeySequence(keyText(b.key, b.shift), QKeySequence::NativeText));
    m_key2->setKeySequence(b.key2 ? QKeySequence(keyText(b.key2, b.shift2), QKeySequence::NativeText) : QKeySequence());
    // Keys captured for the previously selected row must not end up in this one.
    std::fill(std::begin(m_captured), std::end(m_captured), 0);
}

// Supplies raw key codes that update() prefers to the two key boxes. Call it after selecting a
// row, because showRow clears these values; a first key of 0 means nothing was captured.
void TfrmEditorOptionsDialog::setCaptureKeys(int key, int shift, int key2, int shift2)
{
    m_captured[0] = key;
    m_captured[1] = shift;
    m_captured[2] = key2;
    m_captured[3] = shift2;
}

// Writes the command and key boxes into the selected row and its binding. It hides
// QWidget::update(), so an unqualified update() in this class edits a binding and does not ask for
// a repaint.
void TfrmEditorOptionsDialog::update()
{
    QTreeWidgetItem* item = m_keys->currentItem();
    if (!item) {
        // add() makes a new row current and calls back here, so the second pass finds an item and
        // the recursion ends there.
        add();
        return;
    }
    const int row = m_keys->indexOfTopLevelItem(item);
    // Edited as a copy, so the early return for a shortcut already in use leaves the stored
    // binding untouched.
    KeyBinding next = m_bindings[row];
    const int command = EditorCommand::numberOf(m_command->currentText());
    // A result of None is taken only when the box really says ecNone. Any other text that yields
    // None keeps the row's present command.
    if (command != EditorCommand::None || m_command->currentText() == QLatin1String("ecNone"))
        next.command = command;
    auto fromEdit = [](const QKeySequenceEdit* edit, int& key, int& shift) {
        const QKeySequence seq = edit->keySequence();
        if (seq.isEmpty())
            return;
        // Only the first keystroke of each box counts; the second keystroke of a binding comes
        // from the second box. An empty box returns earlier and leaves key and shift as they were.
        const QKeyCombination k = seq[0];
        key = vkFromQtKey(k.key(), k.keyboardModifiers());
        shift = vkShiftFromQt(k.keyboardModifiers());
    };
    if (m_captured[0]) {
        next.key = m_captured[0];
        next.shift = m_captured[1];
        next.key2 = m_captured[2];
        next.shift2 = m_captured[3];
    } else {
        fromEdit(m_key1, next.key, next.shift);
        fromEdit(m_key2, next.key2, next.shift2);
    }
    for (int other = 0; other < int(m_bindings.size()); ++other) {
        const KeyBinding& b = m_bindings[other];
        // All four values have to match, so Ctrl+K alone and Ctrl+K followed by Ctrl+B count as
        // different. The row itself is skipped, otherwise saving it with unchanged keys would be
        // refused.
        if (other != row && b.key == next.key && b.shift == next.shift && b.key2 == next.key2 && b.shift2 == next.shift2) {
            ShowMessageBox(QStringLiteral("Shortcut already exists"), MessageKind::Error);
            return;
        }
    }
    m_bindings[row] = next;
    QString keys = keyText(next.key, next.shift);
    if (next.key2)
        keys += ' ' + keyText(next.key2, next.shift2);
    // Changing the texts in place keeps the item and the selection, so showRow does not run and
    // the boxes keep their contents.
    item->setText(0, EditorCommand::nameOf(next.command));
    item->setText(1, keys);
}

// Appends an empty binding and an empty row, makes the row current and lets update() fill both
// from the boxes. Both go at the end, so the row number still equals the binding's index.
void TfrmEditorOptionsDialog::add()
{
    // The new row takes what the boxes hold: selecting it must not refill them.
    m_bindings.push_back(KeyBinding{});
    auto* item = new QTreeWidgetItem(m_keys, {EditorCommand::nameOf(0), QString()});
    {
        // The inner scope ends the blocking before update() runs. It also keeps captured keys
        // alive, as showRow would have cleared them.
        const QSignalBlocker quiet(m_keys);
        m_keys->setCurrentItem(item);
    }
    update();
}

void TfrmEditorOptionsDialog::remove()
{
    QTreeWidgetItem* item = m_keys->currentItem();
    if (!item)
        return;
    // Has to be read while the item is still in the tree. Binding and row are both removed, so the
    // rows that follow keep matching their bindings.
    const int row = m_keys->indexOfTopLevelItem(item);
    m_bindings.erase(m_bindings.begin() + row);
    delete item;
}

// Writes just the fields this dialog edits and leaves the rest of s alone. Most values come from
// the controls; the two fonts and the editor font colour come from m_settings, where the font
// dialogs put them. Key bindings are not written here, because the page edits the caller's list
// directly.
void TfrmEditorOptionsDialog::applyTo(KestSettings& s) const
{
    EditorSettings& e = s.editor;
    e.GutterVisible = m_gutterVisible->isChecked();
    e.GutterAutoSize = m_gutterAutoSize->isChecked();
    s.app.ShowLineNumbers = m_lineNumbers->isChecked();
    e.GutterZeroStart = m_zeroStart->isChecked();
    e.GutterLeadingZeros = m_leadingZeros->isChecked();
    e.GutterColor = m_gutterColor->value();
    e.GutterFont = m_settings.editor.GutterFont;
    e.GutterFontSize = m_settings.editor.GutterFontSize;
    // Text that is not a number yields the fixed default here, not the earlier setting: "abc"
    // gives column 80. The same holds for the two spacing fields below.
    e.RightEdge = numberOr(m_edgeColumn, 80);
    e.RightEdgeColor = m_edgeColor->value();
    e.ExtraLineSpacing = numberOr(m_extraLines, 0);
    e.TabWidth = numberOr(m_tabWidth, 8);
    s.font.name = m_settings.font.name;
    s.font.size = m_settings.font.size;
    s.font.color = m_settings.font.color;
    e.WantTabs = m_wantTabs->isChecked();
    e.BookmarkKeys = m_bookmarkKeys->isChecked();
    e.BookmarksVisible = m_bookmarksVisible->isChecked();
    // Bits are set or cleared one at a time, so option bits without a check box survive. With
    // Options at 5, clearing the box for bit 4 leaves 1.
    for (const auto& [b, bit] : m_optionBoxes) {
        if (b->isChecked())
            e.Options |= bit;
        else
            e.Options &= ~bit;
    }
    e.InsertCaret = m_insertCaret->currentIndex();
    e.OverwriteCaret = m_overwriteCaret->currentIndex();
}

} // namespace kest
