// TfrmAppOptions: layout, filling and writing back.
#include "app/ufrmAppOptions.h"
#include "base/DialogButtons.h"

#include "base/WinColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kest {
namespace {
// Lays out the application options dialog, fills its widgets from the settings and writes them
// back on request. The constructor only reads the settings it is given, and the edits live in the
// widgets, with the highlight colour in m_color, until applyTo copies them into a KestSettings.
// Dropping the dialog without that call therefore leaves the settings as they were. The one
// exception to this delay is the Clear MRU button, which calls its callback at once. The trigger
// keys below are the choices offered for the call-tip.
const char* const TriggerKeys[] = {"Ctrl+D", "Ctrl+Ins", "Shift+Ctrl+Space"};

// Makes a check box in its starting state. The object name lets the box be found from outside by
// findChild or a style sheet.
QCheckBox* check(const QString& text, bool on, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

// Shows the note beside the comment boxes only while the starting comment has the focus.
class FocusNote : public QObject {
public:
    // The watched widget becomes the parent, so the filter is deleted with it and nobody needs to
    // keep a pointer.
    FocusNote(QWidget* watched, QWidget* note)
        : QObject(watched), m_note(note)
    {
        watched->installEventFilter(this);
    }
    // Returns false for every event: the note only observes, and the edit box still has to handle
    // its own focus changes.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_note->show();
        else if (e->type() == QEvent::FocusOut)
            m_note->hide();
        return false;
    }

private:
    // Not owned here; the note belongs to the group box it is shown in.
    QWidget* m_note;
};
} // namespace

