// TfrmPrintPreview: the print preview window, created once and shown again for each preview.
#pragma once

#include "print/PageLayout.h"
#include "print/StyledText.h"

#include <QWidget>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QsciScintilla;

namespace kest {

class TfrmPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrintPreview(QWidget* parent = nullptr);
    ~TfrmPrintPreview() override;

    // Shows the view's text under the title with the preview's fixed layout (not modal). The
    // text is taken as it is now, so a later edit or a closed document leaves the pages alone.
    void preview(QsciScintilla& view, const QString& title);

    QPrintPreviewWidget* synPP() const { return m_preview; }
    int pageCount() const;

private:
    void paint(QPrinter* printer);

    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    std::unique_ptr<StyledText> m_text;
    PrintOptions m_options;
};

} // namespace kest
