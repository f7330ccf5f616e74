// SearchEngine: one search in files — the open documents' texts and a folder's files — written
// as a report in pieces to a sink. Runs on any thread; the folder's files are read and matched
// by a few worker threads and reported in listing order.
#pragma once

#include "search/SearchPattern.h"
#include "search/SearchReport.h"

#include <QList>
#include <QString>

#include <atomic>

namespace kest {

struct OpenDocumentText {
    QString name; // as the report names it
    QString text;
};

struct SearchRequest {
    FileSearchOptions options;
    bool openDocuments = false;
    QList<OpenDocumentText> documents; // least recently activated first
    bool folderSearch = false;
    QString folder;
    QString mask;
    bool subfolders = false;
    int threads = 1; // 0: one per processor, at most 4
};

class SearchSink {
public:
    virtual ~SearchSink() = default;
    // Whole report lines, each ending with a line break.
    virtual void appendReport(const QString& lines) = 0;
    // After each file of the folder phase.
    virtual void progress(qsizetype filesDone, qsizetype filesListed) { Q_UNUSED(filesDone) Q_UNUSED(filesListed) }
};

struct SearchOutcome {
    searchreport::Counters counters;
    bool cancelled = false;
    // An invalid pattern in the open-document phase ends the search there with this message.
    QString error;
};

// What one file adds to the report.
struct FileSearchResult {
    QString report;
    qsizetype matches = 0;
    bool binary = false;
};

// Matching of one search: the compiled patterns and the way the folder's files are scanned.
class SearchMatcher {
public:
    explicit SearchMatcher(const FileSearchOptions& options);
    bool isValid() const { return m_line.isValid(); }
    QString errorMessage() const { return patternErrorMessage(m_line); }

    // The number of matches in the line, one after another. validText: the line is known to be
    // well-formed UTF-16 (decoded from UTF-8), so the engine need not check it.
    qsizetype countMatches(QStringView line, bool validText = false) const;
    // A file's report lines (FULLPATH:(N): trimmed line); a file that cannot be read gives its
    // message line, one with a NUL in its first block is skipped as binary.
    FileSearchResult searchFile(const QString& path) const;
    // The same for a text already read.
    FileSearchResult searchText(const QString& path, const QByteArray& bytes) const;

private:
    void searchWholeBuffer(FileSearchResult& result, const QString& path, QStringView text) const;
    void searchLiteralBytes(FileSearchResult& result, const QString& path, const QByteArray& bytes) const;
    void searchLineByLine(FileSearchResult& result, const QString& path, QStringView text) const;

    QRegularExpression m_line;   // matched against one line
    QRegularExpression m_buffer; // the same over a whole text, lines kept apart by ^ $ and "."
    bool m_wholeBuffer = false;
    // A plain text searched in the bytes themselves: its UTF-8 (lower-cased ASCII when case
    // does not matter); empty when the text needs the pattern engine to find its lines.
    QByteArray m_literal;
    bool m_literalFoldsCase = false;
    // Whether an ASCII line holding the literal matches it exactly where its bytes are found.
    bool m_literalCountsInBytes = false;
};

SearchOutcome runSearch(const SearchRequest& request, SearchSink& sink, const std::atomic<bool>& cancel);

} // namespace kest
