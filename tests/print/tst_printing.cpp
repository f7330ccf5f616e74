// Printing as the user meets it: the Print command and its dialog into real PDF files, read back
// with the poppler tools; the dialog's stored options; the preview window; the batch print of
// the command line; the exporters over the views' real highlighters against golden files and
// the formats' own readers.
#include "editor/EditorTestKit.h"
#include "print/ExportSettings.h"
#include "print/FormattedCopy.h"
#include "print/PrintController.h"
#include "print/ViewStyledSource.h"
#include "rlang/SynHighlighterR.h"
#include "print/ufrmConfigurePrint.h"
#include "print/ufrmPrintPreview.h"
#include "print/PrintTestKit.h"
#include "support/SmallFileSystem.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QCheckBox>

#include <sys/stat.h>

using namespace kest;
using namespace kest::testkit;
using namespace kest::printkit;

namespace {

// Drives printing and export from end to end and judges the files that come out. Dialog tests put
// options into the main window's settings, trigger the Print action while a ModalAnswerer operates
// the dialog, and read the PDF back as text, page count or pixels. Batch tests start the built
// program as a separate process with its own configuration folder. Export tests take the styles
// from an open editor view through ViewStyledSource and compare the result with golden files,
// other programs' reading of it, or the view's colours. The test functions share one m_syn and one
// output folder.
const QString kTail = QStringLiteral("TAILMARK");

// About two and a half pages of R on A4: keyword lines, comments, and one line far wider than
// the page that ends in a marker.
QByteArray threePageScript()
{
    QByteArray text;
    for (int i = 1; i <= 130; ++i) {
        if (i == 5)
            text += "longline <- c(" + QByteArray("12345, ").repeated(30) + "0) # " + kTail.toLatin1() + "\n";
        else if (i % 2)
            text += "if (x" + QByteArray::number(i) + " > 1) return(TRUE) else FALSE\n";
        else
            text += "# comment " + QByteArray::number(i) + "\n";
    }
    return text;
}

// Six bools in a row: a swapped pair still compiles, so keep to the order. The first two set
// FileName, the page header, and PageNumber, the page footer.
PrintSettings settingsOf(bool header, bool footer, bool numbers, bool wrap, bool syntax, bool colours)
{
    PrintSettings s;
    s.FileName = header;
    s.PageNumber = footer;
    s.LineNumber = numbers;
    s.WordWrap = wrap;
    s.SyntaxColor = syntax;
    s.Colors = colours;
    return s;
}

// Prints the active document with the Print command, its dialog printing into pdf on A4.
void printThroughDialog(TfrmKestMain* main, const QString& pdf)
{
    // Must exist before the action is triggered, since the dialog is answered while trigger() is
    // still running. A window of another kind is closed so that it cannot hold up the run.
    ModalAnswerer answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TfrmConfigurePrint*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        // The file is set before the click; with neither a file nor a printer the command asks for
        // a file name, as printWithoutAPrinterAsksForAFile shows, and a second dialog would
        // appear.
        dialog->printer().setOutputFormat(QPrinter::PdfFormat);
        dialog->printer().setOutputFileName(pdf);
        // A fixed paper size keeps the page breaks, and so the expected three pages, independent
        // of the machine's default.
        dialog->printer().setPageSize(QPageSize(QPageSize::A4));
        dialog->findChild<QPushButton*>("bbPrint")->click();
    });
    main->action("actPrint")->trigger();
    QCOMPARE(answer.count(), 1);
}

