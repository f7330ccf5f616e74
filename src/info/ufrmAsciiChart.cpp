// TfrmAsciiChart: tool strip, chart, hover hint and popup.
#include "info/ufrmAsciiChart.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kest {

using namespace asciichart;

namespace {

// A modal dialog that draws 128 codes at a time in a grid and hands a picked one back as text
// through a string the caller owns. The grid turns mouse positions into codes and calls hover,
// pick or preparePopup on the dialog. The dialog holds the state (page, value format, return mode,
// font), which the grid reads afresh at each paint, so a change to it must be followed by update
// on the grid and, where buttons show it, by syncButtons. A pick and Enter both write the result
// before accept closes the dialog; Escape leaves the caller's string as it was.
constexpr int kToolStripHeight = 21;
constexpr int kHintMilliseconds = 3000;
constexpr int kLabelWidth = 24; // the part of a cell left of the character, where its value stands

} // namespace

// The grid of 8 columns by 16 rows; codes run down the columns.
class AsciiChartGrid : public QWidget {
public:
    explicit AsciiChartGrid(TfrmAsciiChart& chart) : QWidget(&chart), m_chart(chart)
    {
        setObjectName("chartArea");
        // Without tracking, move events arrive only while a button is held, and hovering would
        // show nothing.
        setMouseTracking(true);
        // mousePressEvent opens the popup itself, so this widget takes no context menu event.
        setContextMenuPolicy(Qt::NoContextMenu);
        // Keys the grid does not use (Enter, Escape) go on to the window.
        setFocusPolicy(Qt::StrongFocus);
    }

    // Whole pixels per cell; the remainder stays unused at the right and bottom. A width of 525
    // gives 65 per column, and the last 5 pixels belong to no cell.
    int cellWidth() const { return width() / Columns; }
    int cellHeight() const { return height() / Rows; }

    QRect cell(int column, int row) const
    {
        return {column * cellWidth(), row * cellHeight(), cellWidth(), cellHeight()};
    }

    // The code under a point of the grid; -1 outside the cells.
    int codeAt(const QPoint& point) const
    {
        // The size test prevents a division by zero in a collapsed grid. Negative points need
        // their own test because integer division rounds toward zero: x = -3 would otherwise land
        // in column 0.
        if (cellWidth() <= 0 || cellHeight() <= 0 || point.x() < 0 || point.y() < 0)
            return -1;
        const int column = point.x() / cellWidth();
        const int row = point.y() / cellHeight();
        // Points in the leftover strip divide to column 8 or row 16 and beyond, which are not
        // cells.
        if (column >= Columns || row >= Rows)
            return -1;
        return asciichart::codeAt(m_chart.m_pageOffset, column, row);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPalette& colours = palette();
        QFont labelFont = font();
        labelFont.setPointSize(8);
        const QFont characterFont = m_chart.chartFont(m_chart.m_fontSize);
        for (int column = 0; column < Columns; ++column) {
            for (int row = 0; row < Rows; ++row) {
                const QRect box = cell(column, row);
                const int code = asciichart::codeAt(m_chart.m_pageOffset, column, row);
                painter.save();
                // Keeps a large glyph from spilling into the neighbouring cells. The restore below
                // drops the clip again before the edges are drawn.
                painter.setClipRect(box);
                painter.setFont(labelFont);
                painter.setPen(colours.color(QPalette::Disabled, QPalette::WindowText));
                painter.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                 valueLabel(code, m_chart.m_hexValues));
                painter.setPen(colours.color(QPalette::WindowText));
                const QRect characterBox = box.adjusted(kLabelWidth, 0, 0, 0);
                // A named control code is written as its abbreviation, in the label font that is
                // still set; other codes are drawn in the chart's font.
                if (isNamedControl(code)) {
                    painter.drawText(characterBox, Qt::AlignCenter, controlAbbreviation(code));
                } else {
                    painter.setFont(characterFont);
                    painter.drawText(characterBox, Qt::AlignCenter, characterOf(code));
                }
                painter.restore();
                // Raised cells: light top and left edges, shadowed right and bottom ones.
                painter.setPen(colours.color(QPalette::Light));
                painter.drawLine(box.topLeft(), box.topRight());
                painter.drawLine(box.topLeft(), box.bottomLeft());
                painter.setPen(colours.color(QPalette::Dark));
                painter.drawLine(box.topRight(), box.bottomRight());
                painter.drawLine(box.bottomLeft(), box.bottomRight());
            }
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // An inactive dialog shows no hint, which could otherwise float over the window in front.
        if (!m_chart.isActiveWindow())
            return;
        const int code = codeAt(event->position().toPoint());
        // Movement within one cell does not restart the timer. Once the hint has timed out, it
        // stays away until the pointer reaches another cell or the page changes.
        if (code < 0 || code == m_chart.m_hoveredCode)
            return;
        // Reverses the column-by-column numbering: index 65 is column 65 / 16 = 4, row 65 % 16 =
        // 1.
        const int index = code - m_chart.m_pageOffset;
        m_chart.hover(code, cell(index / Rows, index % Rows));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            // The popup's check marks are not kept up to date by syncButtons, so they are set just
            // before it opens.
            m_chart.preparePopup();
            m_chart.m_popup->popup(event->globalPosition().toPoint());
            return;
        }
        if (event->button() == Qt::LeftButton) {
            const int code = codeAt(event->position().toPoint());
            if (code >= 0)
                m_chart.pick(code);
        }
    }

    // The hint stands at the cell's old screen position, which no longer fits after a resize.
    void resizeEvent(QResizeEvent*) override { m_chart.hideHint(); }

