// The "Syntax colors" dialog.
#include "rlang/ufrmSynColor.h"

#include "rlang/ColorGrid.h"
#include "rlang/SynElements.h"
#include "rlang/SynHighlighterBase.h"
#include "rlang/uDMSyn.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace kest {
namespace {

// Shows each highlighter's elements with their colours and text styles and writes the user's
// changes back into the highlighter. Control runs along a chain of signals: choosing a highlighter
// refills the element list and the sample, choosing an element copies its attributes into the grid
// and boxes, and a change there is written to that element. The two picked flags tie the last
// steps together, as they tell a colour the user chose from one merely displayed. The widgets and
// connections must exist before the first highlighter is selected, because that selection starts
// the chain.
constexpr int kPascalIndex = 0;

// The families are tried in order; the typewriter hint and fixed pitch steer Qt to another
// monospaced font when none of them is installed.
SynLook sampleLook()
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    return SynLook{font, Qt::black, Qt::white};
}

// The box has no parent yet; it gets one when the layout it is added to is installed on the
// dialog. Setting the layout hands its widgets to the box.
QGroupBox* group(const QString& title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

} // namespace

// buildLayout comes first, since FormCreate fills the lists made there and relies on their
// connections. The window flags ask for a title bar without a close button, so the dialog is left
// by OK, Cancel or the Escape key.
TfrmSynColor::TfrmSynColor(TdmSyn* syn, const QString& currentHighlighter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_syn(syn)
{
    setObjectName(QStringLiteral("frmSynColor"));
    setWindowTitle(QStringLiteral("Syntax colors"));
    buildLayout();
    FormCreate(currentHighlighter);
}

// Widgets and inner layouts are created without a parent and are owned by the dialog once its top
// layout takes them in.
void TfrmSynColor::buildLayout()
{
    m_highlighters = new QListWidget;
    m_highlighters->setObjectName(QStringLiteral("lbHighlighters"));
    m_highlighters->setFixedWidth(170);
    m_elements = new QListWidget;
    m_elements->setObjectName(QStringLiteral("lbElements"));
    m_elements->setFixedWidth(300);
    m_colors = new ColorGrid;
    m_colors->setObjectName(QStringLiteral("cgColors"));
    m_bold = new QCheckBox(QStringLiteral("Bold"));
    m_bold->setObjectName(QStringLiteral("cbTextBold"));
    m_italics = new QCheckBox(QStringLiteral("Italics"));
    m_italics->setObjectName(QStringLiteral("cbTextItalics"));
    m_underline = new QCheckBox(QStringLiteral("Underline"));
    m_underline->setObjectName(QStringLiteral("cbTextUnderline"));

    m_sample = new QsciScintilla;
    m_sample->setObjectName(QStringLiteral("synSample"));
    for (int margin = 0; margin < 3; ++margin)
        m_sample->setMarginWidth(margin, 0);
    m_sample->setReadOnly(true);
    // The width to scroll follows the text shown.
    m_sample->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1UL);
    // Tracking widens the scroll width but does not narrow it, so the width starts at 1 instead of
    // Scintilla's wide default.
    m_sample->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1UL);

    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));

    auto* highlighters = new QVBoxLayout;
    highlighters->addWidget(m_highlighters);

    auto* attributes = new QVBoxLayout;
    attributes->addWidget(m_bold);
    attributes->addWidget(m_italics);
    attributes->addWidget(m_underline);
    attributes->addStretch();
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(m_colors);
    gridColumn->addStretch();
    auto* colors = new QHBoxLayout;
    colors->addWidget(m_elements);
    colors->addLayout(gridColumn);
    colors->addWidget(group(QStringLiteral("Text cttributes "), attributes), 0, Qt::AlignTop);

    auto* top = new QHBoxLayout;
    top->addWidget(group(QStringLiteral(" Highlighters "), highlighters));
    top->addWidget(group(QStringLiteral(" Highlighter colors "), colors), 1);

    auto* sample = new QVBoxLayout;
    sample->addWidget(m_sample);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group(QStringLiteral(" Sample code "), sample), 1);
    layout->addLayout(buttons);
    // The dialog keeps to its size hint: the user cannot resize it, and it grows when showSample
    // raises the sample's minimum height.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_highlighters, &QListWidget::currentRowChanged, this, &TfrmSynColor::lbHighlightersClick);
    connect(m_elements, &QListWidget::currentRowChanged, this, &TfrmSynColor::lbElementsClick);
    // The flag is set before ElementChange runs, which ignores a colour that is not flagged as
    // picked.
    connect(m_colors, &ColorGrid::foregroundPicked, this, [this] {
        m_foregroundPicked = true;
        ElementChange();
    });
    connect(m_colors, &ColorGrid::backgroundPicked, this, [this] {
        m_backgroundPicked = true;
        ElementChange();
    });
    // clicked comes only from the user, whereas toggled would also fire on the setChecked calls in
    // lbElementsClick and write attributes back while an element is merely being shown.
    for (QCheckBox* box : {m_bold, m_italics, m_underline})
        connect(box, &QCheckBox::clicked, this, &TfrmSynColor::ElementChange);
    connect(m_ok, &QPushButton::clicked, this, &TfrmSynColor::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSynColor::FormCreate(const QString& currentHighlighter)
{
    m_highlighters->addItems(m_syn->sortedListNames());
    const auto found = m_highlighters->findItems(currentHighlighter, Qt::MatchExactly);
    // Selecting the row runs lbHighlightersClick.
    m_highlighters->setCurrentRow(found.isEmpty() ? 0 : m_highlighters->row(found.constFirst()));
}

// The list is sorted by name, so its row is not the highlighter's index; the index is looked up by
// the item's text. Without a current item the result is -1.
int TfrmSynColor::selectedIndex() const
{
    const QListWidgetItem* item = m_highlighters->currentItem();
    return item ? m_syn->indexOf(item->text()) : -1;
}

TSynHighlighter* TfrmSynColor::selectedHighlighter() const
{
    return m_syn->highlighter(selectedIndex());
}

// The colour files are loaded before anything is displayed, so the sample and the controls show
// the reloaded attributes.
void TfrmSynColor::lbHighlightersClick()
{
    TSynHighlighter* h = selectedHighlighter();
    if (!h)
        return;
    m_syn->loadColorFiles();
    {
        // Keeps lbElementsClick from running while the list is half filled. The blocker's scope
        // ends before row 0 is selected below.
        const QSignalBlocker blocker(m_elements);
        m_elements->clear();
        for (int i = 0; i < h->elementCount(); ++i)
            m_elements->addItem(h->elementName(i));
    }
    showSample(selectedIndex());
    m_elements->setCurrentRow(0);
    // Called explicitly so that the controls are refreshed even if selecting row 0 emits no
    // change. A second run does no harm, as it only copies the same attributes again.
    lbElementsClick();
    m_syn->saveColorFile(selectedIndex());
}

// The index must be valid, as the highlighter is used without a test. PHPcomplex keeps the text
// already shown, so choosing it after HTML leaves the HTML sample in place; if the dialog opens on
// it, the sample is still empty and the text of kPascalIndex is used.
void TfrmSynColor::showSample(int index)
{
    const QString name = m_syn->highlighter(index)->listName();
    QString text;
    if (name == QLatin1String("PHPcomplex")) {
        text = m_sample->text();
        if (text.isEmpty())
            text = m_syn->highlighter(kPascalIndex)->sampleText();
    } else if (name == QLatin1String("HTMLComplex")) {
        text = m_syn->highlighter(m_syn->indexOf(QStringLiteral("HTML")))->sampleText();
    } else {
        text = m_syn->highlighter(index)->sampleText();
        if (text.isEmpty())
            text = m_syn->highlighter(kPascalIndex)->sampleText();
    }
    m_syn->applyTo(m_sample, index, sampleLook());
    // Room for the longest sample (fourteen lines) without scrolling.
    const int lineHeight = int(m_sample->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    m_sample->setMinimumHeight(std::max(m_sample->minimumHeight(), 15 * lineHeight + 6));
    if (text != m_sample->text())
        m_sample->setText(text);
}

void TfrmSynColor::lbElementsClick()
{
    const TSynHighlighter* h = selectedHighlighter();
    const int element = m_elements->currentRow();
    if (!h || element < 0)
        return;
    // An element without a colour marks the first cell for the foreground and the last for the
    // background.
    const SynAttributes a = h->elementAttributes(element);
    m_colors->setForegroundIndex(a.foreground == NoColor ? 0 : ColorGrid::cellOf(a.foreground));
    m_colors->setBackgroundIndex(a.background == NoColor ? ColorGrid::CellCount - 1 : ColorGrid::cellOf(a.background));
    m_bold->setChecked(a.style & SynStyle::Bold);
    m_italics->setChecked(a.style & SynStyle::Italic);
    m_underline->setChecked(a.style & SynStyle::Underline);
    // Whatever the grid marks now is only a display of the element, so a later change of a box
    // must not store it as a choice.
    m_foregroundPicked = false;
    m_backgroundPicked = false;
}

void TfrmSynColor::ElementChange()
{
    TSynHighlighter* h = selectedHighlighter();
    const int element = m_elements->currentRow();
    if (!h || element < 0)
        return;
    // Starting from the current attributes preserves whatever was not picked. For example, ticking
    // Bold on an element without a background leaves it at NoColor, although the grid marks the
    // last cell.
    SynAttributes a = h->elementAttributes(element);
    if (m_foregroundPicked && m_colors->foregroundIndex() >= 0)
        a.foreground = ColorGrid::colorValue(m_colors->foregroundIndex());
    if (m_backgroundPicked && m_colors->backgroundIndex() >= 0)
        a.background = ColorGrid::colorValue(m_colors->backgroundIndex());
    a.style = (m_bold->isChecked() ? SynStyle::Bold : 0) | (m_italics->isChecked() ? SynStyle::Italic : 0)
        | (m_underline->isChecked() ? SynStyle::Underline : 0);
    h->setElementAttributes(element, a);
}

void TfrmSynColor::BitBtn1Click()
{
    // Saving this one file is enough, since selecting another highlighter has already discarded
    // unsaved edits to the previous one.
    m_syn->saveColorFile(selectedIndex());
    accept();
}

void TfrmSynColor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        // The frame's rectangle is centred, not the client area, because move() positions a window
        // by its frame. The available geometry leaves out taskbars and the like.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace kest