// Uses default export settings, so the golden files depend on those defaults as well as on the
// view's colours.
QByteArray exportOf(ExportFormat format, const StyledSource& source)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    exportStyled(format, source, ExportSettings(), buffer);
    return bytes;
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void printedPagesFollowTheOptions_data();
    void printedPagesFollowTheOptions();
    void wrappedLineContinuesAcrossPages();
    void printedColoursFollowTheOptions_data();
    void printedColoursFollowTheOptions();
    void dialogKeepsItsOptionsAlsoWhenCancelled();
    void failedPrinterSetupIsReported();
    void printWithoutAPrinterAsksForAFile();
    void previewShowsTheFixedLayout();
    void batchPrintUsesTheStoredOptions();
    void batchPrintReportsWhatItCannotDo_data();
    void batchPrintReportsWhatItCannotDo();
    void batchPrintOnAFullDiskKeepsTheEarlierPdf();
    void exportsOfAnRScriptMatchTheGoldenFiles_data();
    void exportsOfAnRScriptMatchTheGoldenFiles();
    void exportsOpenInTheirReaders_data();
    void exportsOpenInTheirReaders();
    void exportsFollowOtherHighlighters_data();
    void exportsFollowOtherHighlighters();

private:
    // Lives as long as the test object, so a change to it reaches later tests:
    // dialogKeepsItsOptionsAlsoWhenCancelled leaves StartupDone set.
    TdmSyn m_syn;
    // Shared by the tests that print through the dialog; their file names must differ, or a test
    // could read an earlier one's PDF. The tests with rows use the row's name.
    QTemporaryDir m_out;
};

// A failure here makes Qt Test skip the test functions, so a missing tool is reported once.
// pdflatex is left to the one row that needs it.
void TestPrinting::initTestCase()
{
    const QStringList needed = {"pdfinfo", "pdftotext", "pdftoppm"};
    for (const QString& program : needed)
        if (QStandardPaths::findExecutable(program).isEmpty())
            QFAIL(qPrintable(program + " is missing: run scripts/install-deps"));
}

void TestPrinting::printedPagesFollowTheOptions_data()
{
    QTest::addColumn<PrintSettings>("options");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<bool>("numbers");
    // Says whether the end of the long line must be found in the PDF, which happens only with word
    // wrap on.
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("header and footer") << settingsOf(true, true, true, false, true, true) << true << true << true << false;
    QTest::newRow("all off") << settingsOf(false, false, false, false, false, false) << false << false << false << false;
    QTest::newRow("wrapped, footer only") << settingsOf(false, true, false, true, false, false) << false << true << false << true;
}

void TestPrinting::printedPagesFollowTheOptions()
{
    QFETCH(PrintSettings, options);
    QFETCH(bool, header);
    QFETCH(bool, footer);
    QFETCH(bool, numbers);
    QFETCH(bool, wrapped);

    Frame frame(m_syn);
    frame.open("three.R", threePageScript());
    // Set before printing because the dialog starts from these stored options.
    frame.main()->settings().print = options;
    const QString pdf = m_out.filePath(QString(QTest::currentDataTag()) + ".pdf");
    printThroughDialog(frame.main(), pdf);

    const int pages = pdfPageCount(pdf);
    // Three pages are expected whatever the options. The search for stray page marks below has the
    // 3 written into its pattern, so a script of another length needs both changed.
    QCOMPARE(pages, 3);
    const QString title = frame.main()->windowTitle();
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(pdf, page);
        all += text;
        QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // The header is the page's first line, right-aligned; the footer its last.
        const QString pageMark = QStringLiteral("%1/%2").arg(page).arg(pages);
        // Comparing with the flag tests both directions: with the header on the first line must be
        // the title, with it off it must not be. Leading blanks in the extracted text stand for
        // the right alignment.
        QCOMPARE(lines.first().trimmed() == title, header);
        QCOMPARE(lines.first().startsWith(' '), header);
        QCOMPARE(lines.last().trimmed() == pageMark, footer);
        QCOMPARE(lines.last().startsWith(' '), footer);
        if (!footer)
            QVERIFY(!text.contains(QRegularExpression("\\b\\d/3\\b")));
        if (!header)
            QVERIFY(!text.contains(title));
    }
    // Header and footer are each separated from the text by a line.
    QCOMPARE(horizontalRules(pdfFirstPage(pdf)), int(header) + int(footer));
    // Line numbers stand before the text: "1 if (x1 > 1)".
    QCOMPARE(all.contains(QRegularExpression("^\\s*1\\s+if \\(x1 > 1\\)", QRegularExpression::MultilineOption)), numbers);
    // The counterpart of the check above: without numbers the same line must begin with "if".
    // MultilineOption lets ^ match at the start of any line, not just of the whole text.
    QCOMPARE(all.contains(QRegularExpression("^\\s*if \\(x1 > 1\\)", QRegularExpression::MultilineOption)), !numbers);
    QCOMPARE(all.contains(kTail), wrapped);
}

