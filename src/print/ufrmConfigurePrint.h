// TfrmConfigurePrint: the print options dialog — what the header and footer show, line numbers,
// wrapping, colours — with the printer set-up and the print itself.
#pragma once

#include "base/PrintSettings.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QPrinter;
class QsciScintilla;

namespace kest {

class TfrmConfigurePrint : public QDialog {
    Q_OBJECT
public:
    // options: the check boxes' states; view: the text that Print prints; frameTitle: the main
    // window's title, which is the dialog's caption after "Print " and the header's title;
    // documentName: the document's path, which names the print job (and a PDF file by default).
    TfrmConfigurePrint(const PrintSettings& options, QsciScintilla* view, const QString& frameTitle,
                       const QString& documentName, QWidget* parent = nullptr);
    ~TfrmConfigurePrint() override;

    // The check boxes' states.
    PrintSettings options() const;
    // The printer Print prints to (Configuration sets it up).
    QPrinter& printer() { return *m_printer; }

    // How the printer set-up went; the default runs the system's print dialog.
    enum class SetupResult { Accepted, Cancelled, Failed };
    using SetupRunner = std::function<SetupResult(QPrinter&, QWidget* parent)>;
    // Tests replace the system dialog; null restores it.
    static void setSetupRunner(SetupRunner runner);

    static const QString& setupFailureText();

    void configure();
    // Prints the view with the options and closes the dialog; a failure is reported and the
    // dialog stays.
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* addBox(const char* name, const QString& caption, bool checked);

    std::unique_ptr<QPrinter> m_printer;
    QPointer<QsciScintilla> m_view;
    QString m_title;
    QCheckBox* m_fileName = nullptr;
    QCheckBox* m_pageNumber = nullptr;
    QCheckBox* m_lineNumber = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QCheckBox* m_syntaxColor = nullptr;
    QCheckBox* m_colors = nullptr;
};

} // namespace kest
