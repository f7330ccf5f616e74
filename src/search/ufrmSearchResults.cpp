// TfrmSearchResults: the report view, its docking and the search it runs.
#include "search/ufrmSearchResults.h"

#include "search/SearchReport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace kest {

namespace {

// Collects a search's report into a Scintilla view and moves that view between the frame's bottom
// panel and a window of its own. runSearch() clears the view and starts the runner; a timer then
// has flushReport() empty the runner's mailbox into the view, until finish() fetches the last
// piece and turns wrapping back on. dock(), undock() and closeResults() place the window and tell
// the panel whether to take up room in the splitter. Caret moves recolour the current line, and a
// double click turns a report line back into a path and line number for the owner's callbacks.
constexpr int CaretLineIndicator = 8;
// Scintilla's pointing-hand cursor (its cursor numbers follow its platform's list).
constexpr int HandCursor = 8;
const QColor TooltipYellow(0xFF, 0xFF, 0xE1);

QFont resultsFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    const QFontInfo info(font);
    // Qt silently substitutes a font that is not installed. The font info tells what is really
    // used, so a substitute is noticed here and the system's fixed font taken instead.
    if (info.family() == font.family() && info.fixedPitch())
        return font;
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fallback.setPixelSize(13);
    return fallback;
}

} // namespace

SearchResultsPanel* SearchResultsPanel::install(QMainWindow* frame)
{
    auto* splitter = new QSplitter(Qt::Vertical, frame);
    splitter->setObjectName("splBottom");
    splitter->setChildrenCollapsible(false);
    // Takes the widget out of the frame without deleting it; setCentralWidget() alone would delete
    // the old one.
    QWidget* centre = frame->takeCentralWidget();
    splitter->addWidget(centre);
    auto* panel = new SearchResultsPanel(splitter);
    splitter->addWidget(panel);
    // Extra height from a larger frame goes to the central widget, and the panel keeps its own.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    frame->setCentralWidget(splitter);
    // Comes last because the panel works on splitter handle 1, which exists only once both widgets
    // are in.
    panel->holdDocked(false);
    return panel;
}

