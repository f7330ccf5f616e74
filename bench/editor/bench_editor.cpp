// kest-bench-editor: the editing commands on a big R document — typing and caret moves at its
// end, the bracket pair at the caret, Match bracket across the whole text, find, find again, a
// replace run, and the trimming of a big pasted block.
//
// Usage: kest-bench-editor [--typing] [--size MB] [--rounds N] [FILE]
//   (without FILE a 50 MB R text is made in memory; --typing runs only the typing rows, --size
//   types into one document of that size instead of 1, 5 and 50 MB)
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/MessageBox.h"
#include "commands/EditorCommands.h"
#include "editor/EditorView.h"
#include "editor/TextSearch.h"
#include "editor/Utf8Text.h"
#include "editor/ufrmConfirmReplace.h"
#include "editor/ufrmEditor.h"
#include "rlang/uDMSyn.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kest;

namespace {

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double s, const char* note = "")
{
    std::printf("%-52s %9.1f ms %s\n", what, s * 1000.0, note);
    std::fflush(stdout);
}

// About megabytes MB of R code in one outer block, so the first bracket's partner is the last byte.
QByteArray makeText(int megabytes = 50)
{
    const QByteArray chunk =
        "  fit <- lm(y ~ x + I(x^2), data = d[d$group %in% c(\"a\", \"b\"), ])\n"
        "  s <- summary(fit) # coefficients (and their errors)\n"
        "  if (length(s$coefficients) > 2) { print(s[[\"r.squared\"]]) }\n"
        "  v <- sapply(1:10, function(i) { mean(rnorm(i)) })\n";
    QByteArray text = "run <- function() {\n";
    text.reserve((megabytes + 2) << 20);
    while (text.size() < (qsizetype(megabytes) << 20))
        text += chunk;
    text += "  needle_at_end(1)\n}\n";
    return text;
}

// Resident memory of this process now, in MB.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The same work done by a command-line tool over the file, for comparison (-1 when it is missing).
double toolSeconds(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    return seconds([&] {
        tool.start(program, arguments);
        tool.waitForFinished(-1);
    });
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The median of rounds runs of work; each run is timed on its own.
double medianOf(int rounds, const std::function<void()>& work)
{
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r)
        samples.push_back(seconds(work));
    return median(samples);
}

// A key as the user presses it: through the application's key handling (shortcuts first), then
// the events the key leaves behind (styling, painting, the status bar) until the window is idle.
void pressKey(QWidget* view, Qt::Key key, char text = 0, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (text)
        QTest::keyClick(view, text, modifiers);
    else
        QTest::keyClick(view, key, modifiers);
    QApplication::processEvents();
}

// Typing and caret moves at the end of an R document of megabytes MB opened from a file.
void typingRows(TfrmKestMain& main, const QString& path, int megabytes, int rounds)
{
    QFile out(path);
    const QByteArray text = makeText(megabytes);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return;
    out.close();
    main.OpenFileAtLine(path, 0);
    TfrmEditor* doc = main.activeDocument();
    EditorView* view = doc->synEditor();
    view->setFocus();
    QApplication::processEvents();
    char what[80];
    std::snprintf(what, sizeof what, "Ctrl+End in %d MB just opened, until painted", megabytes);
    report(what, seconds([&] {
        pressKey(view, Qt::Key_End, 0, Qt::ControlModifier);
        view->repaint();
    }));
    view->runEditorCommand(EditorCommand::Up); // the last line of text, before the final line break
    view->runEditorCommand(EditorCommand::LineEnd);
    QApplication::processEvents();

    std::snprintf(what, sizeof what, "100 keys typed at the end of %d MB", megabytes);
    report(what, medianOf(rounds, [&] {
        for (int k = 0; k < 100; ++k)
            pressKey(view, Qt::Key_X, 'x');
    }));
    if (megabytes == 50) {
        view->runEditorCommand(EditorCommand::EditorTop);
        QApplication::processEvents();
        report("100 keys typed at the start of 50 MB", medianOf(rounds, [&] {
            for (int k = 0; k < 100; ++k)
                pressKey(view, Qt::Key_X, 'x');
        }));
        view->runEditorCommand(EditorCommand::EditorBottom);
        view->runEditorCommand(EditorCommand::Up);
        QApplication::processEvents();
        report("100 keys typed before the closing brace at the end", medianOf(rounds, [&] {
            for (int k = 0; k < 100; ++k)
                pressKey(view, Qt::Key_X, 'x');
        }), "(its partner, the first brace, is beyond the search's reach)");
        view->runEditorCommand(EditorCommand::LineEnd);
        QApplication::processEvents();
        report("one key at the end of 50 MB", medianOf(rounds, [&] { pressKey(view, Qt::Key_X, 'x'); }));
        std::vector<double> ups;
        for (int r = 0; r < rounds; ++r) {
            ups.push_back(seconds([&] { pressKey(view, Qt::Key_Up); }));
            pressKey(view, Qt::Key_Down);
        }
        report("one Up arrow at the end of 50 MB", median(ups));
    }
    doc->grantClose();
    doc->close();
    QApplication::processEvents();
}

