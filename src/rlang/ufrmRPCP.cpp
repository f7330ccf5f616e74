// TfrmRPCP: the tip-table dialog, its grid model and its record navigator.
#include "rlang/ufrmRPCP.h"

#include "base/MessageBox.h"
#include "rlang/DbfTable.h"
#include "rlang/uModDados.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kest {
namespace {

// Shows the tip table in a grid with edit boxes, a navigator and buttons, and turns user actions
// into state changes of the shared DbfTable. The table holds the cursor and the pending record;
// the grid model and the boxes only mirror them, and refresh() brings both back in line after a
// change. Actions that move to another record or start a new one first pass through
// leaveEditing(), which posts or drops the pending record and can refuse. Saving posts that record
// and then packs the table, while closing the dialog cancels whatever is still pending.
const QColor Navy(0x00, 0x00, 0x80);
const QColor Maroon(0x80, 0x00, 0x00);
const QColor Cream(0xFF, 0xFB, 0xF0);

enum Glyph { GlyphFirst, GlyphPrior, GlyphNext, GlyphLast, GlyphCopy };

// The navigator's pictures, drawn so they look the same under every style.
QIcon glyphIcon(int glyph, const QColor& ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Draws a triangle 6 wide and 10 high whose left edge is at x, pointing left or right. For
    // GlyphFirst the bar covers 4 to 6 and the triangle 6.5 to 12.5, which leaves a gap of half a
    // pixel.
    auto triangle = [&p](bool left, qreal x) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 6, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 6, 13);
        } else {
            path.moveTo(x, 3);
            path.lineTo(x + 6, 8);
            path.lineTo(x, 13);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (glyph) {
    case GlyphFirst:
        p.drawRect(QRectF(4, 3, 2, 10));
        triangle(true, 6.5);
        break;
    case GlyphPrior:
        triangle(true, 5);
        break;
    case GlyphNext:
        triangle(false, 5);
        break;
    case GlyphLast:
        triangle(false, 3.5);
        p.drawRect(QRectF(10, 3, 2, 10));
        break;
    default:
        // Two overlapping sheets: the white fill lets the second one hide the corner of the first.
        // The half-pixel coordinates centre the one-pixel pen on whole pixels, so the outlines
        // stay sharp under antialiasing.
        p.setBrush(Qt::white);
        p.setPen(QPen(ink, 1));
        p.drawRect(QRectF(2.5, 2.5, 7, 9));
        p.drawRect(QRectF(6.5, 4.5, 7, 9));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// Two columns over the table's live records in key order; while a record is pending its row
// shows the pending values (a new record as an extra last row). The vertical header marks
// the current row as data grids do: a triangle, "*" for a new record, "I" while editing.
class RpcpGridModel : public QAbstractTableModel {
public:
    // The order of m_fields is the column order: column 0 reads fun, column 1 reads rpcp. The
    // model keeps a reference to the table, which therefore has to outlive it.
    RpcpGridModel(DbfTable& table, int fun, int rpcp, QObject* parent)
        : QAbstractTableModel(parent), m_table(table), m_fields{fun, rpcp}
    {
    }

    bool inserting() const { return m_table.state() == DbfTable::State::Insert; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent gives 0 because the rows have no children. With 40 records and a pending
        // insert the result is 41, and the new record is row 40.
        return parent.isValid() || !m_table.isOpen() ? 0 : m_table.rowCount() + (inserting() ? 1 : 0);
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 2;
    }

    // The grid row whose values come from the pending record instead of the stored ones, or -1
    // when nothing is pending. An insert uses the row just past the stored records, which matches
    // the extra row in rowCount().
    int pendingRow() const
    {
        switch (m_table.state()) {
        case DbfTable::State::Insert:
            return m_table.rowCount();
        case DbfTable::State::Edit:
            return m_table.currentRow();
        default:
            return -1;
        }
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int field = m_fields[index.column()];
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            const QString text = index.row() == pendingRow() ? m_table.fieldValue(field)
                                                             : m_table.value(index.row(), field);
            // Only the parameter column offers a tooltip, as its text is often wider than the
            // column; the function column returns an empty variant for that role.
            return role == Qt::ToolTipRole && index.column() == 0 ? QVariant() : QVariant(text);
        }
        if (role == Qt::ForegroundRole && index.column() == 0)
            return Navy;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section == 0 ? QStringLiteral("Function") : QStringLiteral("Parameter(s)");
        // The pending row is tested before the current one: during an edit both are the same row,
        // and the "I" has to win over the triangle.
        if (section == pendingRow())
            return inserting() ? QStringLiteral("*") : QStringLiteral("I");
        return section == m_table.currentRow() ? QStringLiteral("\u25B8") : QString();
    }

    // Nothing happens between begin and end because the table has already changed when this is
    // called. The view forgets its current index and selection, so the caller has to set them
    // again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    // Announces one row's cells, but the whole vertical header: the marker also disappears from
    // the row that had it before, and that row is not known here. A row of -1 updates the header
    // alone.
    void rowChanged(int row)
    {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, 1));
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

private:
    DbfTable& m_table;
    int m_fields[2];
};

