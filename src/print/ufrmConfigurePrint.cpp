// TfrmConfigurePrint: two groups of check boxes and the three buttons.
#include "print/ufrmConfigurePrint.h"

#include "base/MessageBox.h"
#include "editor/ufrmSearchText.h"
#include "print/PrintJob.h"
#include "print/ViewStyledSource.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace kest {
namespace {

// Collects print options in check boxes, lets the user set up a printer and prints the view's text
// on it. The constructor creates the printer and the controls and wires the buttons to
// configure(), print() and reject(). Both configure() and print() work on the same m_printer, so
// what the set-up changes is what the print uses. The boxes themselves hold the options until
// options() reads them. The set-up goes through one runner shared by the whole process, with the
// system's print dialog as the fallback when it is empty.
TfrmConfigurePrint::SetupRunner& setupRunner()
{
    static TfrmConfigurePrint::SetupRunner runner;
    return runner;
}

TfrmConfigurePrint::SetupResult runSystemSetup(QPrinter& printer, QWidget* parent)
{
    // An invalid printer gives Failed before any dialog opens, so configure() can tell it from a
    // user who cancelled.
    if (!printer.isValid())
        return TfrmConfigurePrint::SetupResult::Failed;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted ? TfrmConfigurePrint::SetupResult::Accepted
                                              : TfrmConfigurePrint::SetupResult::Cancelled;
}

} // namespace

// The runner is a single static object, so this affects dialogs that already exist too:
// configure() looks it up at each click.
void TfrmConfigurePrint::setSetupRunner(SetupRunner runner)
{
    setupRunner() = std::move(runner);
}

const QString& TfrmConfigurePrint::setupFailureText()
{
    static const QString text = QStringLiteral("Error opening the Printer Configuration Dialog.\r\rPlease, check if the printer is ok!");
    return text;
}

TfrmConfigurePrint::TfrmConfigurePrint(const PrintSettings& options, QsciScintilla* view, const QString& frameTitle,
                                       const QString& documentName, QWidget* parent)
    : QDialog(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_view(view)
    , m_title(frameTitle)
{
    setObjectName("frmConfigurePrint");
    setWindowTitle("Print " + frameTitle);
    // With full page on, painting starts at the corner of the paper and not of the printable area,
    // so the printer's own margins do not shift the pages.
    m_printer->setFullPage(true);
    // Only the last extension is dropped: /src/main.test.cpp gives the job name main.test.
    m_printer->setDocName(QFileInfo(documentName).completeBaseName());

    auto* include = new QGroupBox(QStringLiteral(" Include "), this);
    include->setObjectName("gbInclude");
    auto* includeBoxes = new QVBoxLayout(include);
    m_fileName = addBox("cbFileName", QStringLiteral("File name"), options.FileName);
    m_pageNumber = addBox("cbPageNumber", QStringLiteral("Page number"), options.PageNumber);
    m_lineNumber = addBox("cbLineNumber", QStringLiteral("Line number"), options.LineNumber);
    for (QCheckBox* box : {m_fileName, m_pageNumber, m_lineNumber})
        includeBoxes->addWidget(box);

    auto* extra = new QGroupBox(QStringLiteral(" Options "), this);
    extra->setObjectName("gbOptions");
    auto* optionBoxes = new QVBoxLayout(extra);
    m_wordWrap = addBox("cbWordWrap", QStringLiteral("Word wrap"), options.WordWrap);
    m_syntaxColor = addBox("cbSyntaxColor", QStringLiteral("Use syntax color"), options.SyntaxColor);
    m_colors = addBox("cbColors", QStringLiteral("Impression colored"), options.Colors);
    for (QCheckBox* box : {m_wordWrap, m_syntaxColor, m_colors})
        optionBoxes->addWidget(box);

    auto* configuration = new QPushButton(QStringLiteral("Configuration"), this);
    configuration->setObjectName("bbConfiguration");
    auto* printButton = new QPushButton(QStringLiteral("Print"), this);
    printButton->setObjectName("bbPrint");
    printButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("bbCancel");
    connect(configuration, &QPushButton::clicked, this, &TfrmConfigurePrint::configure);
    connect(printButton, &QPushButton::clicked, this, &TfrmConfigurePrint::print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(include);
    groups->addWidget(extra);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(configuration);
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmConfigurePrint::~TfrmConfigurePrint() = default;

QCheckBox* TfrmConfigurePrint::addBox(const char* name, const QString& caption, bool checked)
{
    // The group box's layout later moves the box under that group box. Qt's parent deletes it,
    // which is why the members are plain pointers.
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

PrintSettings TfrmConfigurePrint::options() const
{
    // Starts from a default PrintSettings, not from the one given to the constructor, so just the
    // six values with a check box are carried over.
    PrintSettings s;
    s.FileName = m_fileName->isChecked();
    s.PageNumber = m_pageNumber->isChecked();
    s.LineNumber = m_lineNumber->isChecked();
    s.WordWrap = m_wordWrap->isChecked();
    s.SyntaxColor = m_syntaxColor->isChecked();
    s.Colors = m_colors->isChecked();
    return s;
}

void TfrmConfigurePrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void TfrmConfigurePrint::configure()
{
    const SetupRunner& runner = setupRunner();
    // The printer is passed by reference and changed in place. Accepted and Cancelled need no
    // further step here; only Failed is reported.
    const SetupResult result = runner ? runner(*m_printer, this) : runSystemSetup(*m_printer, this);
    if (result == SetupResult::Failed)
        ShowMessageBox(setupFailureText(), MessageKind::Error, QMessageBox::Ok, QString(), this);
}

void TfrmConfigurePrint::print()
{
    // m_view is a QPointer and turns null when the editor is destroyed while this dialog is open.
    // There is then nothing to print, so the dialog closes as rejected.
    if (!m_view) {
        reject();
        return;
    }
    // Without a printer queue the output is a PDF file, which needs a name first.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("Print to file"));
        dialog.setObjectName("dlgPrintToFile");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
        // Added when the user types no extension: report becomes report.pdf.
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        // Cancelling the file name only ends this attempt; the options dialog stays open with its
        // boxes as they were.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        // The name stays in the printer, so the test above does not ask again if this print fails
        // and the user clicks Print once more.
        m_printer->setOutputFileName(dialog.selectedFiles().constFirst());
    }
    const ViewStyledSource source(*m_view);
    QString error;
    if (!printPages(*m_printer, source, printJobOptions(options(), m_title, ViewStyledSource::viewFont(*m_view)), &error)) {
        ShowMessageBox(error, MessageKind::Error, QMessageBox::Ok, QString(), this);
        return;
    }
    // Reached only after printPages() succeeded, so an accepted dialog means that the pages were
    // printed.
    accept();
}

} // namespace kest