// A document of one line of megabytes MB (a dput() dump): opening it until the window has
// painted, then a key and a caret move at the line's end.
void oneLineRows(TfrmKestMain& main, const QString& path, int megabytes, int rounds)
{
    QByteArray text = "x <- c(";
    text.reserve((megabytes + 1) << 20);
    while (text.size() < (qsizetype(megabytes) << 20))
        text += "0.5, \"a(b)\", NA, ";
    text += "1)";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return;
    out.close();
    char what[80];
    std::snprintf(what, sizeof what, "open a file of one line of %d MB", megabytes);
    TfrmEditor* doc = nullptr;
    report(what, seconds([&] {
        main.OpenFileAtLine(path, 0);
        doc = main.activeDocument();
        doc->synEditor()->repaint();
        QApplication::processEvents();
    }));
    // The editing component alone: an insertion and a repaint with no notification reaching the
    // view's handlers (undone, so the rows below see the file as it was).
    {
        EditorView* view = doc->synEditor();
        const long mask = view->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
        report("  a key at its start, the editing component alone", seconds([&] {
            view->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "x");
            view->viewport()->repaint();
        }));
        view->SendScintilla(QsciScintillaBase::SCI_UNDO);
        view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
        QApplication::processEvents();
    }
    EditorView* view = doc->synEditor();
    view->setFocus();
    report("  End on that line", seconds([&] { pressKey(view, Qt::Key_End); }));
    view->runEditorCommand(EditorCommand::EditorBottom);
    QApplication::processEvents();
    report("  one key at the end of that line", medianOf(rounds, [&] { pressKey(view, Qt::Key_X, 'x'); }));
    report("  one Left arrow there", medianOf(rounds, [&] { pressKey(view, Qt::Key_Left); }));
    doc->grantClose();
    doc->close();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir config, work;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    bool typingOnly = false;
    int rounds = 5;
    std::vector<int> typingSizes{1, 5, 50};
    int oneLineSize = 0;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--typing")
            typingOnly = true;
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
        else if (arg == "--one-line" && i + 1 < argc)
            oneLineSize = std::max(1, atoi(argv[++i]));
        else if (arg == "--size" && i + 1 < argc)
            typingSizes = {std::max(1, atoi(argv[++i]))};
        else
            file = argv[i];
    }

    // No message box may wait for a click here: each is printed and answered at once.
    setMessageResponder([](const MessageRequest& request) {
        std::printf("  (message: %s)\n", qPrintable(displayText(request.text)));
        return QMessageBox::Ok;
    });
    TdmSyn syn;
    syn.StartupDone = true;
    SettingsStore store(config.filePath("Kest"));
    TfrmKestMain main(store, syn);
    main.show();
    if (oneLineSize) {
        oneLineRows(main, work.filePath("oneline.R"), oneLineSize, rounds);
        return 0;
    }
    std::printf("typing: medians of %d rounds\n", rounds);
    for (int megabytes : typingSizes)
        typingRows(main, work.filePath(QStringLiteral("typing%1.R").arg(megabytes)), megabytes, rounds);
    if (typingOnly)
        return 0;

    QByteArray text;
    if (file) {
        QFile in(QString::fromLocal8Bit(file));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", file);
            return 1;
        }
        text = in.readAll();
        // The rare word the finds look for, once, near the end.
        text += "\nneedle_at_end(1)\n";
    } else {
        text = makeText();
    }
    const QString path = work.filePath("big.R");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return 1;
    out.close();
    std::printf("document: %.1f MB\n", text.size() / 1048576.0);
    report("open the file (load, R highlighter)", seconds([&] { main.OpenFileAtLine(path, 0); }));
    TfrmEditor* doc = main.activeDocument();
    EditorView* view = doc->synEditor();
    QApplication::processEvents();

    // Brackets: the first opening brace of the text pairs with its last byte.
    const long outer = text.indexOf('{');
    report("partner of the outer brace, first time", seconds([&] { view->matchingBracket(outer); }),
           "(beyond the search's reach: styles that reach)");
    report("the same partner again", seconds([&] { view->matchingBracket(outer); }));
    const long inner = text.indexOf("mean(", text.size() / 2) + 4;
    report("a pair in the middle", seconds([&] { view->matchingBracket(inner); }));
    report("caret moves next to the outer brace", seconds([&] {
        view->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(outer));
        QApplication::processEvents();
    }));
    report("Match bracket from the outer brace", seconds([&] { view->goToMatchingBracket(); }));

    // The engine alone, then the document window's commands.
    std::optional<Utf8Text> decoded;
    report("decode for searching (ASCII text)", seconds([&] { decoded.emplace(text); }));
    QByteArray accented = text;
    accented.replace(accented.size() / 2, 2, "\xc3\xa9");
    report("decode for searching (one accented letter)", seconds([&] { decoded.emplace(accented); }));
    const TextSearch plain("needle_at_end", SearchOptions{});
    report("plain find to the end", seconds([&] { plain.findForward(decoded->text(), 0, decoded->text().size()); }));
    const TextSearch regex("needle_\\w+\\(", SearchOptions{false, false, true});
    report("regular-expression find to the end",
           seconds([&] { regex.findForward(decoded->text(), 0, decoded->text().size()); }));
    const TextSearch first("run <-", SearchOptions{});
    report("plain find backwards to the start",
           seconds([&] { first.findBackward(decoded->text(), 0, decoded->text().size()); }));
    const TextSearch regexFirst("^run", SearchOptions{false, false, true});
    report("regular-expression find backwards to the start",
           seconds([&] { regexFirst.findBackward(decoded->text(), 0, decoded->text().size()); }));
    // A run that matches at every start, far behind the caret: each start is a long match.
    const QString letterRun = QString(131072, 'a') + QString(131072, ' ');
    for (const char* pattern : {"[a-z]+", "\\w+ *"}) {
        const TextSearch regexRun(pattern, SearchOptions{false, false, true});
        const QByteArray what = QByteArray("regex ") + pattern + " backwards (128k letters, 128k blanks)";
        report(what.constData(), seconds([&] { regexRun.findBackward(letterRun, 0, letterRun.size()); }));
    }

    view->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    decoded.reset();
    QApplication::processEvents();
    const double before = residentMb();
    doc->SearchText = "needle_at_end";
    report("Find (decode and search the document)", seconds([&] { doc->DoSearchReplace(false, false); }));
    char memory[96];
    std::snprintf(memory, sizeof memory, "(resident %.0f MB before, %.0f MB after)", before, residentMb());
    report("  memory after the first Find", 0, memory);
    report("  grep -c of the same word", toolSeconds("grep", {"-c", "needle_at_end", path}));
    doc->NextSearchFromCaret = false;
    report("Find again on the unchanged text", seconds([&] { doc->DoSearchReplace(false, false); }));

    // A replace run of a whole word: "Yes to all" at the first question, then every occurrence.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* confirm = qobject_cast<TfrmConfirmReplace*>(QApplication::activeModalWidget()))
            confirm->done(TfrmConfirmReplace::ReplaceAll);
    });
    answer.start(1);
    view->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    doc->NextSearchFromCaret = false;
    doc->SearchWholeWords = true;
    doc->SearchText = "x";
    doc->ReplaceText = "x1";
    int found = 0;
    const double run = seconds([&] { found = doc->DoSearchReplace(true, false); });
    const double idle = run + seconds([] { QApplication::processEvents(); });
    char note[64];
    std::snprintf(note, sizeof note, "(%d replacements)", found);
    report("replace all of the whole word x", run, note);
    report("  until the window is idle", idle);
    report("  sed of the same", toolSeconds("sed", {"s/\\bx\\b/x1/g", path}));
    doc->SearchWholeWords = false;
    report("undo the replace run", seconds([&] { doc->command("EditUndo")->trigger(); }));
    report("redo it", seconds([&] { doc->command("actRedo")->trigger(); }));

    // Typed lines are trimmed when left and on save: a paste marks every line it brings.
    QByteArray block;
    for (int n = 0; n < 100000; ++n)
        block += "x <- 1   \n";
    view->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    report("paste 100 000 lines with trailing blanks", seconds([&] { view->replaceSelection(block); }));
    report("trim them as the caret leaves them", seconds([&] { QApplication::processEvents(); }));
    report("save the document", seconds([&] { doc->Save(); }));
    doc->grantClose();
    return 0;
}
