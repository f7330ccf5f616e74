// DbfTable: a dBASE IV table of character fields, shared between programs and kept in key order.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct stat;

namespace kest {

struct DbfField {
    QString name;   // 1 to 10 ASCII characters, stored upper case by convention
    int width = 0;  // 1 to 254 bytes
};

// The file format is dBASE IV without memo (version byte 0x03): a 32-byte header (last update,
// record count, header and record length), one 32-byte descriptor per field, 0x0D, then the
// fixed-width records, each behind its deletion flag (' ' live, '*' deleted), then 0x1A.
// Texts are stored as UTF-8 padded with blanks and read back without the trailing blanks;
// bytes that are not UTF-8 are read as Latin-1.
//
// The table is held in memory, so several programs can use one file at the same time. Reading
// takes a shared flock() on the file, a change an exclusive one, each only for as long as the
// read or the change lasts (a lock held by another program is waited for briefly, then the
// call fails). A change first reads the file again when another program has changed it since
// this object read it, then applies itself to that table: nothing another program wrote is
// lost, and a key is checked against every record in the file. reloadIfChanged() brings an
// idle table up to date. Every change rewrites the whole file through a temporary file in the
// same folder that is locked before it is renamed over the table, so the file on disk is
// always the old or the new table. A failed write leaves the table in memory as it was.
//
// The live records are kept in the order of one key field, compared byte by byte without the
// trailing blanks; key values are unique among live records and never empty (post() refuses
// otherwise). Two keys that show as the same text (one in UTF-8, one in Latin-1) count as the same
// key, and a key is found by the text it shows. Deleted records stay in the file, out of the
// order, until pack().
//
// Like a data-set cursor it has a current record and a state: Browse, or Insert/Edit with a
// pending record that post() writes and cancel() drops.
class DbfTable {
public:
    enum class State { Inactive, Browse, Insert, Edit };

    DbfTable() = default;
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Writes a new empty table at path; refuses a path that exists already.
    static bool create(const QString& path, const std::vector<DbfField>& fields, QString* error = nullptr);

    // Reads the table, ordered by keyField. A file locked for a change that does not end,
    // unreadable, damaged or truncated, without the key field, or with a key value twice, is
    // refused.
    bool open(const QString& path, const QString& keyField);
    // Drops any pending record and the table in memory.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // In Browse state, reads the file again when another program has changed it since; the
    // current record stays current when it is still there. False, with the table in memory
    // unchanged, when the changed file cannot be read.
    bool reloadIfChanged();
    // The file as opened, with symbolic links resolved.
    QString path() const { return m_path; }
    // Why the last call that returned false failed, as one sentence for the user.
    QString errorString() const { return m_error; }

    const std::vector<DbfField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;   // without regard to case; -1 when absent
    int keyField() const { return m_keyField; }

    // Live records in key order.
    int rowCount() const { return int(m_order.size()); }
    QString value(int row, int field) const;
    // Every record in the file, deleted ones included.
    int physicalRecordCount() const { return int(m_records.size()); }

    // The current row: -1 only when there are no live records.
    int currentRow() const;
    // Moves the current record; only in Browse state.
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool prior() { return setCurrentRow(currentRow() - 1); }
    bool next() { return setCurrentRow(currentRow() + 1); }
    bool last() { return setCurrentRow(rowCount() - 1); }

    int findKey(const QString& key) const;          // exact, case included; -1 when absent
    int findPrefix(const QString& prefix) const;    // first row whose key begins with prefix

    State state() const { return m_state; }
    // A field of the pending record was set since append() or edit().
    bool isModified() const { return m_modified; }
    // Starts a pending new record, blank or with the given values.
    bool append(const QStringList& values = {});
    // Starts editing the current record (false when there is none).
    bool edit();
    // The pending record's value while inserting or editing, else the current record's.
    QString fieldValue(int field) const;
    void setFieldValue(int field, const QString& value);
    // Writes the pending record. Refused, staying in Insert/Edit, when the key is empty or
    // already used by another record, or a value is longer than its field.
    bool post();
    void cancel();
    // Marks the current record deleted in the file at once; while inserting it drops the
    // pending record instead. The next row becomes current (the previous one at the end).
    bool deleteCurrent();
    // Rewrites the file without its deleted records; Browse state only. The current record
    // stays current.
    bool pack();

private:
    // What identifies the file as read: a rename gives a new inode, a rewrite a new time.
    struct FileStamp {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modified = 0, changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(int fd);
    static FileStamp stampOf(const struct stat& info);

    bool fail(const QString& message);
    // The file at m_path opened and flock()ed (LOCK_SH or LOCK_EX), or -1 with m_error set.
    int lockFile(int lockType);
    // Reads the table from fd; on failure nothing changes.
    bool readFile(int fd, const QString& keyField);
    // Reads fd again when it is not the file this object read, keeping the current and the
    // edited record by their keys.
    bool catchUp(int fd);
    // Takes the exclusive lock for a change and catches up; -1 with m_error set.
    int lockForChange();
    // Writes records over the table locked through lockedFd, which it then releases.
    bool writeRecords(int lockedFd, const std::vector<QByteArray>& records);
    QByteArray headerFor(qsizetype recordCount) const;
    QByteArray keyOf(const QByteArray& record) const;
    QByteArray encodePending(QString* error) const;
    QString decode(const QByteArray& record, int field) const;
    // A stored text as shown: UTF-8, or Latin-1 where the bytes are not UTF-8.
    static QString textOf(const QByteArray& bytes);
    // The other bytes that show as the same text (UTF-8 for Latin-1 and back); empty when none.
    static QByteArray sameTextAs(const QByteArray& bytes);
    int rowOfKey(const QByteArray& key) const;  // the live row with exactly these key bytes, or -1
    void rebuildOrder();
    int rowOfRecord(int record) const;
    int lowerBound(const QByteArray& key) const;

    QString m_path;
    FileStamp m_stamp;
    QString m_error;
    QByteArray m_header;                 // as read, so bytes this class does not use survive
    std::vector<DbfField> m_fields;
    std::vector<int> m_offsets;          // of each field inside a record
    int m_recordLength = 0;
    int m_keyField = -1;
    std::vector<QByteArray> m_records;   // whole records, deletion flag first
    std::vector<int> m_order;            // live record numbers in key order
    int m_current = -1;                  // record number
    State m_state = State::Inactive;
    QStringList m_pending;
    std::vector<bool> m_touched;         // pending fields set since append() or edit()
    bool m_modified = false;
    int m_editRecord = -1;               // while editing, -1 once another program removed it
    QByteArray m_editKey;                // the edited record's key when editing began
};

} // namespace kest
