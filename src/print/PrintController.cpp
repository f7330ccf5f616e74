// PrintController: the commands and what they run.
#include "print/PrintController.h"

#include "base/PrintSettings.h"
#include "commands/CommandRegistry.h"
#include "editor/ufrmEditor.h"
#include "print/ufrmConfigurePrint.h"
#include "print/ufrmPrintPreview.h"

#include <QApplication>
#include <QClipboard>

namespace kest {

// Registers the print, preview and formatted-copy commands and runs them against the document that
// is active at that moment: each callback calls a method here, which asks the host afresh and does
// nothing when no document is open. The preview window is made once, after the commands, and
// reused for every preview. The host is held by reference and the callbacks capture this object,
// so the host must outlive the controller and the commands must not run after it is gone.
PrintController::PrintController(CommandRegistry& commands, PrintHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
{
    constexpr Enabling documents = Enabling::WithDocuments;
    commands.add({.name = "actPrint", .caption = "&Print...", .hint = "Print", .shortcuts = "Ctrl+P",
                  .icon = "document-print", .enabling = documents},
                 [this] { print(); });
    commands.add({.name = "actPrintPreview", .caption = "Print preview", .icon = "document-print-preview",
                  .enabling = documents},
                 [this] { preview(); });
    commands.add({.name = "actCopyFormattedRTF", .caption = "RTF", .enabling = documents},
                 [this] { copyFormatted(ExportFormat::Rtf); });
    commands.add({.name = "actCopyFormattedHTML", .caption = "HTML", .enabling = documents},
                 [this] { copyFormatted(ExportFormat::Html); });
    commands.add({.name = "actCopyFormattedTeX", .caption = "TeX", .enabling = documents},
                 [this] { copyFormatted(ExportFormat::Tex); });
    m_preview = new TfrmPrintPreview(m_host.dialogParent());
}

PrintController::~PrintController()
{
    // The pointer is a QPointer, so it reads null if the window was already destroyed elsewhere,
    // and the delete then does nothing.
    delete m_preview;
}

void PrintController::print()
{
    TfrmEditor* document = m_host.activeDocument();
    if (!document)
        return;
    TfrmConfigurePrint dialog(m_host.printSettings(), document->synEditor(), m_host.frameTitle(), document->DocumentName,
                              m_host.dialogParent());
    dialog.exec();
    // Kept however the dialog closed.
    m_host.printSettings() = dialog.options();
}

void PrintController::preview()
{
    TfrmEditor* document = m_host.activeDocument();
    // The window can be gone before the controller is, which is why it is tested as well as the
    // document.
    if (!document || !m_preview)
        return;
    m_preview->preview(*document->synEditor(), document->DocumentName);
}

void PrintController::copyFormatted(ExportFormat format)
{
    // The call is qualified because the bare name would find this member, which takes a format
    // only, and hide the free function.
    if (TfrmEditor* document = m_host.activeDocument())
        kest::copyFormatted(*document->activeView(), format, *QApplication::clipboard());
}

} // namespace kest
