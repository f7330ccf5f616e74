// kest-bench-project: a project of 5,000 files in 50 groups through the project model.
//
// Usage: kest-bench-project [ROUNDS]
// Makes the project file (files named in an order unlike the tree's, so the load sorts) and the
// files themselves in a temporary folder, then times, best of ROUNDS (default 20): the load
// (read, parse and sort), the write through the safe write, adding the 5,000 files one by one
// as the Add command does, and asking every file whether it exists on disk. Then it times one
// load of a 100 MB project file of text and one of 8 MB of random bytes.
#include "project/ProjectModel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace kest;

namespace {

constexpr int groupCount = 50;
constexpr int filesPerGroup = 100;

double bestOf(int rounds, const std::function<void()>& work)
{
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void report(const char* what, double seconds, const char* detail = "")
{
    std::printf("  %-52s %9.2f ms  %s\n", what, seconds * 1000.0, detail);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "kest-bench-project: no temporary folder\n");
        return 1;
    }

    // Groups and files listed backwards with mixed letter case, so every level needs sorting.
    QByteArray project;
    QStringList paths;
    for (int g = groupCount - 1; g >= 0; --g) {
        const QString group = QStringLiteral("%1 analysis %2").arg(g % 2 ? "Model" : "data").arg(g, 2, 10, QLatin1Char('0'));
        const QString folder = dir.filePath(QStringLiteral("g%1").arg(g));
        QDir().mkpath(folder);
        project += "\\" + group.toLocal8Bit() + "\r\n";
        for (int f = filesPerGroup - 1; f >= 0; --f) {
            const QString path = folder + QStringLiteral("/%1script_%2.R").arg(f % 3 ? "s" : "S").arg(f, 3, 10, QLatin1Char('0'));
            writeFile(path, "x <- 1\n");
            paths << path;
            project += "  " + QFile::encodeName(path) + "\r\n";
        }
    }
    const QString projectPath = dir.filePath(QStringLiteral("big.kps"));
    writeFile(projectPath, project);
    std::printf("project: %d groups, %d files, %lld bytes; %d rounds, best time\n", groupCount,
                groupCount * filesPerGroup, static_cast<long long>(project.size()), rounds);

    ProjectModel model;
    model.setProjectFileName(projectPath);
    const double load = bestOf(rounds, [&] {
        if (!model.LoadProject().loaded)
            std::fprintf(stderr, "kest-bench-project: load failed\n");
    });
    report("LoadProject (read, parse, sort)", load);

    const QString out = dir.filePath(QStringLiteral("out.kps"));
    report("WriteProject (safe write, fsync)", bestOf(rounds, [&] { model.WriteProject(out); }));

    int missing = 0;
    const double exists = bestOf(rounds, [&] {
        missing = 0;
        for (const ProjectNode* file : model.files())
            missing += file->existsOnDisk() ? 0 : 1;
    });
    report("existsOnDisk of every file", exists, missing ? "(some missing!)" : "");

    const double adding = bestOf(std::max(1, rounds / 4), [&] {
        ProjectModel added;
        added.setProjectFileName(projectPath);
        added.BuildEmptyProject();
        for (const QString& path : paths)
            added.AddFileToProject(path, nullptr);
    });
    report("AddFileToProject 5,000 times into one group", adding);

    QByteArray big;
    big.reserve(100 << 20);
    for (int g = 0; big.size() < (100 << 20); ++g) {
        big += "\\Group " + QByteArray::number(g % 1000) + "\r\n";
        for (int f = 0; f < 20; ++f)
            big += "  /home/someone/a/rather/long/folder/name/script-" + QByteArray::number(f) + ".R\r\n";
    }
    const QString bigPath = dir.filePath(QStringLiteral("text100.kps"));
    writeFile(bigPath, big);
    const auto loadOnce = [](const QString& path, const char* what) {
        ProjectModel fresh;
        fresh.setProjectFileName(path);
        const double seconds = bestOf(1, [&] { fresh.LoadProject(); });
        char detail[64];
        std::snprintf(detail, sizeof detail, "(%zu groups, %zu files)", std::size_t(fresh.root()->childCount()),
                      fresh.files().size());
        report(what, seconds, detail);
    };
    loadOnce(bigPath, "LoadProject of 100 MB of text (once)");

    QByteArray noise(8 << 20, Qt::Uninitialized);
    QRandomGenerator(14).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString noisePath = dir.filePath(QStringLiteral("noise.kps"));
    writeFile(noisePath, noise);
    loadOnce(noisePath, "LoadProject of 8 MB of random bytes (once)");
    return 0;
}
