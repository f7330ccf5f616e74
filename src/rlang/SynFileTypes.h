// The highlighter set's fixed names and filters, choice by file type and the dialog file-type filter.
#pragma once

#include <QString>
#include <QStringList>

namespace kest {

// One highlighter of the set as the rest of the system sees it. The set's order (component
// order) decides every first match; listName is unique and is how the highlighter is named
// everywhere; languageName names its colour file.
struct SynSetEntry {
    const char* listName;
    const char* languageName;
    const char* filter;     // the effective default filter: "description|masks"
};

inline constexpr int SynSetCount = 18;

// The eighteen entries in component order.
const SynSetEntry& synSetEntry(int index);
// Position of the entry with this list name (exact match), -1 when none.
int synSetIndexOf(const QString& listName);
// The list names in component order, and sorted as the user sees them (without regard to case).
QStringList synListNames();
QStringList synSortedListNames();

// Choice by file type: the first entry whose filter holds the lower-cased extension (dot
// included) followed by ')', '|' or ';'; otherwise, with firstLines the document's first three
// lines joined without separators, "HTMLComplex" for "<html"/"<HTML", "PHP" for "<?php", else
// "General". An empty extension goes straight to the sniffing.
QString chooseByFileType(const QString& extension, const QString& firstLines);

// Joins up to the first three lines of text without their line breaks.
QString firstThreeLines(const QString& text);

// The composite dialog filter and the highlighter filters it was built from.
struct FileTypeFilterSet {
    // "description|masks|description|masks|..." : R and S files, project files, text files,
    // all files, then one entry per highlighter filter.
    QString FileTypeFilter;
    // The highlighter filters appended after the four fixed types, in order (dialog types 5...).
    QStringList HighlighterFilters;

    // The same types in QFileDialog's form, one per type and in the same order, so the
    // 1-based index of the selected filter is index + 1 here: "R and S files (*.r *.q)".
    QStringList nameFilters() const;

    // The extension the save dialog's type implies (dot included), empty when the file name
    // typed already has one. filterIndex is 1-based as in FileTypeFilter.
    QString DefaultSaveExtension(int filterIndex, const QString& fileName) const;

    // A dropped or double-clicked file is recognised when its name has no extension or its
    // lower-cased extension occurs anywhere in the lower-cased FileTypeFilter.
    bool isRecognisedFileType(const QString& fileName) const;
};

// Builds the set from the fixed types and, for every list name in sorted order except
// "HTMLComplex", "PHPcomplex" and "R", that highlighter's filter (a filter of exactly "*.*"
// is skipped).
FileTypeFilterSet buildFileTypeFilter();

// One "description|masks" pair in QFileDialog's form: the description without its own
// parenthesised mask list, then the masks separated by blanks; "*.*" becomes "*" so files
// without an extension are listed too.
QString toNameFilter(const QString& description, const QString& masks);

// The extension part of a file name (from its last '.', dot included), empty when none.
QString fileExtension(const QString& fileName);

} // namespace kest
