// kest-bench-search FOLDER TEXT [-e] [ROUNDS]: searches FOLDER (with subfolders, mask "*.*")
// for TEXT the way the editor does — the engine on its own thread, the report going into the
// results window — and prints the best time of ROUNDS runs until the whole report is in the
// view, its line count, and the longest time the window's event loop went without a turn (during
// the search and two seconds after it).
#include "search/ufrmSearchResults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QEventLoop>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <cstdio>

using namespace kest;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: kest-bench-search FOLDER TEXT [-e] [ROUNDS]\n");
        return 2;
    }
    const bool regex = args.contains("-e");
    QStringList rest = args.mid(3);
    rest.removeAll("-e");
    const int rounds = rest.isEmpty() ? 5 : rest.first().toInt();

    QMainWindow frame;
    frame.setCentralWidget(new QWidget);
    frame.resize(1000, 700);
    SearchResultsPanel* panel = SearchResultsPanel::install(&frame);
    auto* results = new TfrmSearchResults(panel);
    frame.show();
    results->dock();

    double best = 1e9, worstStall = 0;
    int lines = 0;
    for (int round = 0; round < rounds; ++round) {
        SearchRequest request;
        request.options.text = args[2];
        request.options.regularExpression = regex;
        request.folderSearch = true;
        request.folder = args[1];
        request.mask = "*.*";
        request.subfolders = true;
        request.threads = 0;

        // The event loop's turns: a timer that should fire every 5 ms.
        QElapsedTimer tick;
        double stall = 0;
        QTimer beat;
        beat.setInterval(5);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            stall = std::max(stall, tick.nsecsElapsed() / 1e6);
            tick.restart();
        });
        QEventLoop loop;
        QObject::connect(results, &TfrmSearchResults::searchFinished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        tick.start();
        beat.start();
        results->runSearch(request);
        loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        // The view goes on wrapping the report's lines after the search: those turns count too.
        QEventLoop after;
        QTimer::singleShot(2000, &after, &QEventLoop::quit);
        after.exec();
        beat.stop();
        best = std::min(best, ms);
        worstStall = std::max(worstStall, stall);
        lines = results->synSearchResults()->lines();
    }
    std::printf("in-app search: best %.1f ms of %d, %d report lines, longest event-loop gap %.1f ms\n", best, rounds,
                lines, worstStall);
    return 0;
}
