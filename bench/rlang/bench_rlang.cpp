// kest-bench-rlang: R tokenizer and RLexer throughput against a table walk and the stock R lexer.
#include "rlang/RLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kest;

namespace {

constexpr double MB = 1024.0 * 1024.0;

// The best of several runs, in seconds.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

QByteArray readList(const char* name)
{
    QFile file(QStringLiteral(KEST_SOURCE_DIR "/src/rlang/keywords/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().replace('\n', ' ').trimmed();
}

void setBytes(QsciScintilla& editor, const QByteArray& bytes)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

// Scintilla's own R lexer, with the three keyword lists, colouring the whole text.
double stockLexer(const QByteArray& text, int runs)
{
    QsciScintilla editor;
    editor.SendScintilla(QsciScintillaBase::SCI_SETLEXERLANGUAGE, 0UL, "r");
    if (editor.SendScintilla(QsciScintillaBase::SCI_GETLEXER) == 1 /* SCLEX_NULL */) {
        std::fprintf(stderr, "this QScintilla has no R lexer\n");
        return 0;
    }
    const QByteArray lists[] = {readList("reserved1.txt"), readList("reserved2.txt"), readList("reserved3.txt")};
    for (unsigned long set = 0; set < 3; ++set)
        editor.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, set, lists[set].constData());
    setBytes(editor, text);
    return bestOf(runs, [&] { editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L); });
}

// RLexer colouring the whole text in an editor.
double rLexer(const QByteArray& text, int runs)
{
    QsciScintilla editor;
    RLexer lexer(std::make_shared<RAttributeSet>());
    editor.setLexer(&lexer);
    setBytes(editor, text);
    // For our own lexer, colourising from 0 marks the whole document unstyled first.
    return bestOf(runs, [&] { editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L); });
}

void report(const char* what, double bytes, double seconds)
{
    std::printf("  %-44s %8.1f MB in %7.3f s  %8.1f MB/s\n", what, bytes / MB, seconds, bytes / MB / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KEST_SOURCE_DIR "/bench/corpus/r-corpus.R");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s; make it with: Rscript bench/rlang/make-corpus.R\n", qPrintable(path));
        return 1;
    }
    const QByteArray corpus = file.readAll();
    const double size = double(corpus.size());
    std::printf("corpus %s: %.1f MB (MB = 2^20 bytes; best of several runs)\n\n", qPrintable(path), size / MB);

    // A plain 256-entry table walk: one lookup and one store per byte, the floor for any styler.
    std::vector<std::uint8_t> kinds(std::size_t(corpus.size()));
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = std::uint8_t((c * 7) % RTokenKindCount);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(corpus.constData());
    const double walk = bestOf(5, [&] {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            kinds[i] = table[bytes[i]];
    });
    unsigned checksum = kinds[kinds.size() / 2];

    const double bulk = bestOf(5, [&] { TSynRSyn::kindsOfText(corpus.constData(), kinds.size(), kinds.data()); });
    checksum += kinds[kinds.size() / 3];

    std::size_t tokens = 0;
    const double protocol = bestOf(3, [&] {
        TSynRSyn scanner;
        tokens = 0;
        for (qsizetype start = 0; start < corpus.size();) {
            const std::size_t length = TSynRSyn::lineLength(corpus.constData() + start, std::size_t(corpus.size() - start));
            for (scanner.setLine(corpus.constData() + start, length); !scanner.atLineEnd(); scanner.next())
                ++tokens;
            start += qsizetype(length);
        }
    });

    const double stock = stockLexer(corpus, 3);

    std::printf("Tokenizer over the corpus (%zu tokens):\n", tokens);
    report("256-entry table walk", size, walk);
    report("TSynRSyn::kindsOfText (bulk, as RLexer)", size, bulk);
    report("TSynRSyn token protocol (line by line)", size, protocol);
    if (stock > 0)
        report("stock R lexer (SCI_COLOURISE)", size, stock);
    std::printf("  tokenizer / table walk: %.2f (goal >= 0.25)\n", walk / bulk);
    if (stock > 0)
        std::printf("  tokenizer / stock lexer: %.1fx (goal >= 10x)\n", stock / bulk);

    // A 50 MB document of whole lines.
    QByteArray document;
    while (document.size() < 50 * 1024 * 1024)
        document += corpus;
    document.truncate(document.lastIndexOf('\n', 50 * 1024 * 1024) + 1);
    const double documentSize = double(document.size());
    const double lexer = rLexer(document, 3);
    const double stockDocument = stockLexer(document, 2);
    std::printf("\nColouring a whole %.1f MB document in a QsciScintilla editor:\n", documentSize / MB);
    report("RLexer", documentSize, lexer);
    if (stockDocument > 0) {
        report("stock R lexer", documentSize, stockDocument);
        std::printf("  RLexer / stock lexer: %.1fx (goal >= 4x)\n", stockDocument / lexer);
    }
    std::printf("\n(checksum %u)\n", checksum);
    return 0;
}