void TestPrinting::wrappedLineContinuesAcrossPages()
{
    // One line of numbered words that fills several pages, then a short line.
    QByteArray line;
    // Words of equal width, numbered from w0000 to w3999, make a lost, repeated or reordered one
    // show by its position. A tab follows w0000 and then every seventh word, so tabs take part in
    // the wrapping too.
    for (int i = 0; i < 4000; ++i)
        line += QByteArray("w") + QByteArray::number(i).rightJustified(4, '0') + (i % 7 ? " " : "\t");
    Frame frame(m_syn);
    frame.open("one-line.R", line + "\nend\n");
    frame.main()->settings().print = settingsOf(false, true, true, true, true, true);
    const QString pdf = m_out.filePath("one-line.pdf");
    printThroughDialog(frame.main(), pdf);
    const int pages = pdfPageCount(pdf);
    // With three pages or more, at least one page begins and ends inside the long line.
    QVERIFY(pages >= 3);
    QStringList words;
    for (int page = 1; page <= pages; ++page)
        words += pdfPageText(pdf, page).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // Every word once and in order, only the first visual line numbered, no word cut at a break.
    QCOMPARE(words.removeAll(QStringLiteral("1")), 1);
    // The footers were extracted among the words and must go before counting; with four pages they
    // would be 1/4 to 4/4.
    for (int page = 1; page <= pages; ++page)
        words.removeAll(QStringLiteral("%1/%2").arg(page).arg(pages));
    // The 4000 words plus the second line's number and its text "end". A word cut in two at a
    // break would raise the count.
    QCOMPARE(words.size(), 4002);
    for (int i = 0; i < 4000; ++i)
        QCOMPARE(words[i], "w" + QString::number(i).rightJustified(4, '0'));
    QCOMPARE(words.mid(4000), QStringList({"2", "end"}));
}

void TestPrinting::printedColoursFollowTheOptions_data()
{
    QTest::addColumn<PrintSettings>("options");
    QTest::addColumn<bool>("keywordColour");
    QTest::addColumn<bool>("greyOnly");
    // The keyword colour needs both SyntaxColor and Colors. The other two rows switch off one of
    // them each and must both come out without any colour.
    QTest::newRow("syntax colours in colour") << settingsOf(false, false, false, false, true, true) << true << false;
    QTest::newRow("syntax colours in black and white") << settingsOf(true, true, true, true, true, false) << false << true;
    QTest::newRow("no syntax colours") << settingsOf(false, false, false, false, false, true) << false << true;
}

void TestPrinting::printedColoursFollowTheOptions()
{
    QFETCH(PrintSettings, options);
    QFETCH(bool, keywordColour);
    QFETCH(bool, greyOnly);

    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("colours.R", threePageScript());
    frame.main()->settings().print = options;
    const QString pdf = m_out.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".pdf");
    printThroughDialog(frame.main(), pdf);

    // The colour the view shows "if" in (the R lexer's styles are the token kinds).
    const ViewStyledSource source(*doc->synEditor());
    const QColor keyword = source.look(int(RTokenKind::Reserved1)).fore;
    // If keywords had the default colour, the pixel counts below would say nothing about
    // highlighting.
    QVERIFY(keyword != source.defaultLook().fore);
    const QImage page = pdfFirstPage(pdf);
    QVERIFY(!page.isNull());
    // Up to 50 pixels near the colour count as absent, while the next check is strict: a single
    // coloured pixel means the page is not grey.
    QCOMPARE(pixelsNear(page, keyword) > 50, keywordColour);
    QCOMPARE(colouredPixels(page) == 0, greyOnly);
}