TfrmRPCP::TfrmRPCP(TmodDados& data, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_data(data),
      m_table(data.dbfRPCP())
{
    setObjectName("frmRPCP");
    setWindowTitle("Database of the R parameters completion proposal - RPCP");

    auto* group = new QGroupBox(" Search / Edit function ", this);
    group->setObjectName("grbSearchEdit");
    edtSearch = new QLineEdit(group);
    edtSearch->setObjectName("edtSearch");
    dbeRFunction = new QLineEdit(group);
    dbeRFunction->setObjectName("dbeRFunction");
    // The length limits of the three boxes equal the widths of their fields in the table: 100, 50
    // and 254 characters.
    dbeRFunction->setMaxLength(100);
    dbePackLocation = new QLineEdit(group);
    dbePackLocation->setObjectName("dbePackLocation");
    dbePackLocation->setMaxLength(50);
    dbeRPCP = new QLineEdit(group);
    dbeRPCP->setObjectName("dbeRPCP");
    dbeRPCP->setMaxLength(254);

    QPalette maroon = edtSearch->palette();
    maroon.setColor(QPalette::Text, Maroon);
    edtSearch->setPalette(maroon);
    QPalette navy = dbeRFunction->palette();
    navy.setColor(QPalette::Text, Navy);
    dbeRFunction->setPalette(navy);
    dbePackLocation->setPalette(navy);
    QFont bold = dbeRFunction->font();
    bold.setBold(true);
    dbeRFunction->setFont(bold);

    auto* fields = new QGridLayout(group);
    auto label = [group](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, group);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label("Search:", edtSearch), 0, 0);
    fields->addWidget(edtSearch, 0, 1);
    fields->addWidget(label("Function:", dbeRFunction), 1, 0);
    fields->addWidget(dbeRFunction, 1, 1);
    fields->addWidget(label("Package:", dbePackLocation), 1, 2);
    fields->addWidget(dbePackLocation, 1, 3);
    fields->addWidget(label("Parameters:", dbeRPCP), 2, 0);
    fields->addWidget(dbeRPCP, 2, 1, 1, 3);
    fields->setColumnStretch(1, 3);
    fields->setColumnStretch(3, 1);

    auto* navigator = new QWidget(this);
    navigator->setObjectName("navRPCP");
    auto* navigatorRow = new QHBoxLayout(navigator);
    navigatorRow->setContentsMargins(0, 0, 0, 0);
    navigatorRow->setSpacing(2);
    QToolButton* nbFirst = navigatorButton("nbFirst", "First record", GlyphFirst);
    QToolButton* nbPrior = navigatorButton("nbPrior", "Prior record", GlyphPrior);
    QToolButton* nbNext = navigatorButton("nbNext", "Next record", GlyphNext);
    QToolButton* nbLast = navigatorButton("nbLast", "Last record", GlyphLast);
    QToolButton* nbCopy = navigatorButton("nbCopy", "Copy record", GlyphCopy);
    // The buttons were created as children of the dialog. Under navigator they are disabled along
    // with it when there is no table.
    for (QToolButton* button : {nbFirst, nbPrior, nbNext, nbLast, nbCopy}) {
        button->setParent(navigator);
        navigatorRow->addWidget(button);
    }
    navigatorRow->addStretch();

    dbgRPCP = new QTableView(this);
    dbgRPCP->setObjectName("dbgRPCP");
    m_model = new RpcpGridModel(m_table, data.dbfRPCPFUN(), data.dbfRPCPRPP(), this);
    dbgRPCP->setModel(m_model);
    dbgRPCP->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRPCP->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is for display and selection only; changes to a record are typed in the boxes above
    // it.
    dbgRPCP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRPCP->setAlternatingRowColors(true);
    QPalette cream = dbgRPCP->palette();
    cream.setColor(QPalette::AlternateBase, Cream);
    dbgRPCP->setPalette(cream);
    dbgRPCP->setWordWrap(false);
    // Tab has to leave the grid instead of walking its cells; eventFilter() gives Enter the same
    // effect.
    dbgRPCP->setTabKeyNavigation(false);
    dbgRPCP->horizontalHeader()->setStretchLastSection(false);
    dbgRPCP->horizontalHeader()->setHighlightSections(false);
    dbgRPCP->setColumnWidth(0, 130);
    dbgRPCP->setColumnWidth(1, 512);
    QHeaderView* rows = dbgRPCP->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(dbgRPCP->fontMetrics().height() + 6);
    rows->setMinimumWidth(18);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setHighlightSections(false);
    // The two columns and the row header take 130 + 512 + 18 = 660 pixels; the frame, the vertical
    // scroll bar and a small margin are added so both columns fit without horizontal scrolling.
    // Changing a column width above means changing it here too.
    const int gridWidth = 130 + 512 + 18 + 2 * dbgRPCP->frameWidth()
                          + dbgRPCP->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    dbgRPCP->setFixedSize(gridWidth, 14 * rows->defaultSectionSize());
    dbgRPCP->installEventFilter(this);

    auto makeButton = [this](const char* name, const char* text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // A QDialog makes its push buttons auto-default, and Enter in an edit box would then click
        // one of them.
        button->setAutoDefault(false);
        return button;
    };
    bbtNew = makeButton("bbtNew", "New");
    bbtDelete = makeButton("bbtDelete", "Delete");
    bbtEdit = makeButton("bbtEdit", "Edit");
    bbtCancel = makeButton("bbtCancel", "Cancel");
    bbtSave = makeButton("bbtSave", "Save");
    bbtSaveClose = makeButton("bbtSaveClose", "Save and close");
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : {bbtNew, bbtDelete, bbtEdit, bbtCancel, bbtSave})
        buttonRow->addWidget(button);
    buttonRow->addStretch();
    buttonRow->addWidget(bbtSaveClose);

    stbRPCP = new QStatusBar(this);
    stbRPCP->setObjectName("stbRPCP");
    stbRPCP->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(stbRPCP);
    m_statusPanel->setObjectName("panRPCPStatus");
    stbRPCP->addWidget(m_statusPanel, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 0);
    page->addWidget(group);
    page->addWidget(navigator);
    page->addWidget(dbgRPCP);
    page->addLayout(buttonRow);
    page->addWidget(stbRPCP);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edtSearch, dbeRFunction);
    setTabOrder(dbeRFunction, dbePackLocation);
    setTabOrder(dbePackLocation, dbeRPCP);
    setTabOrder(dbeRPCP, nbFirst);
    setTabOrder(nbCopy, dbgRPCP);
    setTabOrder(dbgRPCP, bbtNew);

    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmRPCP::edtSearchChange);
    const std::pair<QLineEdit*, int> boxes[] = {{dbeRFunction, data.dbfRPCPFUN()},
                                                {dbePackLocation, data.dbfRPCPLOCATION()},
                                                {dbeRPCP, data.dbfRPCPRPP()}};
    for (const auto& [box, field] : boxes) {
        // refresh() reads this property to know which field fills the box, so a box added to its
        // list needs the property as well.
        box->setProperty("field", field);
        // textEdited is sent for the user's typing only. The setText() calls in refresh() do not
        // trigger it, so showing a record never starts an edit.
        connect(box, &QLineEdit::textEdited, this, [this, field = field](const QString& text) { dataBoxEdited(field, text); });
    }
    connect(bbtNew, &QPushButton::clicked, this, &TfrmRPCP::bbtNewClick);
    connect(bbtDelete, &QPushButton::clicked, this, &TfrmRPCP::bbtDeleteClick);
    connect(bbtEdit, &QPushButton::clicked, this, &TfrmRPCP::bbtEditClick);
    connect(bbtCancel, &QPushButton::clicked, this, &TfrmRPCP::bbtCancelClick);
    connect(bbtSave, &QPushButton::clicked, this, &TfrmRPCP::bbtSaveClick);
    connect(bbtSaveClose, &QPushButton::clicked, this, &TfrmRPCP::bbtSaveCloseClick);
    connect(nbFirst, &QToolButton::clicked, this, [this] { moveToRow(0); });
    // The bounds keep the step inside the table: with 10 records, Prior on row 0 gives max(0, -1)
    // = 0 and Next on row 9 gives min(9, 10) = 9.
    connect(nbPrior, &QToolButton::clicked, this, [this] { moveToRow(std::max(0, m_table.currentRow() - 1)); });
    connect(nbNext, &QToolButton::clicked, this, [this] { moveToRow(std::min(m_table.rowCount() - 1, m_table.currentRow() + 1)); });
    connect(nbLast, &QToolButton::clicked, this, [this] { moveToRow(m_table.rowCount() - 1); });
    connect(nbCopy, &QToolButton::clicked, this, &TfrmRPCP::nbCopyClick);
    // Queued, so a click is handled after the view has finished its own bookkeeping; the
    // handler compares the view's row with the table's, so stale signals do nothing.
    connect(dbgRPCP->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmRPCP::dbgRPCPRowChange, Qt::QueuedConnection);

    if (!m_table.isOpen()) {
        // bbtSaveClose is left enabled: without a table save() returns true at once, so the button
        // still closes the dialog.
        for (QWidget* w : std::initializer_list<QWidget*>{group, navigator, dbgRPCP, bbtNew, bbtDelete, bbtEdit, bbtCancel, bbtSave})
            w->setEnabled(false);
    }
    refresh(false);
}