TfrmAppOptions::TfrmAppOptions(const KestSettings& s, std::function<void()> clearMru, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmAppOptions");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Application options"));
    auto* layout = new QVBoxLayout(this);

    auto* misc = new QGroupBox(tr(" Misc "), this);
    auto* grid = new QGridLayout(misc);
    m_maxFiles = new QSpinBox(misc);
    m_maxFiles->setObjectName("speMaxFiles");
    // The range comes before the value, since a spin box limits what it is given to its range.
    // With the default 0 to 99, a stored 150 would show as 99 and be written back that way.
    m_maxFiles->setRange(INT_MIN, INT_MAX);
    m_maxFiles->setValue(s.app.MaxFiles);
    auto* clear = new QPushButton(tr("Clear MRU"), misc);
    clear->setObjectName("bbtClearMRU");
    // The callback is copied into the handler, so it outlives the constructor's parameter. It may
    // be empty, and calling an empty std::function throws, hence the test. Cancelling the dialog
    // does not undo what it did.
    connect(clear, &QPushButton::clicked, this, [clearMru] {
        if (clearMru)
            clearMru();
    });
    m_searchListMax = new QSpinBox(misc);
    m_searchListMax->setObjectName("speSearchListMax");
    // Full range for the same reason as the MRU count: the stored number must not be cut.
    m_searchListMax->setRange(INT_MIN, INT_MAX);
    m_searchListMax->setValue(s.search.SearchListMax);
    grid->addWidget(new QLabel(tr("MRU list count"), misc), 0, 0);
    grid->addWidget(m_maxFiles, 0, 1);
    grid->addWidget(clear, 0, 2);
    grid->addWidget(new QLabel(tr("Search list count"), misc), 1, 0);
    grid->addWidget(m_searchListMax, 1, 1);
    m_rememberSearch = check(tr("Remember search list"), s.search.RememberSearchList, "cbRememberSearchList", misc);
    m_minimize = check(tr("Minimize Kest-R after last file is closed"), s.app.MinimizeAfterLastFile, "cbMinimize", misc);
    m_removeExtensions = check(tr("Remove extensions for Save as"), s.app.RemoveExtentions, "cbRemoveExtensions", misc);
    m_undoAfterSave = check(tr("Undo after save"), s.app.UndoAfterSave, "cbUndoAfterSave", misc);
    m_activeLine = check(tr("Active line highlighted"), s.app.HighlightActiveLine, "cbActiveLine", misc);
    m_activeLineColor = new QToolButton(misc);
    m_activeLineColor->setObjectName("bbtActiveLineColor");
    m_activeLineColor->setFixedSize(40, 20);
    // Has to be set before showColor, which paints the button from m_color. The button itself
    // holds no value that could be read back.
    m_color = s.app.HighlightActiveLineColor;
    showColor();
    connect(m_activeLineColor, &QToolButton::clicked, this, &TfrmAppOptions::chooseColor);
    m_wordWrap = check(tr("Word wrap"), s.app.WordWrap, "cbWordWrap", misc);
    m_appearance = check(tr("Appearance like XP"), s.app.Appearance, "cbAppearance", misc);
    grid->addWidget(m_rememberSearch, 2, 0, 1, 3);
    grid->addWidget(m_minimize, 3, 0, 1, 3);
    grid->addWidget(m_removeExtensions, 4, 0, 1, 3);
    grid->addWidget(m_undoAfterSave, 5, 0, 1, 3);
    grid->addWidget(m_activeLine, 6, 0, 1, 2);
    grid->addWidget(m_activeLineColor, 6, 2);
    grid->addWidget(m_wordWrap, 7, 0, 1, 3);
    grid->addWidget(m_appearance, 8, 0, 1, 3);
    auto* comments = new QHBoxLayout;
    m_startComment = new QLineEdit(s.app.StartComment, misc);
    m_startComment->setObjectName("edtStartComment");
    m_startComment->setFixedWidth(35);
    m_endComment = new QLineEdit(s.app.EndComment, misc);
    m_endComment->setObjectName("edtEndComment");
    m_endComment->setFixedWidth(35);
    m_commentNote = new QLabel(tr("To comment line by line set only the 'Starting comment'"), misc);
    m_commentNote->setWordWrap(true);
    // Hidden at first; the focus filter shows it when the user enters the starting comment.
    m_commentNote->hide();
    // Not a leak: the edit box owns the filter.
    new FocusNote(m_startComment, m_commentNote);
    comments->addWidget(new QLabel(tr("Starting comment"), misc));
    comments->addWidget(m_startComment);
    comments->addWidget(new QLabel(tr("Ending comment"), misc));
    comments->addWidget(m_endComment);
    comments->addStretch();
    grid->addLayout(comments, 9, 0, 1, 3);
    grid->addWidget(m_commentNote, 10, 0, 1, 3);
    layout->addWidget(misc);

    auto* r = new QGroupBox(tr(" R "), this);
    auto* rLayout = new QVBoxLayout(r);
    m_rResources = check(tr("R resources visibles"), s.app.RResourcesVisible, "cbRResourcesVisible", r);
    m_tipAlways = check(tr("Tip always showed, i.e, after parenthesis"), s.app.RPCPAlways, "cbRPCPAlways", r);
    m_consoleTmux = check(tr("Console through tmux"), s.app.ConsoleThroughTmux, "cbConsoleThroughTmux", r);
    m_focusEditor = check(tr("Return the focus to the editor after a send"), s.app.FocusEditorAfterSend,
                          "cbFocusEditorAfterSend", r);
    m_confirmRemove = check(tr("Ask before removing all objects"), s.app.ConfirmRemoveAllObjects,
                            "cbConfirmRemoveAllObjects", r);
    rLayout->addWidget(m_rResources);
    rLayout->addWidget(m_tipAlways);
    rLayout->addWidget(m_consoleTmux);
    rLayout->addWidget(m_focusEditor);
    rLayout->addWidget(m_confirmRemove);
    m_functionWords = check(tr("Colour the other functions of the installed R"), s.app.ShowRFunctionWords,
                            "cbShowRFunctionWords", r);
    rLayout->addWidget(m_functionWords);
    auto* triggerRow = new QHBoxLayout;
    m_trigger = new QListWidget(r);
    m_trigger->setObjectName("lbTriggerRPCP");
    // The list sorts itself, so a row number need not match the index in TriggerKeys. The code
    // below therefore finds the entry by its text.
    m_trigger->setSortingEnabled(true);
    for (const char* key : TriggerKeys)
        m_trigger->addItem(QString::fromLatin1(key));
    // Room for the three keys without scrolling: with rows 17 high and a frame of 1 that is 51 + 2
    // + 6 = 59 pixels. It must follow the filling, because an empty list has no row to measure. A
    // fourth key needs the factor changed.
    m_trigger->setFixedHeight(m_trigger->sizeHintForRow(0) * 3 + 2 * m_trigger->frameWidth() + 6);
    // The stored key may be one that the list does not offer. Then no row is made current, and
    // applyTo leaves the setting alone.
    const auto found = m_trigger->findItems(s.app.TriggerRPCP, Qt::MatchExactly);
    if (!found.isEmpty())
        m_trigger->setCurrentItem(found.first());
    else
        m_trigger->setCurrentRow(-1);
    triggerRow->addWidget(new QLabel(tr("Call-tip trigger"), r));
    triggerRow->addWidget(m_trigger, 1);
    rLayout->addLayout(triggerRow);

    auto* server = new QGroupBox(tr(" Call-tip with R as server "), r);
    auto* serverLayout = new QGridLayout(server);
    m_rAsServer = check(tr("Enable"), s.app.RAsServer, "cbRAsServer", server);
    m_delay = new QSlider(Qt::Horizontal, server);
    m_delay->setObjectName("tbRServerDelay");
    // Set before the value, which the slider limits to 50 to 350: a stored 20 shows as 50, and
    // applyTo then writes 50.
    m_delay->setRange(50, 350);
    m_delay->setPageStep(10);
    m_delay->setTickInterval(50);
    m_delay->setTickPosition(QSlider::TicksBelow);
    m_delay->setValue(s.app.RServerDelay);
    m_gauge = new QProgressBar(server);
    m_gauge->setObjectName("gauRServerDelay");
    // The gauge starts at 0 while the slider starts at 50, so the shortest delay still fills a
    // seventh of the bar. The upper ends must stay equal for the gauge to follow the slider all
    // the way.
    m_gauge->setRange(0, 350);
    m_gauge->setFormat(QStringLiteral("%v ms"));
    // Taken from the slider rather than the settings, so it is already within the range. The
    // connection is made afterwards and reports later changes only, so the first value is copied
    // by hand.
    m_gauge->setValue(m_delay->value());
    connect(m_delay, &QSlider::valueChanged, m_gauge, &QProgressBar::setValue);
    // toggled is emitted on changes only, so the starting state is set directly and the connection
    // handles the rest.
    m_delay->setEnabled(m_rAsServer->isChecked());
    connect(m_rAsServer, &QCheckBox::toggled, m_delay, &QSlider::setEnabled);
    serverLayout->addWidget(m_rAsServer, 0, 0, 1, 2);
    serverLayout->addWidget(new QLabel(tr("Delay for synchronization"), server), 1, 0);
    serverLayout->addWidget(m_delay, 1, 1);
    serverLayout->addWidget(m_gauge, 2, 0, 1, 2);
    rLayout->addWidget(server);

    auto* rguiRow = new QHBoxLayout;
    auto* rguiButton = new QPushButton(tr("Rgui"), r);
    rguiButton->setObjectName("bbtRgui");
    m_rgui = new QLineEdit(s.app.RguiPreferred, r);
    m_rgui->setObjectName("edtRguiPreferred");
    connect(rguiButton, &QPushButton::clicked, this, &TfrmAppOptions::chooseRgui);
    rguiRow->addWidget(rguiButton);
    rguiRow->addWidget(m_rgui, 1);
    rLayout->addLayout(rguiRow);
    layout->addWidget(r);

    layout->addWidget(okCancelButtons(this));
    // The dialog cannot be resized. It is at least 391 by 517 and grows in either direction when
    // the contents need more: a hint of 420 by 500 gives 420 by 517.
    setFixedSize(sizeHint().expandedTo(QSize(391, 517)));
}