void TestPrinting::dialogKeepsItsOptionsAlsoWhenCancelled()
{
    QTemporaryDir config;
    // Built by hand instead of through Frame, because the end of the test reads the same
    // configuration path again with a new store.
    SettingsStore store(config.filePath("Kest"));
    m_syn.StartupDone = true;
    auto main = std::make_unique<TfrmKestMain>(store, m_syn);
    main->show();
    QTemporaryDir work;
    QFile file(work.filePath("a.R"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x <- 1\n");
    file.close();
    main->OpenFileAtLine(file.fileName(), 0);
    main->settings().print = settingsOf(true, false, false, true, false, false);

    QString caption;
    {
        // The block ends this answerer before the second dialog opens, so its clicks are not
        // repeated there.
        ModalAnswerer answer([&](QWidget* w) {
            caption = w->windowTitle();
            w->findChild<QCheckBox*>("cbFileName")->setChecked(false);
            w->findChild<QCheckBox*>("cbLineNumber")->setChecked(true);
            w->findChild<QCheckBox*>("cbColors")->setChecked(true);
            // Cancel stops the print but not the options: the three boxes changed above must be
            // kept.
            w->findChild<QPushButton*>("bbCancel")->click();
        });
        main->action("actPrint")->trigger();
    }
    QCOMPARE(caption, "Print " + main->windowTitle());
    // The starting options with the three changes: file name off, line numbers and colours on.
    // Word wrap stays on, and page number and syntax colours stay off, as their boxes were not
    // touched.
    const PrintSettings expected = settingsOf(false, false, true, true, false, true);
    QCOMPARE(main->settings().print, expected);

    // Offered again next time, and after a restart.
    bool offered = false;
    ModalAnswerer again([&](QWidget* w) {
        offered = !w->findChild<QCheckBox*>("cbFileName")->isChecked() && w->findChild<QCheckBox*>("cbLineNumber")->isChecked();
        w->close();
    });
    main->action("actPrint")->trigger();
    QVERIFY(offered);
    for (TfrmEditor* doc : main->documents())
        doc->grantClose();
    main->close();
    main.reset();
    // The window is gone and a new store reads the path, so the options must have been written out
    // and not just held in memory.
    QCOMPARE(SettingsStore(config.filePath("Kest")).read().print, expected);
}

void TestPrinting::failedPrinterSetupIsReported()
{
    Frame frame(m_syn);
    frame.open("a.R", "x <- 1\n");
    Answers answers;
    // Replaces the printer setup with one that always fails, so no real setup dialog is needed.
    // The runner is set on the class, not on one dialog, and has to be reset after the trigger or
    // later tests would meet it.
    TfrmConfigurePrint::setSetupRunner([](QPrinter&, QWidget*) { return TfrmConfigurePrint::SetupResult::Failed; });
    // Both clicks happen in one visit: after the failed setup the dialog must still be there to be
    // cancelled.
    ModalAnswerer answer([](QWidget* w) {
        w->findChild<QPushButton*>("bbConfiguration")->click();
        w->findChild<QPushButton*>("bbCancel")->click();
    });
    frame.main()->action("actPrint")->trigger();
    TfrmConfigurePrint::setSetupRunner(nullptr);
    QCOMPARE(answers.texts(), QStringList{"Error opening the Printer Configuration Dialog.\r\rPlease, check if the printer is ok!"});
    QCOMPARE(answers.seen.constFirst().kind, MessageKind::Error);
}

void TestPrinting::printWithoutAPrinterAsksForAFile()
{
    // Without an installed printer a default QPrinter falls back to PDF output, so its format
    // tells which case this machine is.
    if (QPrinter().outputFormat() != QPrinter::PdfFormat)
        QSKIP("a printer is installed: the print goes to it, not into a file");
    Frame frame(m_syn);
    frame.open("tofile.R", "x <- 1\n");
    const QString pdf = m_out.filePath("chosen.pdf");
    QString caption;
    // Two dialogs come up during one trigger, so there are two answerers. Each ignores windows
    // that are not its own kind; closing them, as printThroughDialog does, would break off the
    // other's work.
    ModalAnswerer fileDialog([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return;
        caption = dialog->windowTitle();
        dialog->selectFile(pdf);
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the name, as the button does
    });
    ModalAnswerer printDialog([](QWidget* w) {
        if (qobject_cast<TfrmConfigurePrint*>(w))
            w->findChild<QPushButton*>("bbPrint")->click();
    });
    frame.main()->action("actPrint")->trigger();
    QCOMPARE(caption, QString("Print to file"));
    QCOMPARE(pdfPageCount(pdf), 1);
    QVERIFY(pdfPageText(pdf, 1).contains("x <- 1"));
}

void TestPrinting::previewShowsTheFixedLayout()
{
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("preview.R", threePageScript());
    auto* preview = frame.main()->findChild<TfrmPrintPreview*>("frmPrintPreview");
    QVERIFY(preview);
    // The window already exists, hidden, before the first preview, and the same pointer is used
    // for all the previews that follow.
    QVERIFY(!preview->isVisible());

    frame.main()->settings().print = settingsOf(true, true, true, false, false, false);
    frame.main()->action("actPrintPreview")->trigger();
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), QString("Print preview"));
    QCOMPARE(preview->size(), QSize(894, 414));
    QCOMPARE(preview->synPP()->parentWidget(), preview);
    const int pages = preview->pageCount();
    QVERIFY(pages >= 3);

    // The dialog's options do not change the preview's pages; an edit shows at the next preview.
    frame.main()->settings().print = settingsOf(false, false, false, true, true, true);
    frame.main()->action("actPrintPreview")->trigger();
    QCOMPARE(preview->pageCount(), pages);
    doc->synEditor()->setText(QStringLiteral("x <- 1\n"));
    // The count can drop to 1 only if the action lays out the current text again instead of
    // showing the pages it had.
    frame.main()->action("actPrintPreview")->trigger();
    QCOMPARE(preview->pageCount(), 1);
    preview->close();
}