private:
    TfrmAsciiChart& m_chart;
};

// Keeps a reference to pendingInsert, so the caller's string must outlive the dialog. The widgets
// are built first and the starting state is shown in them at the end.
TfrmAsciiChart::TfrmAsciiChart(const QString& fontName, QString& pendingInsert, QWidget* parent)
    : QDialog(parent), m_pendingInsert(pendingInsert), m_fontName(fontName)
{
    setObjectName("frmAsciiChart");
    setWindowTitle(tr("ASCII chart"));
    setModal(true);
    // The chart's minimum is that of its client area; the frame and caption come on top.
    setMinimumSize(400, 331);
    resize(520, 420);

    m_toolStrip = new QWidget(this);
    m_toolStrip->setObjectName("tbrChart");
    m_toolStrip->setFixedHeight(std::max(kToolStripHeight + 4, m_toolStrip->fontMetrics().height() + 10));
    auto* strip = new QHBoxLayout(m_toolStrip);
    strip->setContentsMargins(2, 1, 2, 1);
    strip->setSpacing(1);
    const auto button = [this, strip](const char* name, const QString& text, auto&& run) {
        auto* b = new QToolButton(m_toolStrip);
        b->setObjectName(name);
        b->setText(text);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        strip->addWidget(b);
        // A click has already flipped the checkable button by itself; syncButtons then sets the
        // check marks from the real state, so one button of each pair is down.
        connect(b, &QToolButton::clicked, this, [this, run] {
            run();
            syncButtons();
        });
        return b;
    };
    const auto gap = [strip] { strip->addSpacing(6); };
    // Both buttons of this pair run the same toggle, so clicking the one already down also
    // switches the page. Dec and Hex work the same way.
    m_low = button("btnLow", tr("&Low"), [this] { togglePage(); });
    m_high = button("btnHigh", tr("&High"), [this] { togglePage(); });
    gap();
    m_dec = button("btnDec", tr("&Dec"), [this] { toggleValues(); });
    m_hex = button("btnHex", tr("He&x"), [this] { toggleValues(); });
    gap();
    m_value = button("btnValue", tr("&Value"), [this] { setReturnMode(ReturnMode::Value); });
    m_char = button("btnChar", tr("&Char"), [this] { setReturnMode(ReturnMode::Character); });
    gap();

    m_fontCombo = new QComboBox(m_toolStrip);
    m_fontCombo->setObjectName("FontComboName");
    m_fontCombo->setToolTip(tr("Character Font"));
    m_fontCombo->setMaxVisibleItems(15);
    m_fontCombo->setEditable(false);
    m_fontCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontCombo->setMinimumContentsLength(14);
    m_fontCombo->view()->setMinimumWidth(175);
    QStringList families;
    // Skips a family that repeats the one before it in different case. The lookups in showEvent
    // ignore case, so a second spelling could not be told apart there.
    for (const QString& family : QFontDatabase::families())
        if (families.isEmpty() || families.last().compare(family, Qt::CaseInsensitive) != 0)
            families << family;
    families.sort(Qt::CaseInsensitive);
    m_fontCombo->addItems(families);
    strip->addWidget(m_fontCombo);
    // activated fires for the user's choice only. When showEvent sets the index to a fallback
    // family, m_fontName therefore keeps the name that was asked for.
    connect(m_fontCombo, &QComboBox::activated, this, [this](int index) { setChartFont(m_fontCombo->itemText(index)); });

    m_fontSizeEdit = new QLineEdit(m_toolStrip);
    m_fontSizeEdit->setObjectName("FontSizeEdit");
    m_fontSizeEdit->setMaxLength(2);
    m_fontSizeEdit->setFixedWidth(m_fontSizeEdit->fontMetrics().horizontalAdvance("000") + 10);
    strip->addWidget(m_fontSizeEdit);
    auto* upDown = new QVBoxLayout;
    upDown->setSpacing(0);
    const auto arrow = [this, upDown](const char* name, Qt::ArrowType type, int step) {
        auto* b = new QToolButton(m_toolStrip);
        b->setObjectName(name);
        b->setArrowType(type);
        b->setFixedSize(14, 9);
        b->setFocusPolicy(Qt::NoFocus);
        upDown->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, step] { stepFontSize(step); });
        return b;
    };
    m_sizeUp = arrow("udFontSizeUp", Qt::UpArrow, 1);
    m_sizeDown = arrow("udFontSizeDown", Qt::DownArrow, -1);
    strip->addLayout(upDown);
    // textEdited is not emitted by setText, so setFontSize can rewrite the box without coming back
    // through fontSizeTyped.
    connect(m_fontSizeEdit, &QLineEdit::textEdited, this, &TfrmAsciiChart::fontSizeTyped);

    // The characters picked so far; kept out of sight.
    m_txtChars = new QLineEdit(m_toolStrip);
    m_txtChars->setObjectName("txtChars");
    m_txtChars->hide();
    strip->addStretch(1);

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    m_grid = new AsciiChartGrid(*this);
    m_status = new QStatusBar(this);
    m_status->setObjectName("stbChart");
    m_status->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolStrip);
    layout->addWidget(bevel);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    // The ToolTip flag makes the label a window of its own: it can reach past the dialog's edge
    // and is positioned in global coordinates.
    m_hint = new QLabel(this, Qt::ToolTip);
    m_hint->setObjectName("lblHint");
    m_hint->setAutoFillBackground(true);
    m_hint->setForegroundRole(QPalette::ToolTipText);
    m_hint->setBackgroundRole(QPalette::ToolTipBase);
    m_hint->setMargin(3);
    m_hint->setFrameShape(QFrame::Box);
    m_hintTimer = new QTimer(this);
    m_hintTimer->setObjectName("tmrHint");
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(kHintMilliseconds);
    connect(m_hintTimer, &QTimer::timeout, this, &TfrmAsciiChart::hideHint);
    // Covers a switch to another application; with the dialog as context, the connection ends when
    // the dialog is destroyed.
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            hideHint();
    });

    m_popup = new QMenu(this);
    m_popup->setObjectName("popChart");
    const auto popupItem = [this](const char* name, const QString& text, auto&& run) {
        QAction* a = m_popup->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, run] {
            run();
            syncButtons();
        });
        return a;
    };
    m_showLow = popupItem("mnuShowLow", tr("Show Characters 0-127"), [this] { togglePage(); });
    m_showLow->setCheckable(true);
    m_showHigh = popupItem("mnuShowHigh", tr("Show Characters 128-255"), [this] { togglePage(); });
    m_valuesInteger = popupItem("mnuValuesInteger", tr("Character Values as Integer"), [this] { toggleValues(); });
    m_valuesHex = popupItem("mnuValuesHex", tr("Character Values as Hex"), [this] { toggleValues(); });
    m_valuesHex->setCheckable(true);
    m_popup->addSeparator();
    // The number in the object name matters: preparePopup compares it with the current size to
    // choose the checked item.
    for (int size : {8, 10, 12}) {
        QAction* a = popupItem(qPrintable(QStringLiteral("mnuFontSize%1").arg(size)), tr("Font Size := %1").arg(size),
                               [this, size] { setFontSize(size); });
        a->setCheckable(true);
        m_sizeItems << a;
    }
    m_popup->addSeparator();
    m_showPalette = popupItem("mnuShowPalette", tr("Show Font Palette"), [this] { setPaletteShown(!m_paletteShown); });
    m_showPalette->setCheckable(true);
    m_showHint = m_popup->addAction(tr("Show Hint"));
    m_showHint->setObjectName("mnuShowHint");
    m_showHint->setCheckable(true);
    m_showHint->setChecked(true);
    // Switching the hint off hides one that is showing. Hovering still writes the text to the
    // status bar.
    connect(m_showHint, &QAction::toggled, this, [this](bool on) {
        if (!on)
            hideHint();
    });

    m_fontSizeEdit->setText(QString::number(m_fontSize));
    m_txtChars->setFont(chartFont(m_fontSize));
    syncButtons();
}

