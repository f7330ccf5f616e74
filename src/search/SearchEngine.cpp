// SearchEngine: the open documents line by line, the folder's files as whole buffers.
#include "search/SearchEngine.h"
#include "base/AtomicFile.h"

#include "search/SearchFiles.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kest {

namespace {

constexpr qsizetype BinaryProbeSize = 64 * 1024;

// Patterns whose meaning at a line's edge depends on what lies beyond it: a whole text scanned
// at once could see the neighbouring line through them, so their files go line by line.
bool looksBeyondLine(const FileSearchOptions& options)
{
    if (!options.regularExpression)
        return false;
    static const QRegularExpression edgeSensitive(QStringLiteral(R"(\(\?<?[=!]|\\[AzZGR]|\(\*)"));
    return edgeSensitive.match(options.text).hasMatch();
}

// ASCII capitals to small letters, every other byte as it is.
void foldAsciiCase(const char* in, char* out, qsizetype size)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: 'A'..'Z' moved to the bottom of the signed range are the bytes
    // below -128 + 26.
    const __m128i toBottom = _mm_set1_epi8(static_cast<char>(0x80 - 'A'));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(v, toBottom), limit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(v, _mm_and_si128(upper, caseBit)));
    }
#endif
    for (; i < size; ++i)
        out[i] = static_cast<unsigned char>(in[i] - 'A') < 26 ? static_cast<char>(in[i] | 0x20) : in[i];
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isAscii(const char* text, size_t size)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16)
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i))))
            return false;
