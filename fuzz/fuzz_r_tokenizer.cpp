// Any bytes through the R tokenizer: the bulk colouring pass and the token protocol line by line.
#include "rlang/SynHighlighterR.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<std::uint8_t> kinds(size);
    kest::TSynRSyn::kindsOfText(text, size, kinds.data());

    kest::TSynRSyn scanner;
    std::uint8_t range = 0;
    int lineNumber = 0;
    for (std::size_t start = 0; start < size;) {
        const std::size_t length = kest::TSynRSyn::lineLength(text + start, size - start);
        if (length == 0 || length > size - start)
            std::abort();
        scanner.setRange(range);
        scanner.setLine(text + start, length, lineNumber++);
        std::size_t end = 0;
        while (!scanner.atLineEnd()) {
            // Tokens follow one another without gaps and stay inside the line.
            if (scanner.tokenPos() != end || scanner.tokenLength() == 0
                || scanner.tokenPos() + scanner.tokenLength() > length)
                std::abort();
            end = scanner.tokenPos() + scanner.tokenLength();
            range = scanner.range();
            scanner.next();
        }
        if (end != length)
            std::abort();
        start += length;
    }
    return 0;
}
