// kest-statements FILE: prints "FIRST LAST" for every top-level R statement of FILE, one a line,
// in file order, the line numbers counting from 1. When the file ends inside a statement, that
// statement is printed as well and a note goes to standard error.
#include "rlang/RStatements.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kest-statements FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kest-statements: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "kest-statements: cannot read %s\n", argv[1]);
        return 1;
    }
    for (const kest::RStatement& statement : kest::findRStatements(text)) {
        std::printf("%d %d\n", statement.firstLine + 1, statement.lastLine + 1);
        if (!statement.complete)
            std::fprintf(stderr, "kest-statements: the statement at line %d is incomplete\n", statement.firstLine + 1);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