SearchResultsPanel::SearchResultsPanel(QSplitter* splitter)
    : QWidget(splitter)
    , m_splitter(splitter)
{
    setObjectName("panSearchResults");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void SearchResultsPanel::holdDocked(bool docked)
{
    // An empty panel is hidden rather than left a pixel high: there is nothing in it to reach.
    setMinimumHeight(docked ? 20 : 0);
    setVisible(docked);
    // Handle 1 lies between the central widget and the panel; handle 0 is a hidden one that Qt
    // keeps before the first widget.
    m_splitter->handle(1)->setEnabled(docked);
    if (docked) {
        // A splitter not laid out yet may report a tiny height, and the subtraction must not leave
        // the upper part with nothing. A height of 700 gives 590 and 110; a height of 100 counts
        // as 220 and gives 110 and 110, which the splitter then scales to its real height.
        const int total = std::max(m_splitter->height(), 220);
        m_splitter->setSizes({total - 110, 110});
    }
}

TfrmSearchResults::TfrmSearchResults(SearchResultsPanel* panel)
    : QWidget(panel)
    , m_panel(panel)
{
    setObjectName("frmSearchResults");
    setWindowTitle(tr("Search results"));

    m_strip = new QWidget(this);
    m_strip->setObjectName("pnlSearchResultsTitle");
    auto* title = new QLabel(tr("Search results"), m_strip);
    m_progress = new QLabel(m_strip);
    m_progress->setObjectName("lblSearchProgress");
    auto tool = [this](const char* name, const QString& text, const QString& hint) {
        auto* button = new QToolButton(m_strip);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(hint);
        button->setAutoRaise(true);
        // A click on the strip leaves the keyboard focus in the view, where Escape is watched for.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_stop = tool("btnStopSearch", tr("Stop"), tr("Stop the search (Esc)"));
    m_stop->setVisible(false);
    m_float = tool("btnFloatResults", tr("Float"), tr("Undock the results window"));
    m_close = tool("btnCloseResults", QStringLiteral("\u00D7"), tr("Close"));
    auto* stripLayout = new QHBoxLayout(m_strip);
    stripLayout->setContentsMargins(4, 0, 0, 0);
    stripLayout->setSpacing(6);
    stripLayout->addWidget(title);
    stripLayout->addWidget(m_progress, 1);
    stripLayout->addWidget(m_stop);
    stripLayout->addWidget(m_float);
    stripLayout->addWidget(m_close);

    m_view = new QsciScintilla(this);
    m_view->setObjectName("synSearchResults");
    const QFont font = resultsFont();
    m_view->setFont(font);
    m_view->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, QsciScintillaBase::STYLE_DEFAULT, font.family().toUtf8().constData());
    // Scintilla takes hundredths of a point, while the font was set in pixels and has no point
    // size itself. The font info converts it: 13 pixels at 96 dpi are 9.75 points, passed as 975.
    m_view->SendScintilla(QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL, QsciScintillaBase::STYLE_DEFAULT,
                          long(QFontInfo(font).pointSizeF() * 100));
    m_view->setPaper(TooltipYellow);
    m_view->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT, TooltipYellow);
    // Copies the default style to all others, so the font, size and background must be set on it
    // before this call.
    m_view->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    m_view->setUtf8(true);
    m_view->setWrapMode(QsciScintilla::WrapWord);
    m_view->setEdgeMode(QsciScintilla::EdgeNone);
    for (int margin = 0; margin < 5; ++margin)
        m_view->setMarginWidth(margin, 0);
    // One margin stays as a narrow gap between the frame and the text.
    m_view->setMarginWidth(1, 4);
    m_view->setMarginsBackgroundColor(TooltipYellow);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setAutoIndent(false);
    m_view->setBraceMatching(QsciScintilla::NoBraceMatch);
    // Without this the view would record each appended piece for undo, a cost that grows with the
    // report.
    m_view->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    m_view->SendScintilla(QsciScintillaBase::SCI_SETCURSOR, HandCursor);
    // The caret line in the system's highlight colours: background from the view, text through an
    // indicator that paints the text of its range.
    const QPalette palette = QApplication::palette();
    m_view->setCaretLineVisible(true);
    // Keeps the line marked while the view does not have the focus.
    m_view->SendScintilla(QsciScintillaBase::SCI_SETCARETLINEVISIBLEALWAYS, 1L);
    m_view->setCaretLineBackgroundColor(palette.color(QPalette::Highlight));
    m_view->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, CaretLineIndicator, QsciScintillaBase::INDIC_TEXTFORE);
    m_view->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, CaretLineIndicator, palette.color(QPalette::HighlightedText));
    m_view->installEventFilter(this);
    connect(m_view, &QsciScintilla::cursorPositionChanged, this, [this] { paintCaretLine(); });
    connect(m_view, &QsciScintilla::SCN_DOUBLECLICK, this, [this](int, int line, int) { doubleClicked(line); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_view, 1);
    panel->layout()->addWidget(this);

    // As a child the runner is destroyed with this window, and its destructor cancels a running
    // search and waits for the thread.
    m_runner = new SearchRunner(this);
    m_flushTimer = new QTimer(this);
    // However fast the search writes, the view gets at most about 20 pieces a second.
    m_flushTimer->setInterval(50);
    connect(m_flushTimer, &QTimer::timeout, this, &TfrmSearchResults::flushReport);
    connect(m_runner, &SearchRunner::finished, this, &TfrmSearchResults::finish);
    connect(m_stop, &QToolButton::clicked, this, &TfrmSearchResults::cancelSearch);
    connect(m_float, &QToolButton::clicked, this, [this] { m_docked ? undock() : dock(); });
    connect(m_close, &QToolButton::clicked, this, &TfrmSearchResults::closeResults);
}

void TfrmSearchResults::dock()
{
    // A window that already shows in the panel is not reparented. m_docked alone does not tell: it
    // is true from the start and stays true when a docked window is closed.
    if (!m_docked || !isVisible() || !m_panel->isVisible()) {
        m_docked = true;
        setParent(m_panel);
        m_panel->layout()->addWidget(this);
        m_float->setText(tr("Float"));
        m_float->setToolTip(tr("Undock the results window"));
    }
    // The panel must be visible first, as a child shows only inside a visible parent. The show()
    // after it is needed because setParent() hides the widget.
    m_panel->holdDocked(true);
    show();
}

void TfrmSearchResults::undock()
{
    m_docked = false;
    // Position and size are read before the parent changes; afterwards they no longer describe the
    // place in the panel.
    const QPoint place = mapToGlobal(QPoint(0, 0));
    const QSize size = this->size();
    // A tool window of the frame stays above it and has no life of its own.
    setParent(m_panel->window(), Qt::Tool);
    m_float->setText(tr("Dock"));
    m_float->setToolTip(tr("Dock the results window"));
    m_panel->holdDocked(false);
    // A docked view can be very low: 110 pixels become 200, while 350 stay 350.
    resize(size.width(), std::max(size.height(), 200));
    move(place);
    show();
}

void TfrmSearchResults::closeResults()
{
    // A running search goes on and still fills the hidden view. m_docked is kept as well.
    hide();
    m_panel->holdDocked(false);
}

void TfrmSearchResults::closeEvent(QCloseEvent* event)
{
    // Closing keeps the window for the next search.
    event->ignore();
    closeResults();
}