TfrmRPCP::~TfrmRPCP() = default;

QToolButton* TfrmRPCP::navigatorButton(const char* name, const QString& tip, int glyph)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setIcon(glyphIcon(glyph, palette().color(QPalette::ButtonText)));
    button->setAutoRaise(false);
    button->setFixedSize(26, 22);
    return button;
}

// Runs each time the dialog is shown, so it is centred again and the table is checked for changes
// on every opening.
void TfrmRPCP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* where = screen())
        move(where->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormActivate();
}

void TfrmRPCP::FormActivate()
{
    // Takes in what other running copies wrote before anything is displayed. The refresh that
    // follows resets the model, since the number and order of the rows may differ afterwards.
    if (m_table.isOpen() && !m_table.reloadIfChanged())
        report(m_table.errorString());
    refresh(true);
    edtSearch->setFocus();
    showStatus();
}

bool TfrmRPCP::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the grid moves on like Tab.
    if (watched == dbgRPCP && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key, so neither the grid nor the dialog's own Enter
            // handling sees it.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept() and reject() both end here, so a pending record is dropped on each way of closing. Save
// and close loses nothing by this, because save() has posted the record before accept() is called.
void TfrmRPCP::done(int result)
{
    m_table.cancel();
    QDialog::done(result);
}

// The counterpart of the model's pendingRow() that also answers in browse mode: the extra last row
// during an insert, otherwise the table's cursor, which is negative when there is no current
// record.
int TfrmRPCP::gridRowOfCurrent() const
{
    return m_table.state() == DbfTable::State::Insert ? m_table.rowCount() : m_table.currentRow();
}

// Copies the table's state into the boxes, the grid and the status panel. Pass true whenever rows
// may have been added, removed or reordered, so that the model is reset first; false is enough
// when only the cursor or the values of a row changed.
void TfrmRPCP::refresh(bool layoutChanged)
{
    m_syncing = true;
    if (layoutChanged)
        m_model->reset();
    for (QLineEdit* box : {dbeRFunction, dbePackLocation, dbeRPCP}) {
        box->setText(m_table.fieldValue(box->property("field").toInt()));
        // Puts the start of a long text in view; setText() would leave the cursor, and so the
        // visible part, at the end.
        box->setCursorPosition(0);
    }
    const int row = gridRowOfCurrent();
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        dbgRPCP->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A step to a neighbour scrolls no more than needed; a jump centres the record.
        const QRect shown = dbgRPCP->viewport()->rect();
        const QRect cell = dbgRPCP->visualRect(index);
        // Near means visible or at most one row height outside. With rows 20 high and a viewport
        // from 0 to 259, a cell whose top is at 260 is near, as 260 <= 279, and scrolls in by one
        // row; a cell at 400 is centred.
        const bool near = cell.bottom() >= shown.top() - cell.height() && cell.top() <= shown.bottom() + cell.height();
        dbgRPCP->scrollTo(index, near ? QAbstractItemView::EnsureVisible : QAbstractItemView::PositionAtCenter);
    } else {
        dbgRPCP->selectionModel()->clear();
    }
    m_model->rowChanged(row);
    m_syncing = false;
    showStatus();
}

