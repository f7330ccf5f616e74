// Lines, trimming and the text of project files.
#include "project/ProjectFileFormat.h"

#include "project/ProjectNames.h"

namespace kest::projectfile {

// Cuts the bytes of a project file into lines and builds the lines that are written back.
// splitLines(), trimmed() and fileNameOf() return views into the caller's bytes, which must
// outlive them, while groupLine() and fileLine() return copies.
std::vector<QByteArrayView> splitLines(QByteArrayView bytes)
{
    std::vector<QByteArrayView> lines;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const char* start = p;
    while (p != end) {
        const char c = *p;
        if (c != '\r' && c != '\n') {
            ++p;
            continue;
        }
        lines.emplace_back(start, p - start);
        ++p;
        // CR LF is one break, but two equal breaks enclose an empty line: "a\r\nb" gives two lines
        // and "a\n\nb" gives three.
        if (c == '\r' && p != end && *p == '\n')
            ++p;
        start = p;
    }
    if (start != end)
        lines.emplace_back(start, end - start);
    return lines;
}

QByteArrayView trimmed(QByteArrayView line)
{
    // Where char is signed, bytes from 0x80 up would be negative without the cast and would be
    // trimmed as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && isBlank(line[first]))
        ++first;
    while (last > first && isBlank(line[last - 1]))
        --last;
    return line.sliced(first, last - first);
}

QByteArrayView fileNameOf(QByteArrayView path)
{
    // C:\src\a.cpp gives a.cpp; a path that ends in a separator gives an empty view.
    for (qsizetype i = path.size(); i > 0; --i) {
        if (path[i - 1] == '\\' || path[i - 1] == '/')
            return path.sliced(i);
    }
    return path;
}

QString textOf(QByteArrayView bytes) { return QString::fromLocal8Bit(bytes); }

QByteArray bytesOf(const QString& text) { return text.toLocal8Bit(); }

QByteArray groupLine(QByteArrayView name)
{
    // Only one mark is dropped, so the names Main and \Main both give the line \Main.
    if (name.startsWith(groupMark))
        name = name.sliced(1);
    if (name.isEmpty())
        return groupMark + bytesOf(genericGroupName());
    return groupMark + name.toByteArray();
}

QByteArray fileLine(QByteArrayView path)
{
    if (path.startsWith(' '))
        return path.toByteArray();
    return fileIndent.toByteArray() + path.toByteArray();
}

} // namespace kest::projectfile
