// kest-bench-documents: the memory one more small document costs — the real main window opening
// 1 and then 21 small files the way the command line hands them over, the difference ÷ 20.
//
// Usage: kest-bench-documents [--rounds N]
//   Each round of each kind runs in a fresh process (this program started again with --kind), so
//   the resident memory of one does not depend on what an earlier one freed.
#include "app/SettingsStore.h"
#include "app/StartupFiles.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/Icons.h"
#include "base/MessageBox.h"
#include "editor/ufrmEditor.h"
#include "rlang/uDMSyn.h"
#include "rlang/uModDados.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kest;

namespace {

constexpr int ExtraDocuments = 20;

struct Kind {
    const char* name;
    const char* suffix;
    const char* description;
};
const Kind kinds[] = {
    {"text", "txt", "text files (the General highlighter)"},
    {"r", "R", "R files (R lexer and call tips)"},
};

struct Memory {
    double heapMb; // bytes malloc has handed out and not had back
    double residentMb;
};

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

// The events the opened windows leave (styling, painting, the deferred start-up work), in an
// event loop as the application's own, so objects left for deletion are deleted too.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}

Memory memoryNow()
{
    settle();
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return Memory{double(info.uordblks + info.hblkhd) / 1048576.0, residentMb()};
}

// One measurement in this process: prints "heap RSS" per extra document, in MB.
int measure(const Kind& kind)
{
    QTemporaryDir config, work;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    setMessageResponder([](const MessageRequest& request) {
        std::fprintf(stderr, "(message: %s)\n", qPrintable(displayText(request.text)));
        return QMessageBox::Ok;
    });
    QStringList paths;
    for (int n = 1; n <= ExtraDocuments + 1; ++n) {
        const QString path = work.filePath(QStringLiteral("s%1.%2").arg(n).arg(QLatin1String(kind.suffix)));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QStringLiteral("f%1 <- function(x) x + %1\n").arg(n).toUtf8());
        paths << path;
    }

    // As the application starts with files on its command line, with the tip table of the build.
    setInstallFolderForTesting(QStringLiteral(KEST_BUILD_DIR));
    // The offscreen platform looks for icon themes in the resources only; a desktop session
    // looks in the data folders too.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                               + QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory));
    setUpIconTheme();
    TdmSyn syn;
    TmodDados data;
    syn.StartupDone = true;
    SettingsStore store(config.filePath("Kest"));
    TfrmKestMain main(store, syn);
    main.show();
    main.openStartupEntry(makeStartupEntry(paths.first()));
    const Memory one = memoryNow();
    for (qsizetype n = 1; n < paths.size(); ++n)
        main.openStartupEntry(makeStartupEntry(paths.at(n)));
    const Memory all = memoryNow();
    if (main.documents().size() != paths.size()) {
        std::fprintf(stderr, "%lld documents open, not %lld\n", qlonglong(main.documents().size()),
                     qlonglong(paths.size()));
        return 1;
    }
    std::printf("%.4f %.4f\n", (all.heapMb - one.heapMb) / ExtraDocuments,
                (all.residentMb - one.residentMb) / ExtraDocuments);
    for (TfrmEditor* doc : main.documents())
        doc->grantClose();
    return 0;
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int rounds = 5;
    const Kind* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
        else if (arg == "--kind" && i + 1 < argc) {
            const QByteArray name = argv[++i];
            for (const Kind& kind : kinds)
                if (name == kind.name)
                    only = &kind;
        }
    }
    QApplication app(argc, argv);
    if (only)
        return measure(*only);

    std::printf("memory per extra small document, 21 files open minus 1, ÷ %d; medians of %d rounds\n",
                ExtraDocuments, rounds);
    std::printf("%-40s %12s %12s\n", "", "heap MB", "resident MB");
    for (const Kind& kind : kinds) {
        std::vector<double> heap, resident;
        for (int r = 0; r < rounds; ++r) {
            QProcess child;
            child.start(QApplication::applicationFilePath(), {"--kind", kind.name});
            child.waitForFinished(-1);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (child.exitCode() != 0 || figures.size() != 2) {
                std::fprintf(stderr, "the %s round failed:\n%s\n", kind.name, child.readAllStandardError().constData());
                return 1;
            }
            heap.push_back(figures.at(0).toDouble());
            resident.push_back(figures.at(1).toDouble());
        }
        std::printf("%-40s %12.3f %12.3f\n", kind.description, median(heap), median(resident));
        std::fflush(stdout);
    }
    return 0;
}