void TfrmRPCP::showStatus()
{
    switch (m_table.state()) {
    case DbfTable::State::Insert:
        m_statusPanel->setText("Insert mode");
        break;
    case DbfTable::State::Edit:
        m_statusPanel->setText("Edit mode");
        break;
    default:
        // This text also stands for a table that is not open, as it covers each state other than
        // Insert and Edit.
        m_statusPanel->setText("Browse mode");
        break;
    }
}

void TfrmRPCP::report(const QString& message)
{
    ShowMessageBox(message, MessageKind::Error, QMessageBox::Ok, QString(), this);
}

// Ends a pending insert or edit before the cursor may move. True means nothing is pending any
// more; false means the post failed, the error has been shown and the caller must stop.
bool TfrmRPCP::leaveEditing()
{
    const DbfTable::State state = m_table.state();
    if (state != DbfTable::State::Insert && state != DbfTable::State::Edit)
        return true;
    // An untouched record is dropped instead of written, so pressing New and then moving away adds
    // no empty record. The model needs a reset only after an insert, because only then does a row
    // disappear.
    if (!m_table.isModified()) {
        m_table.cancel();
        refresh(state == DbfTable::State::Insert);
        return true;
    }
    if (!m_table.post()) {
        report(m_table.errorString());
        refresh(true); // the post may have read the file again
        return false;
    }
    refresh(true);
    return true;
}

