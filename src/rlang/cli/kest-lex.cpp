// kest-lex FILE: prints the R tokens of FILE, one a line, as "LINE START LENGTH KIND".
//
// LINE counts from 1, START is the token's byte offset in its line (from 0), KIND is the token
// kind's number. Each line is scanned with its line break (LF, CR LF or CR) and ends with its
// EndOfLine token; a file that ends in a line break has no empty last line.
#include "rlang/SynHighlighterR.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class Output {
public:
    ~Output() { flush(); }

    void token(int line, std::size_t start, std::size_t length, int kind)
    {
        if (m_buffer.size() - m_used < 96)
            flush();
        char* p = m_buffer.data() + m_used;
        char* end = m_buffer.data() + m_buffer.size();
        p = std::to_chars(p, end, line).ptr;
        *p++ = ' ';
        p = std::to_chars(p, end, start).ptr;
        *p++ = ' ';
        p = std::to_chars(p, end, length).ptr;
        *p++ = ' ';
        p = std::to_chars(p, end, kind).ptr;
        *p++ = '\n';
        m_used = static_cast<std::size_t>(p - m_buffer.data());
    }

    void flush()
    {
        if (m_used > 0)
            std::fwrite(m_buffer.data(), 1, m_used, stdout);
        m_used = 0;
    }

private:
    std::vector<char> m_buffer = std::vector<char>(1 << 16);
    std::size_t m_used = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kest-lex FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kest-lex: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "kest-lex: cannot read %s\n", argv[1]);
        return 1;
    }

    Output out;
    kest::TSynRSyn scanner;
    std::size_t lineStart = 0;
    for (int line = 1; lineStart < text.size(); ++line) {
        const std::size_t length = kest::TSynRSyn::lineLength(text.data() + lineStart, text.size() - lineStart);
        for (scanner.setLine(text.data() + lineStart, length, line);; scanner.next()) {
            out.token(line, scanner.tokenPos(), scanner.tokenLength(), static_cast<int>(scanner.tokenKind()));
            if (scanner.atLineEnd())
                break;
        }
        lineStart += length;
    }
    out.flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