TfrmAsciiChart::~TfrmAsciiChart() = default;

QWidget* TfrmAsciiChart::chartArea() const
{
    return m_grid;
}

// Gives an empty rectangle for a code that is not on the page shown. On the page, index 17 is
// column 1, row 1.
QRect TfrmAsciiChart::cellRect(int code) const
{
    const int index = code - m_pageOffset;
    if (index < 0 || index >= Columns * Rows)
        return {};
    return m_grid->cell(index / Rows, index % Rows);
}

QFont TfrmAsciiChart::chartFont(int size) const
{
    QFont font(m_fontName);
    font.setPointSize(size);
    return font;
}

// The three pairs of buttons are derived from three fields and hold no state of their own, so
// calling this again does no harm.
void TfrmAsciiChart::syncButtons()
{
    m_low->setChecked(m_pageOffset == LowPage);
    m_high->setChecked(m_pageOffset == HighPage);
    m_dec->setChecked(!m_hexValues);
    m_hex->setChecked(m_hexValues);
    m_value->setChecked(m_returnMode == ReturnMode::Value);
    m_char->setChecked(m_returnMode == ReturnMode::Character);
}

void TfrmAsciiChart::preparePopup()
{
    m_showLow->setChecked(m_pageOffset == LowPage);
    // With size 10 the item "mnuFontSize10" is checked; a size without an item, such as 11, leaves
    // them all unchecked.
    for (QAction* a : std::as_const(m_sizeItems))
        a->setChecked(a->objectName() == QStringLiteral("mnuFontSize%1").arg(m_fontSize));
    m_showPalette->setChecked(m_paletteShown);
    m_valuesHex->setChecked(m_hexValues);
}