// The one route by which the navigator, the grid and the search change the current record. A row
// of -1, which Last gives on an empty table, leaves the cursor alone and just refreshes.
void TfrmRPCP::moveToRow(int row)
{
    if (m_table.state() != DbfTable::State::Browse) {
        if (row == gridRowOfCurrent())
            return;
        // Posting may reorder the rows: find the wanted record again by its key.
        const bool onPending = m_table.state() == DbfTable::State::Insert && row == m_table.rowCount();
        // The key is read before leaveEditing(), while row still refers to the old order. With
        // rows a, b, m and b being changed to z, a click on m asks for row 2; after the post the
        // order is a, m, z and findKey("m") gives 1.
        const QString key = onPending ? QString() : m_table.value(row, m_data.dbfRPCPFUN());
        if (!leaveEditing())
            return;
        row = onPending ? m_table.currentRow() : m_table.findKey(key);
    }
    if (row >= 0)
        m_table.setCurrentRow(row);
    refresh(false);
}

void TfrmRPCP::dbgRPCPRowChange()
{
    if (m_syncing)
        return;
    // The connection is queued, so a signal raised inside refresh() is delivered after m_syncing
    // has been cleared. The comparison with gridRowOfCurrent() is what ends those calls, and it
    // also ignores a click on the row already shown.
    const int row = dbgRPCP->currentIndex().row();
    if (row >= 0 && row != gridRowOfCurrent())
        moveToRow(row);
}

