// ChunkedOutput: an exporter's output gathered in chunks, so a large export neither makes a
// write per token nor holds the whole result twice.
#pragma once

#include <QByteArray>
#include <QIODevice>

namespace kest {

class ChunkedOutput {
public:
    explicit ChunkedOutput(QIODevice& out) : m_out(out) { m_chunk.reserve(Limit + 1024); }

    ChunkedOutput& operator<<(const QByteArray& bytes) { m_chunk += bytes; return spill(); }
    ChunkedOutput& operator<<(const char* text) { m_chunk += text; return spill(); }
    ChunkedOutput& operator<<(char c) { m_chunk += c; return spill(); }
    // Writes what is left; false when any write failed.
    bool finish() { flush(); return m_ok; }

private:
    static constexpr qsizetype Limit = 64 * 1024;
    ChunkedOutput& spill()
    {
        if (m_chunk.size() >= Limit)
            flush();
        return *this;
    }
    void flush()
    {
        if (m_ok && !m_chunk.isEmpty() && m_out.write(m_chunk) != m_chunk.size())
            m_ok = false;
        m_chunk.clear();
    }

    QIODevice& m_out;
    QByteArray m_chunk;
    bool m_ok = true;
};

} // namespace kest
