// kest-bench-rlang: R tokenizer and RLexer throughput against a table walk and the stock R lexer.
//
// Usage: kest-bench-rlang [CORPUS [ROUNDS]]
// The contenders of each comparison run in turn, round after round, and each keeps its best time,
// so a change of the machine's speed during the run reaches all of them alike.
#include "rlang/RLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace kest;

namespace {

constexpr double MB = 1024.0 * 1024.0;

// `best` starts far above any real time, so the first round always replaces it. It means nothing
// until runRounds() has run.
struct Contender {
    const char* name;
    std::function<void()> work;
    double best = 1e30;
};

// Updates each contender in place and never reorders the vector; main() relies on that when it
// picks contenders by index for the ratios.
void runRounds(std::vector<Contender>& contenders, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (Contender& contender : contenders) {
            const auto start = std::chrono::steady_clock::now();
            contender.work();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            contender.best = std::min(contender.best, seconds);
        }
    }
}

// Throughput comes from the best round, not an average: 50 MB with a best of 0.25 s prints 200
// MB/s.
void report(const Contender& contender, double bytes)
{
    std::printf("  %-42s %6.1f MB in %7.3f s  %7.1f MB/s\n", contender.name, bytes / MB, contender.best,
                bytes / MB / contender.best);
}

// Scintilla expects the words of a keyword list separated by white space, so the file's lines are
// joined with blanks. A file that can't be opened gives an empty list without a message.
QByteArray readList(const char* name)
{
    QFile file(QStringLiteral(KEST_SOURCE_DIR "/src/rlang/keywords/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().replace('\n', ' ').trimmed();
}

// Undo collection is turned off first, so neither the clearing nor a text of many megabytes is
// recorded for undo. SCI_APPENDTEXT is given the length, so a zero byte in the text does not cut
// it short.
void setBytes(QsciScintilla& editor, const QByteArray& bytes)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

// An editor holding text under Scintilla's own R lexer, with the three keyword lists; nullptr when
// this QScintilla has no R lexer.
std::unique_ptr<QsciScintilla> stockEditor(const QByteArray& text)
{
    auto editor = std::make_unique<QsciScintilla>();
    editor->SendScintilla(QsciScintillaBase::SCI_SETLEXERLANGUAGE, 0UL, "r");
    if (editor->SendScintilla(QsciScintillaBase::SCI_GETLEXER) == 1 /* SCLEX_NULL */)
        return nullptr;
    // The lists go to the lexer that is current, so they are set after the language has been
    // chosen, and before the text is put in.
    const QByteArray lists[] = {readList("reserved1.txt"), readList("reserved2.txt"), readList("reserved3.txt")};
    for (unsigned long set = 0; set < 3; ++set)
        editor->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, set, lists[set].constData());
    setBytes(*editor, text);
    return editor;
}

// Colours the whole document; our own lexer first marks it all unstyled (SCI_COLOURISE from 0).
void colourise(QsciScintilla& editor) { editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L); }

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KEST_SOURCE_DIR "/bench/corpus/r-corpus.R");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s; make it with: Rscript bench/rlang/make-corpus.R\n", qPrintable(path));
        return 1;
    }
    const QByteArray corpus = file.readAll();
    const double size = double(corpus.size());
    std::printf("corpus %s: %.1f MB; MB = 2^20 bytes; best of %d rounds\n\n", qPrintable(path), size / MB, rounds);

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(corpus.constData());
    std::vector<std::uint8_t> kinds(std::size_t(corpus.size()));
    // The entries only have to be valid token kinds. Their values don't describe R, since this
    // contender measures the cost of the lookup and the store.
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = std::uint8_t((c * 7) % RTokenKindCount);
    std::size_t tokens = 0;
    const std::unique_ptr<QsciScintilla> stock = stockEditor(corpus);

    // The order matters: the ratios below read the table walk as [0], the bulk tokenizer as [1]
    // and the stock lexer as [3]. A new contender put in between would shift them. The lambdas
    // capture by reference, so the corpus, `kinds` and `tokens` must outlive every run.
    std::vector<Contender> scan = {
        // One lookup and one store per byte: the floor for any styler that looks at every byte.
        {"256-entry table walk",
         [&] {
             for (std::size_t i = 0; i < kinds.size(); ++i)
                 kinds[i] = table[bytes[i]];
         }},
        {"TSynRSyn::kindsOfText (bulk, as RLexer)",
         [&] { TSynRSyn::kindsOfText(corpus.constData(), kinds.size(), kinds.data()); }},
        {"TSynRSyn token protocol, line by line",
         [&] {
             TSynRSyn scanner;
             // Reset on every run, so the number printed is the count of one pass and not the sum
             // of all rounds.
             tokens = 0;
             for (qsizetype start = 0; start < corpus.size();) {
                 const std::size_t length = TSynRSyn::lineLength(corpus.constData() + start, std::size_t(corpus.size() - start));
                 for (scanner.setLine(corpus.constData() + start, length); !scanner.atLineEnd(); scanner.next())
                     ++tokens;
                 // The loop ends only because each line has a length of at least one byte; the
                 // scanner gets a new line only after it has reached the end of the previous one.
                 start += qsizetype(length);
             }
         }},
    };
    // Added last, so it lands at index 3, which is read only when `stock` exists.
    if (stock)
        scan.push_back({"stock R lexer (SCI_COLOURISE)", [&] { colourise(*stock); }});
    else
        std::fprintf(stderr, "this QScintilla has no R lexer; the stock lexer is left out\n");
    runRounds(scan, rounds);

    std::printf("Tokenizing the corpus (%zu tokens):\n", tokens);
    for (const Contender& contender : scan)
        report(contender, size);
    // Both are times for the same bytes, so dividing the table walk's time by the tokenizer's
    // gives the tokenizer's relative speed: 1 s against 4 s is 0.25.
    std::printf("  tokenizer / table walk:  %.2f (goal >= 0.25)\n", scan[0].best / scan[1].best);
    if (stock)
        std::printf("  tokenizer / stock lexer: %.1fx (goal >= 10x)\n", scan[3].best / scan[1].best);

    // A document of 50 MB of whole lines, coloured whole in an editor by each lexer.
    QByteArray document;
    while (document.size() < 50 * 1024 * 1024)
        document += corpus;
    // Whole copies of the corpus usually overshoot 50 MB. The cut comes just after the last
    // newline at or before that offset, so no line is left broken at the end.
    document.truncate(document.lastIndexOf('\n', 50 * 1024 * 1024) + 1);
    const double documentSize = double(document.size());
    QsciScintilla ours;
    RLexer lexer(std::make_shared<RAttributeSet>());
    ours.setLexer(&lexer);
    setBytes(ours, document);
    const std::unique_ptr<QsciScintilla> stockDocument = stock ? stockEditor(document) : nullptr;

    std::vector<Contender> colour = {{"RLexer", [&] { colourise(ours); }}};
    if (stockDocument)
        colour.push_back({"stock R lexer", [&] { colourise(*stockDocument); }});
    // Colouring 50 MB takes longer, so it gets half the rounds but at least two; the default of 5
    // gives 2.
    runRounds(colour, std::max(2, rounds / 2));
    std::printf("\nColouring a whole %.1f MB document in a QsciScintilla editor:\n", documentSize / MB);
    for (const Contender& contender : colour)
        report(contender, documentSize);
    // Here the ratio is stock time over our time, so a higher number means RLexer is faster: 2 s
    // against 0.5 s prints 4.0x.
    if (stockDocument)
        std::printf("  RLexer / stock lexer:    %.1fx (goal >= 4x)\n", colour[1].best / colour[0].best);

    // Printing a byte of `kinds` gives the scanning loops a visible result, so their stores can't
    // be dropped as unused. The bulk tokenizer writes the array after the table walk in each
    // round, so the byte is the tokenizer's.
    std::printf("\n(checksum %u)\n", unsigned(kinds[kinds.size() / 2]));
    return 0;
}
