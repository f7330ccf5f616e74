// Colour files: one INI file per highlighter in the data folder, one section per element.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace kest {

class TSynHighlighter;

// The highlighter's colour file names: the first is the one it is saved to ("<language>.ini",
// "C++.ini" for "C/C++"); a multi-highlighter also reads "<list name>.ini" after it.
QStringList colorFileNames(const TSynHighlighter& highlighter);
// The file's place: kest::dataFolder() + name.
QString colorFilePath(const QString& fileName);

// Reads the highlighter's files. Per element, the section named like the element is read if it
// exists and only its keys present apply ("Background", "Foreground": stored colour values;
// "Style": the bold, italic, underline and strike-out bits). An element a multi-highlighter
// shares with another highlighter is taken from the multi-highlighter's files only while that
// highlighter has no colour file of its own, so its own file always wins.
void loadColorFile(TSynHighlighter& highlighter);
// Every highlighter of the set in the order given.
void loadColorFiles(std::span<TSynHighlighter* const> highlighters);

// Writes every element of the highlighter into its file (other sections are kept), creating
// the data folder when needed. A multi-highlighter also writes the files of the highlighters
// whose elements it shares, so a change made through it is found again in theirs.
bool saveColorFile(const TSynHighlighter& highlighter, QString* error = nullptr);

} // namespace kest
