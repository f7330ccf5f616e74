// SearchRunner: one search in files on a thread of its own. The report and the progress collect
// in a mailbox that the owner's thread empties at its own pace (a timer), so a search that
// writes a hundred thousand lines sends no hundred thousand events.
#pragma once

#include "search/SearchEngine.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kest {

class SearchRunner : public QObject {
    Q_OBJECT
public:
    explicit SearchRunner(QObject* parent = nullptr);
    ~SearchRunner() override; // cancels and waits

    // Starts a search; a running one is cancelled and waited for first.
    void start(SearchRequest request);
    void cancel();
    bool isRunning() const { return m_running; }

    struct Progress {
        qsizetype filesDone = 0;
        qsizetype filesListed = -1; // -1 until the folder is listed
    };
    // The report written since the last call, and the latest progress.
    QString takeReport(Progress* progress = nullptr);

signals:
    // In the owner's thread, after the whole report is in the mailbox.
    void finished(const kest::SearchOutcome& outcome);

private:
    class Mailbox;
    void join();

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    quint64 m_generation = 0;
    std::mutex m_mutex;
    std::condition_variable m_taken;
    QString m_pending;
    Progress m_progress;
};

} // namespace kest