void TestPrinting::batchPrintUsesTheStoredOptions()
{
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath("config/Kest")));
    QFile ini(home.filePath("config/Kest/Kest.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Header, footer and syntax colours on, line numbers and wrap off; the checks on the PDF below
    // depend on these values.
    ini.write("[Print Settings]\r\nFileName=1\r\nPageNumber=1\r\nLineNumber=0\r\nColors=1\r\nSyntaxColor=1\r\nWordWrap=0\r\n");
    ini.close();
    const QString script = home.filePath("batch.R");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(threePageScript());
    // Closed before the process starts, so that the whole script is on disk when the program reads
    // it.
    file.close();

    QProcess kest;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    // With no platform chosen and no display, the batch print has to manage without a window
    // system.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    kest.setProcessEnvironment(env);
    const QString pdf = home.filePath("batch.pdf");
    kest.start(KEST_BUILD_DIR "/bin/kest-r", {"--print-to-pdf", pdf, script});
    QVERIFY(kest.waitForFinished(120000));
    QCOMPARE(kest.exitCode(), 0);
    const int pages = pdfPageCount(pdf);
    QVERIFY(pages >= 3);
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(pdf, page);
        // The header here is the file's absolute path, where the dialog's print has the window
        // title.
        QVERIFY2(text.contains(QFileInfo(script).absoluteFilePath()), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("%1/%2").arg(page).arg(pages)));
    }
    QVERIFY(pixelsNear(pdfFirstPage(pdf), QColor(0, 0, 0)) > 0);
    // Any coloured pixel shows that SyntaxColor and Colors were taken from the ini file.
    QVERIFY(colouredPixels(pdfFirstPage(pdf)) > 0);
}

