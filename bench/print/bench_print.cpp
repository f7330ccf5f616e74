// kest-bench-print: an R file of some megabytes printed into a PDF (all print options on) or
// exported to an HTML file, with the time per megabyte and the peak memory of the process.
//
// Usage: kest-bench-print pdf|html [--size MB] [--one-line] [--out FILE]
//   (one job per run, so the peak memory is that job's; the text is made in memory, with
//   --one-line as a single line such as a dput() dump)
#include "base/KestSettings.h"
#include "editor/EditorView.h"
#include "print/HtmlExporter.h"
#include "print/PrintJob.h"
#include "print/ViewStyledSource.h"
#include "rlang/uDMSyn.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

using namespace kest;

namespace {

// Appends 0, 1, 2 and so on, each followed by a comma and a space, until the text reaches the
// wanted size. The result reads "x <- c(0, 1, 2, ..., 0)", and its only newline is the last byte.
QByteArray makeOneLine(int megabytes)
{
    QByteArray text = "x <- c(";
    text.reserve((megabytes + 1) << 20);
    for (int i = 0; text.size() < (qsizetype(megabytes) << 20); ++i)
        text += QByteArray::number(i) + ", ";
    // The extra 0 gives the last comma an operand, so the call stays valid R wherever the loop
    // stopped.
    return text + "0)\n";
}

QByteArray makeText(int megabytes)
{
    const QByteArray chunk =
        "  fit <- lm(y ~ x + I(x^2), data = d[d$group %in% c(\"a\", \"b\"), ])\n"
        "  s <- summary(fit) # coefficients (and their errors)\n"
        "  if (length(s$coefficients) > 2) { print(s[[\"r.squared\"]]) }\n"
        "  v <- sapply(1:10, function(i) { mean(rnorm(i)) }) # a long comment that a page of A4 has to wrap at its edge\n";
    QByteArray text;
    text.reserve((megabytes + 1) << 20);
    // The size is tested before a whole chunk is added, so the text overshoots by less than one
    // chunk and always ends on a complete line.
    while (text.size() < (qsizetype(megabytes) << 20))
        text += chunk;
    return text;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the division. It is a high-water mark that never
    // falls, so a later call can't return less than an earlier one.
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name while QApplication is constructed, so this must come first. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    const QString job = args.value(1);
    int megabytes = 50;
    QTemporaryDir dir;
    QString out;
    bool oneLine = false;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == "--one-line")
            oneLine = true;
        else if (args[i] == "--size" && i + 1 < args.size())
            megabytes = args[++i].toInt();
        else if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
    }
    // toInt() gives 0 for text that is no number, so a bad --size ends here too.
    if ((job != "pdf" && job != "html") || megabytes <= 0) {
        std::fprintf(stderr, "Usage: kest-bench-print pdf|html [--size MB] [--one-line] [--out FILE]\n");
        return 2;
    }
    // The default output lies in the temporary folder, which lives until main returns, so its size
    // can still be read for the report.
    if (out.isEmpty())
        out = dir.filePath("out." + job);

    TdmSyn syn;
    EditorView view;
    {
        // The inner scope drops this byte array before the clock starts, though the peak taken
        // below still includes it.
        const QByteArray text = oneLine ? makeOneLine(megabytes) : makeText(megabytes);
        view.setBytes(text);
    }
    syn.chooseAndApply(&view, nullptr, ".R");
    const double before = peakMegabytes();
    const auto start = std::chrono::steady_clock::now();
    const ViewStyledSource source(view);
    bool ok = false;
    if (job == "pdf") {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setFullPage(true);
        PrintSettings all;
        all.FileName = all.PageNumber = all.LineNumber = all.WordWrap = all.SyntaxColor = all.Colors = true;
        ok = printPages(printer, source, printJobOptions(all, "bench.R", ViewStyledSource::viewFont(view)));
    } else {
        // The file is closed at the end of this branch, before the clock stops, so the final flush
        // is timed and the size reported below is complete.
        QFile file(out);
        ok = file.open(QIODevice::WriteOnly) && HtmlExporter::write(source, ExportSettings(), file);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double size = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) / double(1 << 20);
    std::printf("%s of %.1f MB: %.2f s, %.3f s/MB; output %.1f MB; peak memory %.0f MB before, %.0f MB after (%.2f x the text)\n",
                qPrintable(job), size, seconds, seconds / size, QFileInfo(out).size() / double(1 << 20), before,
                peakMegabytes(), peakMegabytes() / size);
    return ok ? 0 : 1;
}
