// kest-grep [-e] [-w] [-c] [-s] [-j N] TEXT FOLDER MASK: searches the files of FOLDER that fit
// MASK for TEXT as the editor's "Search in files" does and prints its report, line for line as
// the results window shows it.
//
// -e TEXT is a regular expression, -w whole words only, -c case sensitive, -s with subfolders,
// -j N worker threads (default: one per processor, at most 4). Exit status: 0 something found, 1 nothing
// found, 2 wrong arguments.
#include "search/SearchEngine.h"

#include <QFile>

#include <cstdio>
#include <cstring>

using namespace kest;

namespace {

class StdoutSink : public SearchSink {
public:
    void appendReport(const QString& lines) override
    {
        const QByteArray bytes = lines.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    }
};

int usage()
{
    std::fprintf(stderr, "usage: kest-grep [-e] [-w] [-c] [-s] [-j N] TEXT FOLDER MASK\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    SearchRequest request;
    request.folderSearch = true;
    request.threads = 0;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0'; ++arg) {
        const char* option = argv[arg];
        if (!std::strcmp(option, "-e"))
            request.options.regularExpression = true;
        else if (!std::strcmp(option, "-w"))
            request.options.wholeWords = true;
        else if (!std::strcmp(option, "-c"))
            request.options.caseSensitive = true;
        else if (!std::strcmp(option, "-s"))
            request.subfolders = true;
        else if (!std::strcmp(option, "-j") && arg + 1 < argc)
            request.threads = std::max(1, std::atoi(argv[++arg]));
        else if (!std::strcmp(option, "--"))
            break;
        else
            return usage();
    }
    if (arg < argc && !std::strcmp(argv[arg], "--"))
        ++arg;
    if (argc - arg != 3)
        return usage();
    request.options.text = QString::fromLocal8Bit(argv[arg]);
    request.folder = QFile::decodeName(argv[arg + 1]);
    request.mask = QString::fromLocal8Bit(argv[arg + 2]);

    StdoutSink sink;
    const std::atomic<bool> cancel{false};
    const SearchOutcome outcome = runSearch(request, sink, cancel);
    std::fflush(stdout);
    return outcome.counters.filesWithMatches > 0 ? 0 : 1;
}
