// kest-lex FILE: prints the R tokens of FILE, one a line, as "LINE START LENGTH KIND".
// kest-lex --styled FILE: prints FILE's text with "{Kind}" (the kind's name) before each token.
//
// LINE counts from 1, START is the token's byte offset in its line (from 0), KIND is the token
// kind's number. Each line is scanned with its line break (LF, CR LF or CR) and ends with its
// EndOfLine token (which the styled form leaves out, being empty); a file that ends in a line
// break has no empty last line.
#include "rlang/SynHighlighterR.h"

#include <algorithm>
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
        reserve(96);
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

    void styledToken(std::string_view kind, std::string_view text)
    {
        if (text.empty())
            return;
        reserve(kind.size() + 2 + text.size());
        char* p = m_buffer.data() + m_used;
        *p++ = '{';
        p = std::copy(kind.begin(), kind.end(), p);
        *p++ = '}';
        p = std::copy(text.begin(), text.end(), p);
        m_used = static_cast<std::size_t>(p - m_buffer.data());
    }

    void flush()
    {
        if (m_used > 0)
            std::fwrite(m_buffer.data(), 1, m_used, stdout);
        m_used = 0;
    }

private:
    void reserve(std::size_t size)
    {
        if (m_buffer.size() - m_used < size)
            flush();
        if (m_buffer.size() < size) // a token longer than the buffer
            m_buffer.resize(size);
    }

    std::vector<char> m_buffer = std::vector<char>(1 << 16);
    std::size_t m_used = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const bool styled = argc == 3 && std::strcmp(argv[1], "--styled") == 0;
    if (argc != 2 && !styled) {
        std::fprintf(stderr, "usage: kest-lex [--styled] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kest-lex: cannot read %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "kest-lex: cannot read %s\n", path);
        return 1;
    }

    Output out;
    kest::TSynRSyn scanner;
    std::size_t lineStart = 0;
    for (int line = 1; lineStart < text.size(); ++line) {
        const std::size_t length = kest::TSynRSyn::lineLength(text.data() + lineStart, text.size() - lineStart);
        for (scanner.setLine(text.data() + lineStart, length, line);; scanner.next()) {
            if (styled)
                out.styledToken(kest::tokenKindName(scanner.tokenKind()), scanner.token());
            else
                out.token(line, scanner.tokenPos(), scanner.tokenLength(), static_cast<int>(scanner.tokenKind()));
            if (scanner.atLineEnd())
                break;
        }
        lineStart += length;
    }
    out.flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
