// kest-bench-project-tree: the Project tab of a running main window.
//
// Usage: kest-bench-project-tree [ROUNDS]   (a GUI program: run it under Xvfb or offscreen)
// 1. A project of 5,000 files in 50 groups opened (Open project) to a painted tree, best of
//    ROUNDS (default 10); once as loaded (groups closed) and once with every group expanded.
// 2. Opening 200 small R files: Open all (project) against the way the command line opens them
//    (one start-up entry after another), each in a fresh main window, best of ROUNDS / 2 (at
//    least 2), in alternation so both meet the same machine.
#include "app/ProjectController.h"
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "editor/ufrmEditor.h"
#include "project/ProjectTreeView.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace kest;

namespace {

using Clock = std::chrono::steady_clock;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The frame's pending work done and the tree painted: what the user sees.
void paintTree(ProjectTreeView* tree)
{
    QApplication::processEvents();
    tree->viewport()->repaint();
}

struct Frame {
    QTemporaryDir config;
    SettingsStore store{config.filePath("Kest")};
    TfrmKestMain* main;
    explicit Frame(TdmSyn& syn)
        : main(new TfrmKestMain(store, syn))
    {
        syn.StartupDone = true;
        main->resize(1000, 750);
        main->show();
        QApplication::processEvents();
    }
    ~Frame()
    {
        for (TfrmEditor* doc : main->documents())
            doc->grantClose();
        delete main;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setInstallFolderForTesting(QStringLiteral(KEST_BUILD_DIR));
    setMessageResponder([](const MessageRequest& r) {
        std::fprintf(stderr, "kest-bench-project-tree: unexpected message: %s\n", qPrintable(r.text));
        return QMessageBox::Cancel;
    });
    QTemporaryDir dir;
    TdmSyn syn;

    // 5,000 files in 50 groups, listed backwards so every level is sorted.
    QByteArray big;
    for (int g = 49; g >= 0; --g) {
        const QString folder = dir.filePath(QStringLiteral("g%1").arg(g));
        QDir().mkpath(folder);
        big += "\\Group " + QByteArray::number(g) + "\r\n";
        for (int f = 99; f >= 0; --f) {
            const QString path = folder + QStringLiteral("/script_%1.R").arg(f, 3, 10, QLatin1Char('0'));
            writeFile(path, "x <- 1\n");
            big += "  " + QFile::encodeName(path) + "\r\n";
        }
    }
    const QString bigProject = dir.filePath(QStringLiteral("big.kps"));
    writeFile(bigProject, big);

    std::printf("platform %s, %d rounds\n", qPrintable(QGuiApplication::platformName()), rounds);
    {
        Frame frame(syn);
        ProjectController& projects = *frame.main->projects();
        double shown = 1e30, expanded = 1e30;
        for (int round = 0; round < rounds; ++round) {
            projects.projectClose();
            paintTree(projects.tree());
            auto start = Clock::now();
            projects.OpenProject(bigProject);
            paintTree(projects.tree());
            shown = std::min(shown, seconds(start));
            start = Clock::now();
            frame.main->action("actGroupExpandAll")->trigger();
            paintTree(projects.tree());
            expanded = std::min(expanded, seconds(start));
        }
        std::printf("  5,000 files / 50 groups: open to a painted tree   %8.1f ms\n", shown * 1000);
        std::printf("  then Expand all, painted                          %8.1f ms\n", expanded * 1000);
    }

    // 200 small R files.
    QByteArray small = "\\Generic group*\r\n";
    QStringList paths;
    for (int f = 0; f < 200; ++f) {
        const QString path = dir.filePath(QStringLiteral("small/f%1.R").arg(f, 3, 10, QLatin1Char('0')));
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "f <- function(x) {\n  y <- x * 2\n  y + 1\n}\n");
        paths << path;
        small += "  " + QFile::encodeName(path) + "\r\n";
    }
    const QString smallProject = dir.filePath(QStringLiteral("small.kps"));
    writeFile(smallProject, small);
    double openAll = 1e30, commandLine = 1e30;
    for (int round = 0; round < std::max(2, rounds / 2); ++round) {
        {
            Frame frame(syn);
            const auto start = Clock::now();
            for (const QString& path : std::as_const(paths))
                frame.main->openStartupEntry(path);
            QApplication::processEvents();
            commandLine = std::min(commandLine, seconds(start));
            if (frame.main->documents().size() != 200)
                std::fprintf(stderr, "kest-bench-project-tree: the command line opened %lld files\n",
                             static_cast<long long>(frame.main->documents().size()));
        }
        {
            Frame frame(syn);
            frame.main->projects()->OpenProject(smallProject);
            QApplication::processEvents();
            const auto start = Clock::now();
            frame.main->action("actFilesOpenAll")->trigger();
            QApplication::processEvents();
            openAll = std::min(openAll, seconds(start));
            if (frame.main->documents().size() != 200)
                std::fprintf(stderr, "kest-bench-project-tree: Open all opened %lld files\n",
                             static_cast<long long>(frame.main->documents().size()));
        }
    }
    std::printf("  200 R files from the command line                 %8.1f ms\n", commandLine * 1000);
    std::printf("  the same 200 by Open all (project)                %8.1f ms  (%.2f x)\n", openAll * 1000,
                openAll / commandLine);
    setMessageResponder(nullptr);
    return 0;
}
