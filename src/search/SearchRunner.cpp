// SearchRunner: the engine on a thread, the report through a mailbox.
#include "search/SearchRunner.h"

#include <QMetaObject>

namespace kest {

namespace {
constexpr qsizetype PendingLimit = 2 * 1024 * 1024; // UTF-16 units
}

class SearchRunner::Mailbox : public SearchSink {
public:
    explicit Mailbox(SearchRunner& runner) : m_runner(runner) {}
    void appendReport(const QString& lines) override
    {
        // The owner takes the report at its pace: a search far ahead of it waits, so the
        // mailbox stays small however long the report grows.
        std::unique_lock lock(m_runner.m_mutex);
        m_runner.m_taken.wait(lock, [this] { return m_runner.m_pending.size() < PendingLimit || m_runner.m_cancel.load(); });
        m_runner.m_pending += lines;
    }
    void progress(qsizetype filesDone, qsizetype filesListed) override
    {
        std::lock_guard lock(m_runner.m_mutex);
        m_runner.m_progress = {filesDone, filesListed};
    }

private:
    SearchRunner& m_runner;
};

SearchRunner::SearchRunner(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<kest::SearchOutcome>("kest::SearchOutcome");
}

SearchRunner::~SearchRunner()
{
    cancel();
    join();
}

void SearchRunner::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SearchRunner::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_taken.notify_all();
}

void SearchRunner::start(SearchRequest request)
{
    cancel();
    join();
    {
        std::lock_guard lock(m_mutex);
        m_pending.clear();
        m_progress = {};
    }
    m_cancel = false;
    m_running = true;
    const quint64 generation = ++m_generation;
    m_thread = std::thread([this, generation, request = std::move(request)] {
        Mailbox mailbox(*this);
        const SearchOutcome outcome = runSearch(request, mailbox, m_cancel);
        QMetaObject::invokeMethod(this, [this, generation, outcome] {
            // A search started since has taken this one's place.
            if (generation != m_generation)
                return;
            join();
            m_running = false;
            emit finished(outcome);
        }, Qt::QueuedConnection);
    });
}

QString SearchRunner::takeReport(Progress* progress)
{
    std::lock_guard lock(m_mutex);
    if (progress)
        *progress = m_progress;
    QString report;
    report.swap(m_pending);
    m_taken.notify_all();
    return report;
}

} // namespace kest
