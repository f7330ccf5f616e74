// DocumentLoad: the file's bytes go into a document of the editing component's own loader,
// which no view watches while it fills (a watched insert of a big text costs the view a share
// of the time per line), and which may fill on a thread other than the GUI's.
#include "editor/DocumentLoad.h"

#include "base/AtomicFile.h"
#include "editor/EditorView.h"

#include <Qsci/qsciscintillabase.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace kest {

// The editing component's loader interface (its ILoader), which its installed headers leave out:
// a document under construction that takes the text in pieces.
#ifdef _WIN32
#define KEST_COMPONENT_METHOD __stdcall
#else
#define KEST_COMPONENT_METHOD
#endif
class ComponentLoader {
public:
    virtual int KEST_COMPONENT_METHOD Release() = 0;
    virtual int KEST_COMPONENT_METHOD AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* KEST_COMPONENT_METHOD ConvertToDocument() = 0;

protected:
    ~ComponentLoader() = default;
};

// The loader's class lives in the component's library, which exports no type information for
// it: the undefined-behaviour sanitizer's check of a call's dynamic type cannot match it there.
#if defined(__GNUC__) || defined(__clang__)
#define KEST_FOREIGN_CALL __attribute__((no_sanitize("vptr")))
#else
#define KEST_FOREIGN_CALL
#endif
namespace {
KEST_FOREIGN_CALL int releaseLoader(ComponentLoader* loader)
{
    return loader->Release();
}
KEST_FOREIGN_CALL int addToLoader(ComponentLoader* loader, const char* data, std::ptrdiff_t length)
{
    return loader->AddData(data, length);
}
KEST_FOREIGN_CALL void* convertLoader(ComponentLoader* loader)
{
    return loader->ConvertToDocument();
}

constexpr qint64 LoadChunk = 256 << 10;
constexpr qint64 LoadHeadroom = 64 << 10;
// Files up to this size are read and inserted in turns; bigger ones by two threads at once.
constexpr qint64 ReadAheadSize = 4 * LoadChunk;
constexpr int AllocationFailed = 2; // the loader's SC_STATUS_BADALLOC

// Making a loader resets the display state of the view asked for it, so a view of its own, never
// shown, makes them all. Kept for the life of the process (a widget cannot outlive the
// application object a static would be destroyed after).
QsciScintillaBase& loaderSource()
{
    static QsciScintillaBase* source = new QsciScintillaBase;
    return *source;
}

QString cleanAbsolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

// Whether text read in chunks of at most LoadChunk bytes holds a line longer than
// EditorView::NoWrapLineLength. Only the ends of each chunk are searched: a line inside a chunk
// is shorter than that.
class LongLineWatch {
public:
    void take(QByteArrayView part)
    {
        static_assert(LoadChunk <= EditorView::NoWrapLineLength);
        const char* data = part.constData();
        const auto size = static_cast<std::size_t>(part.size());
        const char* first = nullptr;
        const char* last = nullptr;
        for (std::size_t i = 0; i < size && !first; ++i)
            if (data[i] == '\n' || data[i] == '\r')
                first = data + i;
        if (!first) {
            m_run += static_cast<qint64>(size);
        } else {
            m_run += first - data;
            for (std::size_t i = size; i > 0 && !last; --i)
                if (data[i - 1] == '\n' || data[i - 1] == '\r')
                    last = data + i - 1;
        }
        m_long = m_long || m_run > EditorView::NoWrapLineLength;
        if (last)
            m_run = data + size - last - 1;
    }
    bool sawLongLine() const { return m_long || m_run > EditorView::NoWrapLineLength; }

private:
    qint64 m_run = 0; // bytes since the last line break
    bool m_long = false;
};

DocumentLoad::DocumentLoad(const QString& path)
    : m_file(std::make_unique<QFile>())
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    QString reason;
    const FileAccess access = openRegularFile(*m_file, path, &m_size, &reason);
    if (access != FileAccess::Readable) {
        fail(access == FileAccess::Missing ? QStringLiteral("No such file.") : reason);
        return;
    }
    // Room for the text and for the first edits after it: a buffer exactly the file's size would
    // be reallocated by the first key, holding the text and its styles twice for a moment. A file
    // of one chunk goes in with one insert that sizes the buffer to it; its reallocation is cheap,
    // and room kept in every small document would cost more than the document itself.
    const qint64 room = m_size > LoadChunk ? m_size + LoadHeadroom + m_size / 64 : 0;
    m_loader = reinterpret_cast<ComponentLoader*>(loaderSource().SendScintilla(
        QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(room), 0L));
    if (!m_loader) {
        fail(QStringLiteral("Not enough memory to hold the file."));
        return;
    }
    m_state = State::Ready;
}

DocumentLoad::~DocumentLoad()
{
    if (m_loader)
        releaseLoader(m_loader);
    if (m_document)
        loaderSource().SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, m_document);
}

void DocumentLoad::fail(const QString& reason)
{
    m_state = State::Failed;
    m_error = reason;
    if (m_loader) {
        releaseLoader(m_loader);
        m_loader = nullptr;
    }
}