#endif
    for (; i < size; ++i)
        if (uchar(text[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

SearchMatcher::SearchMatcher(const FileSearchOptions& options)
    : m_line(compileSearchPattern(options))
{
    if (!m_line.isValid())
        return;
    // A plain text is looked for in the bytes; the pattern decides on each line that holds it.
    if (!options.regularExpression) {
        const QString text = options.text.trimmed().isEmpty() ? QStringLiteral(" ") : options.text;
        const QByteArray bytes = text.toUtf8();
        const bool ascii = isAscii(bytes.constData(), size_t(bytes.size()));
        if (options.caseSensitive || ascii) {
            m_literalFoldsCase = !options.caseSensitive;
            m_literal = m_literalFoldsCase ? bytes.toLower() : bytes;
            // Whole words need the pattern; so does a line with other letters than ASCII, where a
            // letter such as the Kelvin sign folds to an ASCII one.
            m_literalCountsInBytes = !options.wholeWords;
        }
    }
    m_wholeBuffer = !looksBeyondLine(options);
    if (m_wholeBuffer) {
        m_buffer.setPattern(QStringLiteral("(*ANYCRLF)") + m_line.pattern());
        m_buffer.setPatternOptions(m_line.patternOptions() | QRegularExpression::MultilineOption);
        m_buffer.optimize();
        m_wholeBuffer = m_buffer.isValid();
    }
}

qsizetype SearchMatcher::countMatches(QStringView line, bool validText) const
{
    qsizetype n = 0;
    // Text decoded from UTF-8 here is valid UTF-16: the engine's check of the whole subject
    // before each match would cost more than the match itself.
    QRegularExpressionMatchIterator it = m_line.globalMatch(
        line, 0, QRegularExpression::NormalMatch,
        validText ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

FileSearchResult SearchMatcher::searchFile(const QString& path) const
{
    // A named pipe or a device in the folder would block the search for good: those are
    // reported like files that cannot be opened.
    QFile file;
    QString reason;
    switch (openRegularFile(file, path, nullptr, &reason)) {
    case FileAccess::Readable:
        break;
    case FileAccess::Missing:
        reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        [[fallthrough]];
    case FileAccess::Refused: {
        FileSearchResult failed;
        failed.report = searchreport::cannotOpenLine(path, reason);
        return failed;
    }
    }
    // One read of the whole file into a buffer of the file's size (a file that grows meanwhile
    // gets the rest read after it).
    QByteArray bytes(file.size(), Qt::Uninitialized);
    const qint64 got = bytes.isEmpty() ? 0 : file.read(bytes.data(), bytes.size());
    if (got >= 0) {
        bytes.truncate(got);
        if (got == file.size() || bytes.isEmpty())
            bytes += file.readAll();
    }
    if (got < 0 || file.error() != QFileDevice::NoError) {
        FileSearchResult failed;
        failed.report = searchreport::cannotOpenLine(path, file.errorString());
        return failed;
    }
    return searchText(path, bytes);
}

FileSearchResult SearchMatcher::searchText(const QString& path, const QByteArray& bytes) const
{
    FileSearchResult result;
    if (std::memchr(bytes.constData(), 0, std::min(bytes.size(), BinaryProbeSize))) {
        result.binary = true;
        return result;
    }
    if (!m_literal.isEmpty() && !std::memchr(bytes.constData(), '\r', size_t(bytes.size()))) {
        searchLiteralBytes(result, path, bytes);
        return result;
    }
    // fromUtf8 turns malformed bytes into U+FFFD: the text is valid UTF-16.
    const QString text = QString::fromUtf8(bytes);
    if (m_wholeBuffer)
        searchWholeBuffer(result, path, text);
    else
        searchLineByLine(result, path, text);
    return result;
}

void SearchMatcher::searchLineByLine(FileSearchResult& result, const QString& path, QStringView text) const
{
    qsizetype lineNumber = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        ++lineNumber;
        const QStringView line = text.sliced(pos, end - pos);
        const qsizetype n = countMatches(line, true);
        for (qsizetype i = 0; i < n; ++i)
            searchreport::appendMatchLine(result.report, path, lineNumber, trimmedLine(line));
        result.matches += n;
        // Past CR LF, LF or CR.
        pos = end;
        if (pos < text.size() && text[pos] == QLatin1Char('\r'))
            ++pos;
        if (pos < text.size() && text[pos] == QLatin1Char('\n'))
            ++pos;
    }
}

void SearchMatcher::searchLiteralBytes(FileSearchResult& result, const QString& path, const QByteArray& bytes) const
{
    // Lines that hold the text's bytes are a superset of the matching lines (whole words, or a
    // letter that folds to another byte length, can still fail): each is decoded and matched.
    thread_local QByteArray folded;
    if (m_literalFoldsCase) {
        if (folded.size() < bytes.size())
            folded.resize(bytes.size());
        foldAsciiCase(bytes.constData(), folded.data(), bytes.size());
    }
    const char* const data = bytes.constData();
    const char* const hay = m_literalFoldsCase ? folded.constData() : data;
    const char* const end = data + bytes.size();
    qsizetype lineNumber = 1;
    const char* lineStart = data;
    const char* from = hay;
    while (from < hay + bytes.size()) {
        const auto* hit = static_cast<const char*>(
            memmem(from, size_t(hay + bytes.size() - from), m_literal.constData(), size_t(m_literal.size())));
        if (!hit)
            return;
        const char* at = data + (hit - hay);
        if (const auto* lastBreak = static_cast<const char*>(memrchr(lineStart, '\n', size_t(at - lineStart)))) {
            for (const char* p = lineStart; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(lastBreak + 1 - p))));
                 ++p)
                ++lineNumber;
            lineStart = lastBreak + 1;
        }
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            lineEnd = end;
        const auto lineSize = size_t(lineEnd - lineStart);
        qsizetype n = 0;
        QString line;
        if (m_literalCountsInBytes && isAscii(lineStart, lineSize)) {
            // Non-overlapping occurrences, as the pattern counts them.
            const char* const lineHay = hay + (lineStart - data);
            const auto literalSize = size_t(m_literal.size());
            for (const char* p = lineHay; p + literalSize <= lineHay + lineSize; p += literalSize, ++n) {
                p = static_cast<const char*>(memmem(p, size_t(lineHay + lineSize - p), m_literal.constData(), literalSize));
                if (!p)
                    break;
            }
            line = QString::fromLatin1(lineStart, qsizetype(lineSize));
        } else {
            line = QString::fromUtf8(lineStart, qsizetype(lineSize));
            n = countMatches(line, true);
        }
        for (qsizetype i = 0; i < n; ++i)
            searchreport::appendMatchLine(result.report, path, lineNumber, trimmedLine(line));
        result.matches += n;
        if (lineEnd == end)
            return;
        lineStart = lineEnd + 1;
        ++lineNumber;
        from = hay + (lineStart - data);
    }
}

void SearchMatcher::searchWholeBuffer(FileSearchResult& result, const QString& path, QStringView text) const
{
    // The whole text is scanned for the next match; only the line it begins in is matched again
    // by itself, so the report counts what a line-by-line search counts.
    const bool onlyLineFeeds = !text.contains(QLatin1Char('\r'));
    qsizetype lineNumber = 1;
    qsizetype lineStart = 0; // of line lineNumber
    while (lineStart < text.size()) {
        const QRegularExpressionMatch found = m_buffer.match(text, lineStart, QRegularExpression::NormalMatch,
                                                             QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!found.hasMatch())
            return;
        const qsizetype at = found.capturedStart();
        // Move to the line that holds the match.
        if (onlyLineFeeds) {
            for (qsizetype lf = text.indexOf(QLatin1Char('\n'), lineStart); lf >= 0 && lf < at;
                 lf = text.indexOf(QLatin1Char('\n'), lineStart)) {
                ++lineNumber;
                lineStart = lf + 1;
            }
        } else {
            for (qsizetype i = lineStart; i < at; ++i) {
                if (!isLineBreak(text[i]))
                    continue;
                if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++lineNumber;
                lineStart = i + 1;
            }
        }
        qsizetype lineEnd = at;
        if (onlyLineFeeds) {
            lineEnd = text.indexOf(QLatin1Char('\n'), at);
            if (lineEnd < 0)
                lineEnd = text.size();
        } else {
            while (lineEnd < text.size() && !isLineBreak(text[lineEnd]))
                ++lineEnd;
        }
        const QStringView line = text.sliced(lineStart, lineEnd - lineStart);
        const qsizetype n = countMatches(line, true);
        for (qsizetype i = 0; i < n; ++i)
            searchreport::appendMatchLine(result.report, path, lineNumber, trimmedLine(line));
        result.matches += n;
        // On to the next line.
        if (lineEnd >= text.size())
            return;
        lineStart = lineEnd + 1;
        if (text[lineEnd] == QLatin1Char('\r') && lineStart < text.size() && text[lineStart] == QLatin1Char('\n'))
            ++lineStart;
        ++lineNumber;
    }
}

namespace {

// The folder's files searched by workers; results handed over in listing order.
class OrderedFileSearch {
public:
    OrderedFileSearch(const FileSearchOptions& options, const QStringList& files, int threads, const std::atomic<bool>& cancel)
        : m_options(options), m_files(files), m_results(files.size()), m_cancel(cancel)
    {
        for (int i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~OrderedFileSearch()
    {
        m_stop = true;
        for (std::thread& worker : m_workers)
            worker.join();
    }

    // The result of file index, waiting for it; nothing when the search was cancelled first.
    std::optional<FileSearchResult> take(qsizetype index)
    {
        std::unique_lock lock(m_mutex);
        // A cancel sends no notice: look again now and then.
        while (!m_results[index].has_value() && !m_cancel.load())
            m_ready.wait_for(lock, std::chrono::milliseconds(50));
        std::optional<FileSearchResult> result = std::move(m_results[index]);
        m_results[index].reset();
        m_taken = index + 1;
        m_ready.notify_all();
        return result;
    }

private:
    void work()
    {
        // A pattern of its own: threads that share one compiled pattern take turns at its lock
        // on every match.
        const SearchMatcher matcher(m_options);
        for (;;) {
            const qsizetype index = m_next.fetch_add(1);
            if (index >= m_files.size() || m_stop || m_cancel.load())
                return;
            {
                // Workers keep only a few files ahead of the report: a huge report is never
                // held whole.
                std::unique_lock lock(m_mutex);
                while (index >= m_taken + LookAhead && !m_stop && !m_cancel.load())
                    m_ready.wait_for(lock, std::chrono::milliseconds(50));
            }
            FileSearchResult result = matcher.searchFile(m_files[index]);
            {
                std::lock_guard lock(m_mutex);
                m_results[index] = std::move(result);
            }
            m_ready.notify_all();
        }
    }

    const FileSearchOptions& m_options;
    const QStringList& m_files;
    std::vector<std::optional<FileSearchResult>> m_results;
    const std::atomic<bool>& m_cancel;
    static constexpr qsizetype LookAhead = 64;
    std::atomic<qsizetype> m_next{0};
    qsizetype m_taken = 0; // files handed over so far
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::thread> m_workers;
};

void add(searchreport::Counters& counters, SearchSink& sink, const FileSearchResult& result)
{
    counters.matches += result.matches;
    if (result.matches > 0)
        ++counters.filesWithMatches;
    if (result.binary)
        ++counters.binaryFilesSkipped;
    if (!result.report.isEmpty())
        sink.appendReport(result.report);
}

} // namespace

SearchOutcome runSearch(const SearchRequest& request, SearchSink& sink, const std::atomic<bool>& cancel)
{
    SearchOutcome outcome;
    searchreport::Counters& counters = outcome.counters;
    const SearchMatcher matcher(request.options);
    const QString& searchText = request.options.text;

    if (request.openDocuments) {
        sink.appendReport(searchreport::openDocumentsHeader(searchText));
        if (!matcher.isValid()) {
            outcome.error = matcher.errorMessage();
            return outcome;
        }
        for (const OpenDocumentText& document : request.documents) {
            if (cancel.load())
                break;
            FileSearchResult result;
            qsizetype lineNumber = 0;
            for (QStringView line : QStringView(document.text).tokenize(QLatin1Char('\n'))) {
                ++lineNumber;
                const QStringView text = trimmedLine(line);
                const qsizetype n = matcher.countMatches(text);
                for (qsizetype i = 0; i < n; ++i)
                    searchreport::appendMatchLine(result.report, document.name, lineNumber, text);
                result.matches += n;
            }
            add(counters, sink, result);
        }
        counters.filesSearched += request.documents.size();
        sink.appendReport(searchreport::openDocumentsEnd());
    }

    if (request.folderSearch && !cancel.load()) {
        sink.appendReport(searchreport::folderHeader(request.folder, request.subfolders, request.mask, searchText));
        if (!matcher.isValid()) {
            sink.appendReport(matcher.errorMessage() + QLatin1Char('\n'));
        } else {
            const QStringList files = listSearchFiles(request.folder, request.mask, request.subfolders, &cancel);
            counters.filesSearched += files.size();
            // Beyond a few workers the reads contend in the kernel more than they gain.
            const int threads = request.threads > 0 ? request.threads : std::clamp(QThread::idealThreadCount(), 1, 4);
            sink.progress(0, files.size());
            if (threads == 1) {
                for (qsizetype i = 0; i < files.size() && !cancel.load(); ++i) {
                    add(counters, sink, matcher.searchFile(files[i]));
                    sink.progress(i + 1, files.size());
                }
            } else {
                OrderedFileSearch search(request.options, files, std::min<qsizetype>(threads, std::max<qsizetype>(1, files.size())), cancel);
                for (qsizetype i = 0; i < files.size() && !cancel.load(); ++i) {
                    std::optional<FileSearchResult> result = search.take(i);
                    if (!result)
                        break;
                    add(counters, sink, *result);
                    sink.progress(i + 1, files.size());
                }
            }
        }
    }

    outcome.cancelled = cancel.load();
    if (outcome.cancelled)
        sink.appendReport(searchreport::cancelledLine());
    sink.appendReport(searchreport::summary(counters));
    return outcome;
}

} // namespace kest
