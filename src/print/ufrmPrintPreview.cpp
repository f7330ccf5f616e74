// TfrmPrintPreview: a preview control over the page painter.
#include "print/ufrmPrintPreview.h"

#include "editor/ufrmSearchText.h"
#include "print/PrintJob.h"
#include "print/ViewStyledSource.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

namespace kest {

// Shows a snapshot of an editor's text as printed pages in a window of its own. preview() stores
// the text and the options, then has the preview control update itself; the control emits
// paintRequested, and paint() draws the stored snapshot. Later repaints read the same two members,
// so both must be set before the update.
TfrmPrintPreview::TfrmPrintPreview(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName("frmPrintPreview");
    setWindowTitle(QStringLiteral("Print preview"));
    resize(894, 414);
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName("synPP");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &TfrmPrintPreview::paint);
}

// The preview control goes before the printer it paints on.
TfrmPrintPreview::~TfrmPrintPreview()
{
    delete m_preview;
}

void TfrmPrintPreview::preview(QsciScintilla& view, const QString& title)
{
    m_text = std::make_unique<StyledText>(snapshotOf(ViewStyledSource(view)));
    m_options = previewOptions(title, ViewStyledSource::viewFont(view));
    m_printer->setDocName(title);
    // Read before show() changes it: only a window that was hidden is centred, and one already
    // open keeps its place.
    const bool first = !isVisible();
    m_preview->updatePreview();
    show();
    if (first)
        centreOnScreen(this);
    raise();
    activateWindow();
}

int TfrmPrintPreview::pageCount() const
{
    return m_preview->pageCount();
}

void TfrmPrintPreview::paint(QPrinter* printer)
{
    // The control may ask for pages before the first preview(), when there is no text to draw.
    if (m_text)
        printPages(*printer, *m_text, m_options);
}

} // namespace kest