void TfrmAsciiChart::togglePage()
{
    m_pageOffset = m_pageOffset == LowPage ? HighPage : LowPage;
    // Forgets the hovered code. Otherwise, switching the page there and back would leave the old
    // code marked, and moving within its cell would bring no hint.
    m_hoveredCode = -1;
    hideHint();
    syncButtons();
    m_grid->update();
}

void TfrmAsciiChart::toggleValues()
{
    m_hexValues = !m_hexValues;
    syncButtons();
    m_grid->update();
}

void TfrmAsciiChart::setReturnMode(ReturnMode mode)
{
    m_returnMode = mode;
    syncButtons();
    m_grid->update();
}

void TfrmAsciiChart::setFontSize(int size)
{
    // Written before the early return, so the box is put right even when the size stays the same
    // but the typed text differs from it.
    m_fontSizeEdit->setText(QString::number(size));
    if (size == m_fontSize || size < MinFontSize || size > MaxFontSize)
        return;
    m_fontSize = size;
    m_grid->update();
}

// Takes effect while the user types and does not write the box back, which would disturb the text
// being entered. The present size is passed along as the second argument.
void TfrmAsciiChart::fontSizeTyped(const QString& text)
{
    const int size = fontSizeFromText(text, m_fontSize);
    if (size != m_fontSize) {
        m_fontSize = size;
        m_grid->update();
    }
}