// Searches as the user types, jumping to the record findPrefix() gives for the text so far.
// Without a match the current record stays; with one, a modified pending record is posted by
// moveToRow() first.
void TfrmRPCP::edtSearchChange(const QString& text)
{
    const int row = m_table.findPrefix(text);
    if (row >= 0)
        moveToRow(row);
}

void TfrmRPCP::dataBoxEdited(int field, const QString& text)
{
    if (m_table.state() == DbfTable::State::Browse) {
        // Typing starts editing the record shown, or a new one when the table is empty.
        const bool started = m_table.currentRow() >= 0 ? m_table.edit() : m_table.append();
        if (!started)
            return;
        // A new record adds a row to the grid, which the model has to announce; starting an edit
        // leaves the row count as it was.
        if (m_table.state() == DbfTable::State::Insert)
            m_model->reset();
        showStatus();
    }
    // The grid is updated by hand from here on instead of through refresh(), which would refill
    // the boxes and send the text cursor to position 0 after each character typed.
    m_table.setFieldValue(field, text);
    m_syncing = true;
    const QModelIndex index = m_model->index(gridRowOfCurrent(), 0);
    dbgRPCP->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    m_model->rowChanged(gridRowOfCurrent());
}

// Opens a new record, filled with values in the table's field order or blank for an empty list. A
// record still pending is settled first, and if it cannot be posted no new one is started.
void TfrmRPCP::startInsert(const QStringList& values)
{
    if (!leaveEditing())
        return;
    if (!m_table.append(values)) {
        report(m_table.errorString());
        return;
    }
    refresh(true);
    dbeRFunction->setFocus();
}

void TfrmRPCP::bbtNewClick()
{
    startInsert({});
}

void TfrmRPCP::nbCopyClick()
{
    QStringList values;
    // The values are collected before startInsert(), since after append() fieldValue() would read
    // the new record. All fields are copied, including the package, which the grid does not show.
    if (m_table.state() == DbfTable::State::Browse && m_table.currentRow() >= 0)
        for (int field = 0; field < int(m_table.fields().size()); ++field)
            values << m_table.fieldValue(field);
    startInsert(values);
}

void TfrmRPCP::bbtDeleteClick()
{
    if (!m_table.deleteCurrent())
        report(m_table.errorString());
    // The rows change, by the deletion or by what another copy had changed in the file.
    refresh(true);
}

void TfrmRPCP::bbtEditClick()
{
    if (!m_table.edit()) {
        report(m_table.errorString());
        return;
    }
    refresh(false);
    dbeRFunction->setFocus();
}

void TfrmRPCP::bbtCancelClick()
{
    // Read before cancel(), which ends the insert; afterwards the state would no longer tell that
    // the grid has a row too many.
    const bool inserting = m_table.state() == DbfTable::State::Insert;
    m_table.cancel();
    refresh(inserting);
}

// Posts the pending record, then packs the table. The result tells bbtSaveCloseClick() whether it
// may close: after a failed post or pack the dialog stays open with the error reported.
bool TfrmRPCP::save()
{
    if (!m_table.isOpen())
        return true;
    // Opens the shown record for editing, so that the post below runs for it even when the user
    // has typed nothing. An empty table goes straight on to pack().
    if (m_table.state() == DbfTable::State::Browse && m_table.currentRow() >= 0)
        m_table.edit();
    if (m_table.state() != DbfTable::State::Browse && !m_table.post()) {
        report(m_table.errorString());
        refresh(true); // the post may have read the file again
        return false;
    }
    // Reached only with no failed post behind it, so a record the table refused stops the save
    // before the file is packed.
    const bool packed = m_table.pack();
    if (!packed)
        report(m_table.errorString());
    refresh(true);
    return packed;
}

void TfrmRPCP::bbtSaveClick()
{
    save();
}

void TfrmRPCP::bbtSaveCloseClick()
{
    if (save())
        accept();
}

} // namespace kest