void TestPrinting::batchPrintReportsWhatItCannotDo_data()
{
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // The names are relative to the process's working folder, and the messages must repeat them as
    // typed, not as absolute paths.
    QTest::newRow("missing file") << "out.pdf" << "missing.R" << "Cannot read missing.R";
    QTest::newRow("folder as file") << "out.pdf" << "." << "Cannot read .: it is a folder.";
    QTest::newRow("named pipe as file") << "out.pdf" << "pipe.R" << "Cannot read pipe.R: It is a named pipe, not a regular file.";
    QTest::newRow("output folder missing") << "nowhere/out.pdf" << "a.R" << "Cannot write nowhere/out.pdf";
    QTest::newRow("output is a folder") << "." << "a.R" << "Cannot write .: it is a folder.";
    QTest::newRow("arguments missing") << "out.pdf" << QString() << "Usage: kest-r --print-to-pdf OUT.pdf FILE";
}

void TestPrinting::batchPrintReportsWhatItCannotDo()
{
    QFETCH(QString, pdf);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QFile script(folder.filePath("a.R"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("x <- 1\n");
    script.close();
    // Opened for reading, a pipe without a writer would hold the run for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("pipe.R")).constData(), 0600), 0);
    QProcess kest;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    kest.setProcessEnvironment(env);
    kest.setWorkingDirectory(folder.path());
    QStringList arguments{"--print-to-pdf", pdf};
    // Null, not merely empty, means leaving the argument out; an empty string would still be
    // passed as a file name.
    if (!file.isNull())
        arguments << file;
    kest.start(KEST_BUILD_DIR "/bin/kest-r", arguments);
    QVERIFY(kest.waitForFinished(120000));
    QVERIFY(kest.exitCode() != 0);
    const QString errors = QString::fromLocal8Bit(kest.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
    // An unusable input must not leave an out.pdf behind. Rows that read a.R are exempt, as there
    // the fault lies in the output path.
    QVERIFY(!QFileInfo(folder.filePath("out.pdf")).exists() || file == "a.R");
}

void TestPrinting::batchPrintOnAFullDiskKeepsTheEarlierPdf()
{
    QTemporaryDir folder;
    const QString disk = folder.filePath("disk");
    QVERIFY(QDir().mkpath(disk));
    // Declared after folder, so it is destroyed first and the temporary folder is removed only
    // after it.
    const testsupport::SmallFileSystem fileSystem(disk);
    if (!fileSystem.mounted())
        QSKIP("mounting a small file system needs root");
    const QString pdf = disk + "/out.pdf";
    QFile earlier(pdf);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier pages");
    earlier.close();
    // Far more pages than the disk's 64 KB hold.
    QFile script(folder.filePath("long.R"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The numbers differ from line to line; the largest product, 19999 * 7919, is about 158
    // million and fits an int.
    for (int line = 0; line < 20000; ++line)
        script.write(QByteArray("x") + QByteArray::number(line) + " <- c(" + QByteArray::number(line * 7919) + ", \"text\")\n");
    script.close();
    QProcess kest;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    kest.setProcessEnvironment(env);
    kest.start(KEST_BUILD_DIR "/bin/kest-r", {"--print-to-pdf", pdf, script.fileName()});
    QVERIFY(kest.waitForFinished(120000));
    QCOMPARE(kest.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(kest.readAllStandardError());
    // The reason after the colon is left open, as its wording comes from elsewhere.
    QVERIFY2(errors.contains("Cannot write " + pdf + ": "), qPrintable(errors));
    // Opens the path anew after the run, so it sees whatever file now has that name, even if the
    // old one was replaced.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("the earlier pages"));
    // Nothing of the failed run is left beside it.
    QCOMPARE(QDir(disk).entryList(QDir::Files), QStringList{"out.pdf"});
}

void TestPrinting::exportsOfAnRScriptMatchTheGoldenFiles_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("golden");
    QTest::newRow("rtf") << int(ExportFormat::Rtf) << "snippet.rtf";
    QTest::newRow("html") << int(ExportFormat::Html) << "snippet.html";
    QTest::newRow("tex") << int(ExportFormat::Tex) << "snippet.tex";
}

void TestPrinting::exportsOfAnRScriptMatchTheGoldenFiles()
{
    QFETCH(int, format);
    QFETCH(QString, golden);
    QFile snippet(KEST_SOURCE_DIR "/tests/print/golden/snippet.R");
    QVERIFY(snippet.open(QIODevice::ReadOnly));
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("snippet.R", snippet.readAll());
    const QByteArray out = exportOf(ExportFormat(format), ViewStyledSource(*doc->synEditor()));
    const QString path = KEST_SOURCE_DIR "/tests/print/golden/" + golden;
    // With this variable set, the output becomes the new golden file and is then compared with
    // itself. Such a run proves nothing: read the changed files before keeping them.
    if (qEnvironmentVariableIsSet("KEST_UPDATE_GOLDEN")) {
        QFile update(path);
        QVERIFY(update.open(QIODevice::WriteOnly));
        update.write(out);
    }
    QFile expected(path);
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(out, expected.readAll());
}

void TestPrinting::exportsOpenInTheirReaders_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("rtf through unrtf") << int(ExportFormat::Rtf);
    QTest::newRow("html through html.parser") << int(ExportFormat::Html);
    QTest::newRow("tex through pdflatex") << int(ExportFormat::Tex);
}

void TestPrinting::exportsOpenInTheirReaders()
{
    QFETCH(int, format);
    // Every token kind, the format's special characters, non-ASCII text and a byte that is no UTF-8.
    QFile snippet(KEST_SOURCE_DIR "/tests/print/golden/snippet.R");
    QVERIFY(snippet.open(QIODevice::ReadOnly));
    const QByteArray script = snippet.readAll() + "s <- \"{\\\\} <&> $%#_^~ \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xff\"\n";
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("readers.R", script);
    const QByteArray out = exportOf(ExportFormat(format), ViewStyledSource(*doc->synEditor()));
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so the reader started next finds it complete. If
    // it cannot be opened, the reader has no input and its own check fails.
    const auto save = [&](const QString& name) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(out);
        return f.fileName();
    };
    QByteArray errors;
    switch (ExportFormat(format)) {
    case ExportFormat::Rtf: {
        const QString file = save("out.rtf");
        const QString text = QString::fromUtf8(run("unrtf", {"--text", file}, &errors));
        QVERIFY2(!text.isEmpty(), errors.constData());
        // Stops before the accented letters, so this row checks the ASCII specials and not how
        // unrtf writes the rest.
        QVERIFY2(text.contains("s <- \"{\\\\} <&> $%#_^~ "), qPrintable(text));
        QVERIFY(text.contains("plot(x, col = \"red\", lwd = 2)"));
        break;
    }
    // The small parser requires each end tag to match the last one opened and none to stay open.
    // meta is left out because it has no end tag.
    case ExportFormat::Html: {
        const QString file = save("out.html");
        // The text between <pre> and </pre>, entities resolved, must be the script itself.
        const QByteArray text = run("python3", {"-c",
            "import sys, html.parser\n"
            "class P(html.parser.HTMLParser):\n"
            "    def __init__(s): super().__init__(convert_charrefs=True); s.t=''; s.pre=False; s.tags=[]\n"
            "    def handle_starttag(s, tag, a):\n"
            "        if tag != 'meta': s.tags.append(tag)\n"
            "        s.pre = s.pre or tag == 'pre'\n"
            "    def handle_endtag(s, tag):\n"
            "        assert s.tags.pop() == tag, tag\n"
            "        s.pre = s.pre and tag != 'pre'\n"
            "    def handle_data(s, d): s.t += d if s.pre else ''\n"
            "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
            "assert p.tags == [], p.tags\n"
            "sys.stdout.buffer.write(p.t.encode('utf-8'))\n",
            file}, &errors);
        QVERIFY2(!text.isNull(), errors.constData());
        // The exporter puts a newline after <pre>, which this parser keeps, and leaves out the
        // script's last one, hence chopped(1). The byte 0xff decodes to U+FFFD on the right,
        // matching the entity resolved on the left.
        QCOMPARE(QString::fromUtf8(text), "\n" + QString::fromUtf8(script).chopped(1));
        break;
    }
    case ExportFormat::Tex: {
        if (QStandardPaths::findExecutable("pdflatex").isEmpty())
            QFAIL("pdflatex is missing: run scripts/install-deps");
        save("out.tex");
        // Runs in the temporary folder because pdflatex writes out.pdf to its working folder. The
        // two options turn the first error into a failed run instead of a prompt that waits for
        // input.
        const QByteArray log = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "out.tex"}, &errors, dir.path());
        QVERIFY2(!log.isNull(), errors.right(3000).constData());
        const QString text = pdfPageText(dir.filePath("out.pdf"), 1);
        QVERIFY2(text.contains("plot(x, col = \"red\", lwd = 2)"), qPrintable(text));
        // (The typewriter font's ^ and ~ come back as modifier letters.)
        QVERIFY2(text.contains(QString::fromUtf8("{\\\\} <&> $%#_")), qPrintable(text));
        // Form KC joins a letter and a separate combining accent into one character, so é passes
        // whichever way the PDF stores it.
        QVERIFY2(text.normalized(QString::NormalizationForm_KC).contains(QString::fromUtf8(" \xc3\xa9t\xc3\xa9 ")), qPrintable(text));
        break;
    }
    }
}

void TestPrinting::exportsFollowOtherHighlighters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    // Each text has tokens of several kinds, such as keyword, number and comment, so that some get
    // a colour of their own.
    QTest::newRow("C++") << "a.cpp" << QByteArray("int main() { return 0; } // note\n");
    QTest::newRow("SQL") << "a.sql" << QByteArray("SELECT * FROM t WHERE x = 'text'; -- note\n");
    QTest::newRow("HTML") << "a.html" << QByteArray("<p class=\"x\">hi &amp; bye</p>\n");
}

void TestPrinting::exportsFollowOtherHighlighters()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open(file, text);
    EditorView* view = doc->synEditor();
    const ViewStyledSource source(*view);
    // Every token whose colour is its own shows in it.
    const QByteArray html = exportOf(ExportFormat::Html, source);
    const QByteArray rtf = exportOf(ExportFormat::Rtf, source);
    int coloured = 0;
    // Counts bytes, which is how Scintilla numbers positions; the texts are ASCII, so a byte is
    // also a character.
    for (long at = 0; at < text.size(); ++at) {
        const int style = int(view->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
        const QColor colour = source.look(style).fore;
        // Text in the default colour is passed over, as its colour could not tell highlighting
        // from plain text.
        if (colour == source.defaultLook().fore)
            continue;
        ++coloured;
        // QColor::name gives #rrggbb in lower case, the form the HTML export uses; the RTF colour
        // table has the same parts in decimal.
        QVERIFY2(html.contains("color:" + colour.name().toLatin1()), html.constData());
        QVERIFY(rtf.contains("\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green())
                             + "\\blue" + QByteArray::number(colour.blue())));
    }
    // Without this, a view with no highlighter would pass, since the loop would have had nothing
    // to check.
    QVERIFY(coloured > 0);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