void TfrmAsciiChart::stepFontSize(int step)
{
    // At a limit the clamp gives the present size again, and setFontSize then only renews the
    // text.
    setFontSize(std::clamp(m_fontSize + step, MinFontSize, MaxFontSize));
}

void TfrmAsciiChart::setChartFont(const QString& name)
{
    m_fontName = name;
    m_txtChars->setFont(chartFont(m_fontSize));
    m_grid->update();
}

// Hides the controls but not the strip, whose height is fixed, so the grid keeps its size. The
// popup stays available to bring them back.
void TfrmAsciiChart::setPaletteShown(bool shown)
{
    m_paletteShown = shown;
    for (QWidget* w : std::initializer_list<QWidget*>{m_low, m_high, m_dec, m_hex, m_value, m_char, m_fontCombo,
                                                      m_fontSizeEdit, m_sizeUp, m_sizeDown})
        w->setVisible(shown);
}

// Hides the old hint and stops its timer before filling in the new one. The status bar gets the
// text even when hints are switched off.
void TfrmAsciiChart::hover(int code, const QRect& cell)
{
    hideHint();
    m_hoveredCode = code;
    const QString text = hoverText(code);
    m_hint->setText(text);
    // An abbreviation is shown in the dialog's own font; a character appears enlarged to 32 points
    // in the chart's font.
    m_hint->setFont(isNamedControl(code) ? font() : chartFont(32));
    // The label must take its new size after text and font are set, since no layout manages it.
    m_hint->adjustSize();
    if (m_showHint->isChecked()) {
        m_hint->move(m_grid->mapToGlobal(cell.bottomRight()));
        m_hint->show();
    }
    m_status->showMessage(text);
    m_hintTimer->start();
}

// Stopping the timer keeps an earlier timeout from cutting a later hint short. The hovered code is
// left alone, so the hint does not return at once in the same cell.
void TfrmAsciiChart::hideHint()
{
    m_hintTimer->stop();
    m_hint->hide();
}

// Adds the code to the picks, writes the result and closes the dialog. returnPick has to come
// before accept, so that the caller finds the string filled when the dialog ends.
void TfrmAsciiChart::pick(int code)
{
    m_picked << code;
    m_txtChars->setText(m_txtChars->text() + characterOf(code));
    returnPick();
    accept();
}

void TfrmAsciiChart::returnPick()
{
    // Replaces the caller's string with a result built from the whole list of picks, in the
    // current mode and number format; nothing is appended to the old text.
    m_pendingInsert = pickResult(m_picked, m_returnMode, m_hexValues);
}

void TfrmAsciiChart::keyPressEvent(QKeyEvent* event)
{
    // Both the main Enter key and the keypad's close the dialog with the picks so far, even if
    // there are none.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        returnPick();
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAsciiChart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus starts on the grid, which passes Enter and Escape on to keyPressEvent, and not in the
    // size box.
    m_grid->setFocus();
    if (m_fontCombo->currentText().compare(m_fontName, Qt::CaseInsensitive) != 0) {
        int index = m_fontCombo->findText(m_fontName, Qt::MatchFixedString);
        // A font this system lacks is drawn in the family it falls back to: the box shows that.
        if (index < 0)
            index = m_fontCombo->findText(QFontInfo(chartFont(m_fontSize)).family(), Qt::MatchFixedString);
        // If neither name is in the list, the box keeps its current entry; the chart's font is not
        // touched.
        if (index >= 0)
            m_fontCombo->setCurrentIndex(index);
    }
}

void TfrmAsciiChart::changeEvent(QEvent* event)
{
    // Catches a change to another window of the same program, which the application state handler
    // does not see.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hideHint();
    QDialog::changeEvent(event);
}

void TfrmAsciiChart::resizeEvent(QResizeEvent* event)
{
    hideHint();
    QDialog::resizeEvent(event);
}

} // namespace kest
