// PrintController: the Print and Print preview commands and the formatted copies (RTF, HTML,
// TeX), over a narrow host; it owns the preview window.
#pragma once

#include "print/FormattedCopy.h"
#include "print/ufrmPrintPreview.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace kest {

class CommandRegistry;
class TfrmEditor;
struct PrintSettings;

class PrintHost {
public:
    virtual ~PrintHost() = default;
    virtual QWidget* dialogParent() = 0;
    virtual TfrmEditor* activeDocument() const = 0;
    // The main window's title as it reads now.
    virtual QString frameTitle() const = 0;
    // The stored print options (written with the settings when the program ends).
    virtual PrintSettings& printSettings() = 0;
};

class PrintController : public QObject {
    Q_OBJECT
public:
    // Registers the commands (before the menus that name them are built) and creates the
    // hidden preview window.
    PrintController(CommandRegistry& commands, PrintHost& host, QObject* parent = nullptr);
    ~PrintController() override;

    void print();
    void preview();
    void copyFormatted(ExportFormat format);

    TfrmPrintPreview* previewWindow() const { return m_preview; }

private:
    PrintHost& m_host;
    QPointer<TfrmPrintPreview> m_preview;
};

} // namespace kest