// Paints the button from m_color, so it has to run after each change of that member. A stored
// value that gives no valid colour is shown as white, while m_color keeps it unchanged.
void TfrmAppOptions::showColor()
{
    const QColor color = colorFromStored(m_color);
    m_activeLineColor->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid black; }")
                                         .arg(color.isValid() ? color.name() : QStringLiteral("white")));
}

void TfrmAppOptions::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(colorFromStored(m_color), this);
    // The colour dialog returns an invalid colour when it is cancelled, and the earlier choice
    // then stays.
    if (chosen.isValid()) {
        // Kept in the stored form, ready for applyTo to copy without converting.
        m_color = storedFromColor(chosen);
        showColor();
    }
}

void TfrmAppOptions::chooseRgui()
{
    // Programs on this platform carry no extension: any file that can be run will do.
    const QString start = QFileInfo(m_rgui->text()).absolutePath();
    // Opens in the folder of the path now in the box. Cancelling returns an empty string, which
    // leaves the box as it is.
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Rgui"), start, tr("Executable program (*)"));
    if (!chosen.isEmpty())
        m_rgui->setText(QFileInfo(chosen).absoluteFilePath());
}

// Writes the dialog's values into the given settings and leaves their other fields alone, so it
// can be given a full set. It does not look at whether the dialog was accepted; that is for the
// caller to decide. An option added to the constructor needs its line here too, or the user's
// change is lost.
void TfrmAppOptions::applyTo(KestSettings& s) const
{
    s.app.Appearance = m_appearance->isChecked();
    // Spaces around the path are dropped, as they would become part of the file name.
    s.app.RguiPreferred = m_rgui->text().trimmed();
    s.app.RResourcesVisible = m_rResources->isChecked();
    s.app.ConsoleThroughTmux = m_consoleTmux->isChecked();
    s.app.FocusEditorAfterSend = m_focusEditor->isChecked();
    s.app.ConfirmRemoveAllObjects = m_confirmRemove->isChecked();
    s.app.ShowRFunctionWords = m_functionWords->isChecked();
    s.app.RPCPAlways = m_tipAlways->isChecked();
    s.app.RAsServer = m_rAsServer->isChecked();
    // A current item need not be selected, so both are checked. Without a selection the stored key
    // stays, which preserves one that is not in the list.
    if (QListWidgetItem* item = m_trigger->currentItem(); item && item->isSelected())
        s.app.TriggerRPCP = item->text();
    // Written even when the server option is off and the slider disabled, so the delay is still
    // there when the option is turned on again.
    s.app.RServerDelay = m_delay->value();
    s.app.MaxFiles = m_maxFiles->value();
    s.search.SearchListMax = m_searchListMax->value();
    s.search.RememberSearchList = m_rememberSearch->isChecked();
    s.app.RemoveExtentions = m_removeExtensions->isChecked();
    s.app.UndoAfterSave = m_undoAfterSave->isChecked();
    s.app.MinimizeAfterLastFile = m_minimize->isChecked();
    s.app.HighlightActiveLine = m_activeLine->isChecked();
    // The stored form goes back as it came if no colour was chosen, even where the button showed
    // white for it.
    s.app.HighlightActiveLineColor = m_color;
    s.app.WordWrap = m_wordWrap->isChecked();
    // Unlike the Rgui path, the comment marks are not trimmed, so a space typed after a mark is
    // kept.
    s.app.StartComment = m_startComment->text();
    s.app.EndComment = m_endComment->text();
}

} // namespace kest
