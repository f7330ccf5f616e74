// DocumentLoad: a file read into a new document of the editing component, which a view then
// shows in place of its own. The reading may run on any thread, so the start-up files are read
// while the main window is still being built (DocumentPreloads).
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kest {

class ComponentLoader;
class LongLineWatch;

class DocumentLoad {
public:
    // Opens the file and has the editing component make the document the text goes into: on
    // the GUI thread. A file that cannot be opened fails here (error() says why).
    explicit DocumentLoad(const QString& path);
    ~DocumentLoad(); // gives back a document nobody took
    DocumentLoad(const DocumentLoad&) = delete;
    DocumentLoad& operator=(const DocumentLoad&) = delete;

    // Reads as many bytes as the file held when it opened, on any thread, once. Stops early,
    // failing, when stop is set.
    void run(const std::atomic<bool>* stop = nullptr);

    bool succeeded() const { return m_state == State::Done; }
    bool failed() const { return m_state == State::Failed; } // neither read nor ready to be
    const QString& error() const { return m_error; }
    bool sawCr() const { return m_sawCr; }
    bool sawLf() const { return m_sawLf; }
    // A line longer than EditorView::NoWrapLineLength.
    bool sawLongLine() const { return m_longLine; }
    // The read document, holding one reference for whoever takes it (SCI_SETDOCPOINTER adds the
    // view's own; the taker then releases this one). Null unless the load succeeded.
    void* takeDocument();

private:
    enum class State { Failed, Ready, Done, Taken };
    void fail(const QString& reason);
    // Reads up to capacity bytes and notes the line breaks in them; what QFile::read returns.
    qint64 readChunk(char* buffer, qint64 capacity, LongLineWatch& lines);
    bool addChunk(const char* data, qint64 length); // false: failed

    State m_state = State::Failed;
    QString m_error;
    qint64 m_size = 0;
    std::unique_ptr<QFile> m_file;
    ComponentLoader* m_loader = nullptr; // until run() converts it to the document
    void* m_document = nullptr;
    bool m_sawCr = false;
    bool m_sawLf = false;
    bool m_longLine = false;
};

// The files a start names, read ahead one after another on a thread of their own while the GUI
// starts; a view loading one of them takes the read document instead of reading the file again.
// One set exists at a time; the loads nobody took are given back when it ends.
class DocumentPreloads {
public:
    explicit DocumentPreloads(const QStringList& paths); // GUI thread
    ~DocumentPreloads();
    DocumentPreloads(const DocumentPreloads&) = delete;
    DocumentPreloads& operator=(const DocumentPreloads&) = delete;

    // The load of path when one was started for it, once it has finished; null otherwise.
    static std::unique_ptr<DocumentLoad> take(const QString& path);

private:
    std::unique_ptr<DocumentLoad> takeLoad(const QString& path);

    static DocumentPreloads* s_current;
    std::vector<std::unique_ptr<DocumentLoad>> m_loads;
    std::vector<QString> m_keys; // the absolute, clean path of each load
    std::mutex m_mutex;
    std::condition_variable m_finishedOne;
    std::size_t m_finished = 0; // loads [0, m_finished) have run
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

} // namespace kest