qint64 DocumentLoad::readChunk(char* buffer, qint64 capacity, LongLineWatch& lines)
{
    const qint64 got = m_file->read(buffer, capacity);
    if (got > 0) {
        const QByteArrayView part(buffer, got);
        m_sawCr = m_sawCr || part.contains('\r');
        m_sawLf = m_sawLf || part.contains('\n');
        lines.take(part);
    }
    return got;
}

bool DocumentLoad::addChunk(const char* data, qint64 length)
{
    const int status = addToLoader(m_loader, data, static_cast<std::ptrdiff_t>(length));
    if (status != 0)
        fail(status == AllocationFailed ? QStringLiteral("Not enough memory to hold the file.")
                                        : QStringLiteral("The text could not be stored."));
    return status == 0;
}

void DocumentLoad::run(const std::atomic<bool>* stop)
{
    if (m_state != State::Ready)
        return;
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    LongLineWatch lines;
    QString readError;
    // The text is the file as it was when it opened: what is appended meanwhile stays out, and a
    // file that shrank meanwhile gives what it still holds.
    if (m_size <= ReadAheadSize) {
        QByteArray chunk(static_cast<qsizetype>(std::max<qint64>(std::min(m_size, LoadChunk), 1)), Qt::Uninitialized);
        for (qint64 left = m_size; left > 0 && !stopped();) {
            const qint64 got = readChunk(chunk.data(), std::min<qint64>(chunk.size(), left), lines);
            if (got < 0)
                readError = m_file->errorString();
            if (got <= 0 || !addChunk(chunk.constData(), got))
                break;
            left -= got;
        }
    } else {
        // A thread of its own reads ahead, a few chunks at most, while this one inserts: the
        // disk and the editing component work at the same time.
        constexpr std::size_t Slots = 4;
        std::array<QByteArray, Slots> chunks;
        std::array<qint64, Slots> sizes{};
        for (QByteArray& chunk : chunks)
            chunk = QByteArray(LoadChunk, Qt::Uninitialized);
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t produced = 0, consumed = 0;
        bool ended = false, abandoned = false;
        std::thread reader([&] {
            for (qint64 left = m_size; left > 0;) {
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return produced - consumed < Slots || abandoned; });
                    if (abandoned)
                        break;
                }
                const std::size_t slot = produced % Slots;
                const qint64 got = readChunk(chunks[slot].data(), std::min(LoadChunk, left), lines);
                if (got < 0)
                    readError = m_file->errorString();
                if (got <= 0)
                    break;
                left -= got;
                std::lock_guard lock(mutex);
                sizes[slot] = got;
                ++produced;
                changed.notify_all();
            }
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        });
        for (;;) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return produced > consumed || ended; });
                if (produced == consumed)
                    break;
            }
            const std::size_t slot = consumed % Slots;
            if (stopped() || !addChunk(chunks[slot].constData(), sizes[slot])) {
                std::lock_guard lock(mutex);
                abandoned = true;
                changed.notify_all();
                break;
            }
            std::lock_guard lock(mutex);
            ++consumed;
            changed.notify_all();
        }
        reader.join();
    }
    if (m_state != State::Ready)
        return; // an insert failed
    if (!readError.isEmpty() || stopped()) {
        fail(readError.isEmpty() ? QStringLiteral("The load was stopped.") : readError);
        return;
    }
    m_file.reset();
    m_longLine = lines.sawLongLine();
    m_document = convertLoader(m_loader);
    m_loader = nullptr;
    m_state = State::Done;
}

void* DocumentLoad::takeDocument()
{
    if (m_state != State::Done)
        return nullptr;
    m_state = State::Taken;
    return std::exchange(m_document, nullptr);
}

DocumentPreloads* DocumentPreloads::s_current = nullptr;

DocumentPreloads::DocumentPreloads(const QStringList& paths)
{
    for (const QString& path : paths) {
        auto load = std::make_unique<DocumentLoad>(path);
        if (load->failed())
            continue; // the view's own load reports why
        m_keys.push_back(cleanAbsolute(path));
        m_loads.push_back(std::move(load));
    }
    if (!s_current)
        s_current = this;
    if (m_loads.empty())
        return;
    std::vector<DocumentLoad*> order;
    for (const auto& load : m_loads)
        order.push_back(load.get());
    m_reader = std::thread([this, order] {
        for (DocumentLoad* load : order) {
            load->run(&m_stop);
            std::lock_guard lock(m_mutex);
            ++m_finished;
            m_finishedOne.notify_all();
        }
    });
}

DocumentPreloads::~DocumentPreloads()
{
    m_stop = true;
    if (m_reader.joinable())
        m_reader.join();
    if (s_current == this)
        s_current = nullptr;
}

std::unique_ptr<DocumentLoad> DocumentPreloads::take(const QString& path)
{
    return s_current ? s_current->takeLoad(path) : nullptr;
}

std::unique_ptr<DocumentLoad> DocumentPreloads::takeLoad(const QString& path)
{
    const QString key = cleanAbsolute(path);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] != key || !m_loads[i])
            continue;
        std::unique_lock lock(m_mutex);
        m_finishedOne.wait(lock, [&] { return m_finished > i; });
        return std::move(m_loads[i]);
    }
    return nullptr;
}

} // namespace kest