bool TfrmSearchResults::eventFilter(QObject* watched, QEvent* event)
{
    // Qt first offers a key as ShortcutOverride. Accepting that makes it come back as an ordinary
    // KeyPress instead of triggering a shortcut; the KeyPress then cancels the search and is kept
    // from the view. While no search runs, Escape passes through untouched.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == m_view && key && isSearching() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape stops the search before any shortcut of the frame sees it.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            cancelSearch();
        return event->type() == QEvent::KeyPress;
    }
    return QWidget::eventFilter(watched, event);
}

QString TfrmSearchResults::reportText() const
{
    // Lacks the final line break of the report, which flushReport() holds back.
    return m_view->text();
}

void TfrmSearchResults::runSearch(SearchRequest request)
{
    m_view->clear();
    // Reset after clear(), which may itself move the caret and run paintCaretLine(). A break held
    // back from the previous report must not open this one, and -1 makes the next caret signal
    // paint its line.
    m_endsWithBreak = false;
    m_caretLine = -1;
    m_caretLineLength = 0;
    m_progress->setText(tr("Searching..."));
    m_stop->setVisible(true);
    // Wrapping measures every line as it arrives: the report comes in unwrapped.
    m_view->setWrapMode(QsciScintilla::WrapNone);
    // Blocks until a search still running has stopped, and empties the mailbox, so none of the old
    // report reaches the cleared view. A search replaced this way emits no searchFinished().
    m_runner->start(std::move(request));
    // The search depends on this timer: once the mailbox is full it waits until takeReport()
    // empties it.
    m_flushTimer->start();
}

void TfrmSearchResults::cancelSearch()
{
    if (!isSearching())
        return;
    // Only asks the search to stop. isSearching() stays true until finish() is called, which also
    // puts the strip and wrapping back in order.
    m_runner->cancel();
    m_progress->setText(tr("Stopping..."));
}

void TfrmSearchResults::flushReport()
{
    SearchRunner::Progress progress;
    QString report = m_runner->takeReport(&progress);
    // Until the folder is listed the count is -1, and the label keeps its earlier text.
    if (progress.filesListed >= 0)
        m_progress->setText(tr("Searched %1 of %2 files").arg(progress.filesDone).arg(progress.filesListed));
    if (report.isEmpty())
        return;
    // Each piece ends with a line break; the view's last line holds text, so the break waits for
    // the next piece.
    if (m_endsWithBreak)
        report.prepend(QLatin1Char('\n'));
    // With the pieces "a\nb\n" and "c\n", the first appends "a\nb" and holds its break back; the
    // second becomes "\nc\n" and appends "\nc". The view then holds three lines and no empty
    // fourth.
    m_endsWithBreak = report.endsWith(QLatin1Char('\n'));
    if (m_endsWithBreak)
        report.chop(1);
    const QByteArray bytes = report.toUtf8();
    // The length counts UTF-8 bytes, not characters. Appending moves neither the caret nor the
    // selection, so the user can read on while the report grows.
    m_view->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

void TfrmSearchResults::finish(const SearchOutcome& outcome)
{
    // The runner signals only after the whole report is in the mailbox, so this fetches the rest
    // without waiting for the timer. It also writes the file count to the label, so the final text
    // is set after it.
    flushReport();
    m_flushTimer->stop();
    m_view->setWrapMode(QsciScintilla::WrapWord);
    m_stop->setVisible(false);
    m_progress->setText(outcome.cancelled ? tr("Search stopped") : QString());
    // Emitted last: a handler may start the next search at once, and the clean-up above would
    // otherwise stop its timer and hide its Stop button.
    emit searchFinished(outcome);
}

void TfrmSearchResults::paintCaretLine()
{
    int line = 0, index = 0;
    m_view->getCursorPosition(&line, &index);
    // Moves within the line need no repainting.
    if (line == m_caretLine)
        return;
    m_caretLine = line;
    // Only the line left and the line reached change: a long report is not walked.
    m_view->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, CaretLineIndicator);
    if (m_caretLineLength > 0)
        m_view->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(m_caretLineStart),
                              m_caretLineLength);
    m_caretLineStart = m_view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    m_caretLineLength = m_view->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line))
                        - m_caretLineStart;
    m_view->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(m_caretLineStart),
                          m_caretLineLength);
}

void TfrmSearchResults::doubleClicked(int line)
{
    // The view returns the line with its break, which is cut off so that the parser sees the bare
    // report line.
    QString text = m_view->text(line);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    searchreport::ReportTarget target;
    // Lines that name no target open nothing, and neither callback has to be set.
    if (searchreport::parseReportLine(text, &target) && onOpenMatch)
        onOpenMatch(target.path, target.line);
    // Runs after the file was opened, and also for lines without a target.
    if (onAfterDoubleClick)
        onAfterDoubleClick();
}

} // namespace kest
