// The lines of a project file (".kps") and the text of its paths, as bytes.
//
// One entry a line, written with CR LF and read with CR LF, LF or CR. A group line is a
// backslash and the group's name; a file line is two blanks and the file's full path. The bytes
// are the system's 8-bit text; paths keep their bytes exactly, whatever their encoding.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace kest::projectfile {

inline constexpr char groupMark = '\\';
inline constexpr QByteArrayView lineBreak = "\r\n";
inline constexpr QByteArrayView fileIndent = "  ";

// The lines of bytes without their breaks (CR LF, LF or CR); a final break ends the last line.
std::vector<QByteArrayView> splitLines(QByteArrayView bytes);

// line without the blanks and control characters (bytes up to 0x20) at both ends.
QByteArrayView trimmed(QByteArrayView line);

// What follows the last folder separator of a path ("\" of the files written on Windows, or
// "/"): the caption of a file node.
QByteArrayView fileNameOf(QByteArrayView path);

// The 8-bit text of a file in Qt's text, and back (the local 8-bit encoding, as file names).
QString textOf(QByteArrayView bytes);
QByteArray bytesOf(const QString& text);

// The line (without its break) that stands for a group of that name: a leading backslash of the
// name is dropped; an empty name is the generic group's line.
QByteArray groupLine(QByteArrayView name);
// The line that stands for a file whose stored path is path: as stored when it starts with a
// blank (a path read from a file keeps its indent), else indented by two blanks.
QByteArray fileLine(QByteArrayView path);

} // namespace kest::projectfile
