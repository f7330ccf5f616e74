// Times the send commands against a real R in the console launcher: how long each command takes
// against the pauses it must make, and how long until R has run the code it sent.
#include "editor/EditorView.h"
#include "platform/EventWait.h"
#include "platform/desktop.h"
#include "rbridge/RConsoleSession.h"
#include "rbridge/RDocument.h"
#include "rbridge/TmuxConsole.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The least a session needs to send code: one view that serves as both editor and word view. It
// never reports itself modified and save() does nothing, so no file has to exist under the name it
// gives.
class BenchDocument final : public kest::RDocument {
public:
    kest::EditorView view;
    QString DocumentName() const override { return QStringLiteral("/bench/block.R"); }
    kest::EditorView* synEditor() const override { return const_cast<kest::EditorView*>(&view); }
    kest::EditorView* wordView() const override { return synEditor(); }
    bool isModified() const override { return false; }
    void save() override {}
};

// One row of the table that measure() walks. The member pointer lets a single loop time every
// command, and pausesMs is taken off the median time to show what the command costs beyond its
// waiting.
struct Command {
    const char* name;
    void (kest::RConsoleSession::*run)(kest::RDocument&);
    int pausesMs; // what the command must wait for an R console that is not an MDI console
    bool selectAll;
};

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. An even
// count gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Makes exactly `lines` lines, the last of which writes the round number to mark.txt. R runs them
// in order, so the mark shows that all the assignments before it are done. block(3, 7) gives v1 <-
// 1L, v2 <- 2L and the writeLines() of "7"; block(1, n) is the mark line alone.
QString block(int lines, int round)
{
    QString text;
    for (int n = 1; n < lines; ++n)
        text += QStringLiteral("v%1 <- %1L\n").arg(n);
    return text + QStringLiteral("writeLines(\"%1\", \"mark.txt\")\n").arg(round);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // At least one round, because measure() takes the maximum of its samples and that needs one to
    // exist.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    auto desktop = platform::createDesktop();
    if (desktop->backendName() != QLatin1String("x11")) {
        std::fprintf(stderr, "needs an X display (run it through tests/desktop/run-in-xvfb)\n");
        return 2;
    }
    // Declared before the processes, so on every return the folder is removed only after they have
    // been destroyed.
    QTemporaryDir dir;
    QProcess console;
    // The blocks name mark.txt without a folder, so R has to start in the folder where ran() looks
    // for it.
    console.setWorkingDirectory(dir.path());
    console.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-r-console"), {QStringLiteral("--vanilla"), QStringLiteral("--quiet")});
    platform::WindowHandle window = 0;
    // The lambda stores the handle as it polls, so `window` is set as soon as the wait succeeds.
    if (!platform::waitWithoutInput([&] { return (window = desktop->findWindow(QStringLiteral("R Console"))) != 0; }, 60000)) {
        std::fprintf(stderr, "no console window\n");
        return 1;
    }

    BenchDocument document;
    document.view.resize(600, 400);
    document.view.show();
    kest::RConsoleSession session(*desktop);
    session.setPasteFetchTimeout(3000);
    session.setConsole(window, QStringLiteral("R Console"));
    // A known text that must still be on the clipboard after each measured command; measure()
    // fails if it is not.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const QString mark = dir.filePath(QStringLiteral("mark.txt"));
    // Compares the whole file, newline included, so a mark that is absent, half written or left by
    // an earlier round counts as not yet run.
    auto ran = [&](int round) {
        QFile file(mark);
        return file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray::number(round) + '\n';
    };

    // R is reading input once the first mark appears.
    document.view.setText(block(1, 0));
    session.SendAll(document);
    if (!platform::waitWithoutInput([&] { return ran(0); }, 60000, 1)) {
        std::fprintf(stderr, "R did not answer\n");
        return 1;
    }

    const Command commands[] = {
        {"Send selection", &kest::RConsoleSession::SendSelection, 100, true},
        {"Send all", &kest::RConsoleSession::SendAll, 100, false},
        {"Send line", &kest::RConsoleSession::SendLine, 100, false},
    };
    std::printf("%-6s %-15s %6s %8s %10s %10s %10s %10s\n", "kind", "command", "lines", "pauses", "command",
                "overhead", "R has run", "worst run");
    // Shared by all measurements and by the tmux start-up check, so no mark number is used twice
    // and an old mark can't pass for a new one.
    int round = 0;
    // One kind's rows: `pauses` says whether the command's prescribed pauses apply to it.
    auto measure = [&](const char* kind, kest::RConsoleSession& session, bool pauses) {
        for (int lines : {1, 2000}) {
            for (const Command& command : commands) {
                // Send line is timed only with the one-line block, where the cursor's line is the
                // mark line itself.
                if (lines > 1 && command.run == &kest::RConsoleSession::SendLine)
                    continue;
                std::vector<double> took, done;
                for (int n = 0; n < rounds; ++n) {
                    ++round;
                    document.view.setText(block(lines, round));
                    if (command.selectAll)
                        document.view.selectAll();
                    else
                        document.view.setCursorPosition(lines - 1, 0);
                    // The old mark is removed and the text set before the timer starts, so neither
                    // is part of the measured time.
                    QFile::remove(mark);
                    QElapsedTimer timer;
                    timer.start();
                    (session.*command.run)(document);
                    // Time until the command returned, in milliseconds. The timer runs on, so the
                    // value put into `done` covers this time plus the wait for R.
                    took.push_back(timer.nsecsElapsed() / 1e6);
                    if (!platform::waitWithoutInput([&] { return ran(round); }, 60000, 1)) {
                        std::fprintf(stderr, "%s %s: R did not run round %d\n", kind, command.name, round);
                        return false;
                    }
                    done.push_back(timer.nsecsElapsed() / 1e6);
                    if (QGuiApplication::clipboard()->text() != QLatin1String("kept")) {
                        std::fprintf(stderr, "%s %s: the clipboard lost its text\n", kind, command.name);
                        return false;
                    }
                }
                // With no pauses to subtract, the overhead column equals the command column. For a
                // median of 103.2 ms and pauses of 100 ms it shows 3.2 ms.
                const int pausesMs = pauses ? command.pausesMs : 0;
                std::printf("%-6s %-15s %6d %6d ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms\n", kind, command.name, lines,
                            pausesMs, median(took), median(took) - pausesMs, median(done),
                            *std::max_element(done.begin(), done.end()));
            }
        }
        return true;
    };
    if (!measure("keys", session, true))
        return 1;

    // The tmux kind in the same run: R in the launcher's private tmux server, unseen.
    QProcess tmuxConsole;
    QProcessEnvironment unseen = QProcessEnvironment::systemEnvironment();
    // Only the launcher's copy of the environment loses DISPLAY; this program keeps its own X
    // connection.
    unseen.remove(QStringLiteral("DISPLAY"));
    tmuxConsole.setProcessEnvironment(unseen);
    tmuxConsole.setWorkingDirectory(dir.path());
    tmuxConsole.setStandardInputFile(QProcess::nullDevice());
    tmuxConsole.start(QStringLiteral(KEST_BUILD_DIR "/bin/kest-r-console"),
                      {QStringLiteral("--tmux"), QStringLiteral("--vanilla"), QStringLiteral("--quiet")});
    kest::TmuxConsole tmux;
    kest::RConsoleSession tmuxSession(*desktop);
    tmuxSession.setTmux(&tmux);
    if (!platform::waitWithoutInput([&] { return tmux.running(); }, 60000)) {
        std::fprintf(stderr, "no tmux console\n");
        return 1;
    }
    // Both R processes write the same mark.txt, so this check takes a fresh number and removes the
    // file first. Only the R in tmux can then satisfy the wait, and its start-up stays out of the
    // timings.
    document.view.setText(block(1, ++round));
    QFile::remove(mark);
    tmuxSession.SendAll(document);
    if (!platform::waitWithoutInput([&] { return ran(round); }, 60000, 1)) {
        std::fprintf(stderr, "R in tmux did not answer\n");
        return 1;
    }
    // The result is kept rather than returned at once, so the tmux server is ended and its
    // launcher waited for even when a round failed.
    const bool tmuxMeasured = measure("tmux", tmuxSession, false);
    tmux.kill();
    tmuxConsole.waitForFinished(10000);
    if (!tmuxMeasured)
        return 1;
    console.terminate();
    console.waitForFinished(10000);
    return 0;
}
