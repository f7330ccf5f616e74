// DbfTable: reading, checking and rewriting dBASE IV tables shared between programs.
#include "rlang/DbfTable.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kest {
namespace {

constexpr char VersionDbase4 = 0x03;
constexpr char FieldListEnd = 0x0D;
constexpr char EndOfFile = 0x1A;
constexpr int HeaderSize = 32;
constexpr int DescriptorSize = 32;
constexpr int MaxFieldWidth = 254;
// Ten characters and a closing NUL fill bytes 0 to 10 of a descriptor, right before the type in
// byte 11.
constexpr int MaxFieldName = 10;
constexpr char Live = ' ';
constexpr char Deleted = '*';
// Another program holds a lock only while it reads or rewrites the file.
constexpr int LockWaitMs = 2000;

// Builds the number from the highest byte down, so the bytes 2C 01 give 0x01, then 0x012C, which
// is 300. The cast to quint8 keeps a byte above 0x7F from being sign-extended. The caller makes
// sure that at + size lies inside bytes.
quint32 readLe(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Releases a locked descriptor (and so its lock) when the change is over.
struct LockedFile {
    int fd;
    // The descriptor is closed on every way out of the scope that owns it, early returns included.
    // A copy would close the same number twice, so build it in place. A value of -1 means that
    // nothing was locked.
    ~LockedFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The counterpart of readLe(): 300 in two bytes is stored as 2C 01. Bits beyond size bytes are
// dropped, and the bytes must exist already.
void writeLe(QByteArray& bytes, int at, int size, quint32 value)
{
    for (int i = 0; i < size; ++i) {
        bytes[at + i] = char(value & 0xFF);
        value >>= 8;
    }
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// NUL bytes count as padding like blanks, so fields filled either way compare equal. A field of
// padding alone gives an empty array, which is how an empty key is recognised.
QByteArray trimmedRight(const char* data, int length)
{
    while (length > 0 && (data[length - 1] == ' ' || data[length - 1] == '\0'))
        --length;
    return QByteArray(data, length);
}

// Only visible ASCII passes, so toLatin1() later yields exactly one byte per character and the
// name fits its place in the descriptor. Blanks, control characters and DEL are refused.
bool validFieldName(const QString& name)
{
    if (name.isEmpty() || name.size() > MaxFieldName)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() > ' ' && c.unicode() < 0x7F; });
}

// Writes all of bytes to fd, retrying short writes.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again. For other errors errno is left for the caller to report.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

// A rename or link is a change to the folder, so it is the folder that must be flushed for the new
// name to survive a crash. Failure is not reported, because the table is already in place by then.
void syncFolder(const QString& folder)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A locked temporary file beside path holding bytes, or -1 with errno set. The caller renames
// or links it into place; until then nobody else can know of it, so the lock always succeeds.
int writeLockedTemporary(const QString& path, const QByteArray& bytes, QByteArray* tempName)
{
    // The temporary file has to be in the table's own folder, because rename() and link() work
    // only within one file system.
    const QFileInfo info(path);
    *tempName = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    const int fd = ::mkostemp(tempName->data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The data is flushed before the caller gives the file its final name; otherwise a crash could
    // leave that name on a file whose contents had not reached the disk.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() and unlink() may overwrite errno, and the caller builds its message from it.
        const int saved = errno;
        ::close(fd);
        ::unlink(tempName->constData());
        errno = saved;
        return -1;
    }
    return fd;
}

} // namespace

DbfTable::~DbfTable()
{
    close();
}

// Returns false in every case, so a failing method can record its reason and leave in one
// statement.
bool DbfTable::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool DbfTable::create(const QString& path, const std::vector<DbfField>& fields, QString* error)
{
    // create() is static and has no m_error, so its reason goes to the caller's string, if one was
    // given.
    auto refuse = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (fields.empty())
        return refuse(QStringLiteral("A table needs at least one field."));
    // Starts at 1 for the deletion flag in front of each record. Fields of 10 and 20 bytes give a
    // record length of 31 and a header of 32 + 2 * 32 + 1 = 97 bytes.
    int recordLength = 1;
    QByteArray header(HeaderSize, '\0');
    for (const DbfField& field : fields) {
        if (!validFieldName(field.name))
            return refuse(QStringLiteral("\"%1\" is not a valid field name.").arg(field.name));
        if (field.width < 1 || field.width > MaxFieldWidth)
            return refuse(QStringLiteral("Field %1: the width must be between 1 and %2.").arg(field.name).arg(MaxFieldWidth));
        // Names are compared without regard to case because fieldIndex() looks them up that way;
        // of two names differing only in case, the second could not be reached.
        for (const DbfField& other : fields)
            if (&other != &field && other.name.compare(field.name, Qt::CaseInsensitive) == 0)
                return refuse(QStringLiteral("Field %1 is named twice.").arg(field.name));
        QByteArray descriptor(DescriptorSize, '\0');
        const QByteArray name = field.name.toLatin1();
        std::copy(name.begin(), name.end(), descriptor.begin());
        descriptor[11] = 'C';
        // The width takes a single byte. Values above 127 may turn negative as char, which is why
        // readFile() takes the byte back through quint8.
        descriptor[16] = char(field.width);
        header += descriptor;
        recordLength += field.width;
    }
    header += FieldListEnd;
    header[0] = VersionDbase4;
    const QDate today = QDate::currentDate();
    // The year is stored as an offset from 1900 in one byte, so 2025 becomes 125.
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    // The header length can be filled in only now, as it counts every descriptor and the end mark.
    // The record count at byte 4 stays zero.
    writeLe(header, 8, 2, quint32(header.size()));
    writeLe(header, 10, 2, quint32(recordLength));

    QByteArray tempName;
    const int fd = writeLockedTemporary(path, header + EndOfFile, &tempName);
    if (fd < 0)
        return refuse(QStringLiteral("The table cannot be written: %1.").arg(systemError(errno)));
    // link() refuses an existing target, so a table created meanwhile is never replaced.
    const bool linked = ::link(tempName.constData(), QFile::encodeName(path).constData()) == 0;
    // Kept before the clean-up calls, which may change errno. The temporary name is removed in
    // either case: after a successful link the file lives on under path.
    const int saved = errno;
    ::unlink(tempName.constData());
    ::close(fd);
    if (!linked)
        return refuse(saved == EEXIST ? QStringLiteral("The file exists already.")
                                      : QStringLiteral("The table cannot be written: %1.").arg(systemError(saved)));
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

// When fstat() fails the result is a default stamp with size -1, which matches no real file, so
// the caller reads the table again rather than trusting what it holds.
DbfTable::FileStamp DbfTable::stampOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? stampOf(info) : FileStamp();
}

DbfTable::FileStamp DbfTable::stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    // Seconds and nanoseconds are joined into one number, so two writes within the same second can
    // still be told apart.
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // The change time also moves when a program sets the modification time back, so such a rewrite
    // is noticed too.
    stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

// The caller owns the returned descriptor, and closing it releases the lock. Each round opens the
// path afresh, as the file behind it may have been replaced while waiting. LockWaitMs bounds both
// kinds of retry, and the deadline is looked at only after an attempt, so at least one is made.
int DbfTable::lockFile(int lockType)
{
    const QByteArray native = QFile::encodeName(m_path);
    QDeadlineTimer deadline(LockWaitMs);
    // The table is replaced by rename on every write, so a descriptor opened just before a
    // rename may lock the old, unlinked file: lock, then check the path still names it.
    for (;;) {
        // Opened for writing to change it, so a file without write permission is refused.
        const int fd = ::open(native.constData(), (lockType == LOCK_EX ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0) {
            fail(errno == ENOENT ? QStringLiteral("The file does not exist.")
                                 : QStringLiteral("The table cannot be opened: %1.").arg(systemError(errno)));
            return -1;
        }
        // LOCK_NB keeps the call from blocking without limit; the waiting is done by this loop,
        // which can give up at the deadline.
        if (::flock(fd, lockType | LOCK_NB) != 0) {
            const int saved = errno;
            ::close(fd);
            if (saved != EWOULDBLOCK) {
                fail(QStringLiteral("The table cannot be locked: %1.").arg(systemError(saved)));
                return -1;
            }
            if (deadline.hasExpired()) {
                fail(QStringLiteral("The table is in use by another program; try again in a moment."));
                return -1;
            }
            QThread::msleep(5);
            continue;
        }
        // Equal device and inode numbers mean that the locked file is still the one the path
        // names. If they differ, or the path is missing at this moment, the lock is on a file that
        // others no longer open, so it is dropped and the round repeated.
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && ::stat(native.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return fd;
        ::close(fd);
        if (deadline.hasExpired()) {
            fail(QStringLiteral("The table keeps being replaced by another program."));
            return -1;
        }
    }
}

// The table that was open before is dropped first, so it is gone even when the new one is refused.
// After a failure the object is Inactive and errorString() holds the reason.
bool DbfTable::open(const QString& path, const QString& keyField)
{
    close();
    m_error.clear();
    // Links are resolved because writeRecords() renames over m_path: with a link as the path, the
    // link itself would be replaced and its target left with the old data.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return fail(QStringLiteral("The file does not exist."));
    m_path = canonical;
    const int fd = lockFile(LOCK_SH);
    const bool read = fd >= 0 && readFile(fd, keyField);
    if (fd >= 0)
        ::close(fd);
    if (!read) {
        const QString reason = m_error;
        close();
        return fail(reason);
    }
    m_state = State::Browse;
    // m_current is a record number in file order, not a row, so the first row is taken through
    // m_order.
    m_current = m_order.empty() ? -1 : m_order.front();
    return true;
}

bool DbfTable::reloadIfChanged()
{
    // With a record pending nothing is read here and the call counts as a success; post() catches
    // up under its own lock.
    if (m_state != State::Browse)
        return true;
    struct stat named {};
    // Comparing stamps needs neither a lock nor a read, so calling this often on an unchanged
    // table is cheap. If stat() fails, lockFile() goes on to find and report the reason.
    if (::stat(QFile::encodeName(m_path).constData(), &named) == 0 && stampOf(named) == m_stamp)
        return true;
    const int fd = lockFile(LOCK_SH);
    if (fd < 0)
        return false;
    const bool read = catchUp(fd);
    ::close(fd);
    return read;
}

// The caller holds a lock on fd, so the file cannot be replaced by a cooperating program between
// the comparison and the read. Record numbers may shift when another program packs the file, so
// positions are carried over by key.
bool DbfTable::catchUp(int fd)
{
    if (stampOf(fd) == m_stamp)
        return true;
    const bool hadCurrent = m_current >= 0;
    // The key and the row have to be taken before readFile(), which replaces the records they are
    // derived from.
    const QByteArray currentKey = hadCurrent ? keyOf(m_records[size_t(m_current)]) : QByteArray();
    const int currentRowBefore = currentRow();
    if (!readFile(fd, m_fields[size_t(m_keyField)].name))
        return false;
    const auto recordOf = [this](const QByteArray& key) {
        const int row = lowerBound(key);
        return row < rowCount() && keyOf(m_records[size_t(m_order[size_t(row)])]) == key ? m_order[size_t(row)] : -1;
    };
    m_current = hadCurrent ? recordOf(currentKey) : -1;
    // When the current record is gone, whichever record now stands at its old row takes over,
    // limited to the last row: with row 4 current and three rows left, row 2 becomes current.
    // deleteCurrent() has to allow for this substitution.
    if (m_current < 0 && !m_order.empty())
        m_current = m_order[size_t(std::clamp(currentRowBefore, 0, rowCount() - 1))];
    // If the edited record is gone, m_editRecord becomes -1, and encodePending() and post() then
    // treat the pending values as a new record.
    if (m_state == State::Edit)
        m_editRecord = recordOf(m_editKey);
    return true;
}

// Catching up only after the exclusive lock is held means that the change builds on the latest
// table and that no other program using the lock can write in between. The caller must keep the
// descriptor open until its change is written.
int DbfTable::lockForChange()
{
    const int fd = lockFile(LOCK_EX);
    if (fd >= 0 && !catchUp(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool DbfTable::readFile(int fd, const QString& keyField)
{
    // The file is first parsed into local variables; the members are touched only after the
    // layout, the record count and the key field have been checked. The check for repeated keys
    // comes last, because it needs the sorted order, and undoes the exchange if it fails.
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(QStringLiteral("The table cannot be read: %1.").arg(systemError(errno)));
    if (info.st_size > qint64(1) << 31)
        return fail(QStringLiteral("The file is too large to be a parameter table."));
    bytes.resize(qsizetype(info.st_size));
    qsizetype got = 0;
    while (got < bytes.size()) {
        // pread() takes its position as an argument, so the result does not depend on the
        // descriptor's own offset.
        const ssize_t done = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), got);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return fail(QStringLiteral("The table cannot be read: %1.").arg(systemError(errno)));
        // The file ended before the size fstat() gave. What was read is kept, and the checks below
        // decide whether it holds a whole table.
        if (done == 0)
            break;
        got += done;
    }
    bytes.truncate(got);

    const QString damaged = QStringLiteral("The table is damaged: %1.");
    // One byte beyond the fixed header is the least room for the end mark. This check also makes
    // the fixed offsets read below valid.
    if (bytes.size() < HeaderSize + 1)
        return fail(QStringLiteral("The file is too short to be a dBASE table."));
    if (bytes[0] != VersionDbase4)
        return fail(QStringLiteral("The file is not a dBASE IV table without memo fields (version byte 0x%1).")
                        .arg(QString::number(quint8(bytes[0]), 16).toUpper().rightJustified(2, QChar('0'))));
    // Held in 64 bits, so a count above the int range stays positive in the comparison with room.
    const qint64 recordCount = readLe(bytes, 4, 4);
    const int headerLength = int(readLe(bytes, 8, 2));
    const int recordLength = int(readLe(bytes, 10, 2));

    std::vector<DbfField> fields;
    std::vector<int> offsets;
    int at = HeaderSize;
    int width = 1;
    while (at < bytes.size() && bytes[at] != FieldListEnd) {
        // The descriptor must end before the header does, leaving a byte for the end mark. With a
        // header length of 65, the descriptor at 32 ends at 64 and passes, while another at 64
        // would end at 96 and is refused.
        if (at + DescriptorSize > bytes.size() || at + DescriptorSize >= headerLength)
            return fail(damaged.arg(QStringLiteral("its field list has no end")));
        const char* d = bytes.constData() + at;
        // Reads at most 11 bytes, so a name without a closing NUL comes out 11 characters long and
        // is refused by validFieldName().
        const QString name = QString::fromLatin1(d, int(qstrnlen(d, MaxFieldName + 1)));
        if (!validFieldName(name))
            return fail(damaged.arg(QStringLiteral("field %1 has no valid name").arg(fields.size() + 1)));
        if (d[11] != 'C')
            return fail(QStringLiteral("Field %1 has the type \"%2\"; only character fields can be read.")
                            .arg(name, QString::fromLatin1(d + 11, 1)));
        const int fieldWidth = quint8(d[16]);
        if (fieldWidth < 1)
            return fail(damaged.arg(QStringLiteral("field %1 has no width").arg(name)));
        for (const DbfField& other : fields)
            if (other.name.compare(name, Qt::CaseInsensitive) == 0)
                return fail(damaged.arg(QStringLiteral("field %1 is named twice").arg(name)));
        fields.push_back({name, fieldWidth});
        // width is the running record length and so also the start of the next field: fields of 10
        // and 20 bytes start at 1 and 11, and the record ends at 31.
        offsets.push_back(width);
        width += fieldWidth;
        at += DescriptorSize;
    }
    if (at >= bytes.size())
        return fail(damaged.arg(QStringLiteral("its field list has no end")));
    if (fields.empty())
        return fail(damaged.arg(QStringLiteral("it has no fields")));
    // The header may be longer than its field list; the additional bytes are kept in m_header and
    // written back. A shorter one would place the first record inside the descriptors.
    if (headerLength < at + 1 || headerLength > bytes.size())
        return fail(damaged.arg(QStringLiteral("the header length %1 does not fit its fields").arg(headerLength)));
    // The offsets are computed from the widths, so a different stride would shift every record
    // after the first. Equality also rules out a zero divisor below, since width is at least 2
    // here.
    if (recordLength != width)
        return fail(damaged.arg(QStringLiteral("the record length %1 does not match its fields (%2)").arg(recordLength).arg(width)));
    // Whole records that fit behind the header. Three records of 31 bytes and the end mark make 94
    // bytes, and 94 / 31 is 3, so the end mark does not count. Data beyond the announced records
    // is not read.
    const qint64 room = (bytes.size() - headerLength) / recordLength;
    if (room < recordCount)
        return fail(QStringLiteral("The table is truncated: its header announces %1 records, the file holds %2.")
                        .arg(recordCount).arg(room));

    int keyIndex = -1;
    for (size_t i = 0; i < fields.size() && keyIndex < 0; ++i)
        if (fields[i].name.compare(keyField, Qt::CaseInsensitive) == 0)
            keyIndex = int(i);
    if (keyIndex < 0)
        return fail(QStringLiteral("The table has no field %1.").arg(keyField));
    std::vector<QByteArray> records;
    records.reserve(size_t(recordCount));
    for (qint64 i = 0; i < recordCount; ++i)
        records.push_back(bytes.mid(headerLength + i * recordLength, recordLength));

    // Taken over only once it is known to be sound, so a failed read changes nothing.
    std::swap(m_fields, fields);
    std::swap(m_offsets, offsets);
    std::swap(m_keyField, keyIndex);
    std::swap(m_records, records);
    // A copy, because rebuildOrder() refills m_order in place and the old order is needed again if
    // a repeated key is found.
    std::vector<int> order = m_order;
    rebuildOrder();
    for (size_t i = 0; i < m_order.size(); ++i) {
        const QByteArray key = keyOf(m_records[size_t(m_order[i])]);
        // In sorted order identical keys are neighbours, so one look back finds them. The same
        // text in the other encoding can sort far away and needs a search of its own. Two records
        // with empty keys are refused too, while a single one is accepted.
        if ((i > 0 && key == keyOf(m_records[size_t(m_order[i - 1])])) || rowOfKey(sameTextAs(key)) >= 0) {
            const QString reason = damaged.arg(QStringLiteral("the value \"%1\" appears twice in the unique field %2")
                                                   .arg(textOf(key), m_fields[size_t(m_keyField)].name));
            // Exchanging again puts back what was in memory before. The reason was composed first,
            // as it uses the new field names.
            std::swap(m_fields, fields);
            std::swap(m_offsets, offsets);
            std::swap(m_keyField, keyIndex);
            std::swap(m_records, records);
            m_order.swap(order);
            return fail(reason);
        }
    }
    m_recordLength = recordLength;
    m_header = bytes.left(headerLength);
    // Taken from the descriptor that was read, still under its lock, so the stamp belongs to
    // exactly these records.
    m_stamp = stampOf(fd);
    return true;
}

void DbfTable::close()
{
    m_path.clear();
    m_stamp = FileStamp();
    m_header.clear();
    m_fields.clear();
    m_offsets.clear();
    m_recordLength = 0;
    m_keyField = -1;
    m_records.clear();
    m_order.clear();
    m_current = -1;
    m_state = State::Inactive;
    m_pending.clear();
    m_touched.clear();
    m_modified = false;
    m_editRecord = -1;
    m_editKey.clear();
}

int DbfTable::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace {
bool isUtf8(const QByteArray& bytes, QString* text = nullptr)
{
    // Stateless treats the bytes as a complete text, so a sequence cut off at the end counts as an
    // error instead of being kept for a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (text)
        *text = std::move(decoded);
    return !utf8.hasError();
}
} // namespace

QString DbfTable::textOf(const QByteArray& bytes)
{
    QString text;
    return isUtf8(bytes, &text) ? text : QString::fromLatin1(bytes);
}

// Keys are stored as bytes, so "é" may be present as C3 A9 or as E9, and each form leads to the
// other. Pure ASCII has one form only and gives an empty result.
QByteArray DbfTable::sameTextAs(const QByteArray& bytes)
{
    QString text;
    if (!isUtf8(bytes, &text))
        return QString::fromLatin1(bytes).toUtf8();
    // A character above U+00FF has no Latin-1 byte, so the text can be stored only as UTF-8.
    for (QChar c : std::as_const(text))
        if (c.unicode() > 0xFF)
            return QByteArray();
    const QByteArray latin1 = text.toLatin1();
    // The Latin-1 bytes count only if textOf() would read them as Latin-1. The text "Ã©" would
    // become C3 A9, which is valid UTF-8 and shows as "é", so it has no second form.
    return latin1 != bytes && !isUtf8(latin1) ? latin1 : QByteArray();
}

QString DbfTable::decode(const QByteArray& record, int field) const
{
    return textOf(trimmedRight(record.constData() + m_offsets[size_t(field)], m_fields[size_t(field)].width));
}

int DbfTable::rowOfKey(const QByteArray& key) const
{
    // sameTextAs() returns an empty array for "no other form", so an empty key must find nothing,
    // even if a record with an empty key was read.
    if (key.isEmpty())
        return -1;
    const int row = lowerBound(key);
    return row < rowCount() && keyOf(m_records[size_t(m_order[size_t(row)])]) == key ? row : -1;
}

QByteArray DbfTable::keyOf(const QByteArray& record) const
{
    return trimmedRight(record.constData() + m_offsets[size_t(m_keyField)], m_fields[size_t(m_keyField)].width);
}

QString DbfTable::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= int(m_fields.size()))
        return QString();
    return decode(m_records[size_t(m_order[size_t(row)])], field);
}

// Must run after each change to m_records, because m_order holds indexes into it and the searches
// rely on its sorting. Keys are extracted once up front rather than in every comparison.
void DbfTable::rebuildOrder()
{
    std::vector<std::pair<QByteArray, int>> keyed;
    keyed.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i][0] != Deleted)
            keyed.emplace_back(keyOf(m_records[i]), int(i));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_order.clear();
    m_order.reserve(keyed.size());
    for (const auto& entry : keyed)
        m_order.push_back(entry.second);
}

// The first row whose key is not less than key, or rowCount() when all are smaller, so callers
// must check the range before using the result.
int DbfTable::lowerBound(const QByteArray& key) const
{
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), key, [this](int record, const QByteArray& k) {
        return keyOf(m_records[size_t(record)]) < k;
    });
    return int(it - m_order.begin());
}

// Finds the row by searching for the record's key, which works because live keys are unique. A
// deleted record gives -1: the search may land on a live record with the same key, but its number
// differs.
int DbfTable::rowOfRecord(int record) const
{
    if (record < 0 || record >= int(m_records.size()))
        return -1;
    const int row = lowerBound(keyOf(m_records[size_t(record)]));
    return row < rowCount() && m_order[size_t(row)] == record ? row : -1;
}

int DbfTable::currentRow() const
{
    return rowOfRecord(m_current);
}

// The navigation calls rely on this range check: prior() on row 0 asks for -1 and next() on the
// last row asks for rowCount(), and both return false without moving.
bool DbfTable::setCurrentRow(int row)
{
    if (m_state != State::Browse || row < 0 || row >= rowCount())
        return false;
    m_current = m_order[size_t(row)];
    return true;
}

// Tries the UTF-8 bytes first, then the Latin-1 form, so a key written by a program using the
// older encoding is found by the same text.
int DbfTable::findKey(const QString& key) const
{
    if (!isOpen())
        return -1;
    const QByteArray wanted = key.toUtf8();
    const int row = rowOfKey(wanted);
    return row >= 0 ? row : rowOfKey(sameTextAs(wanted));
}

int DbfTable::findPrefix(const QString& prefix) const
{
    if (!isOpen())
        return -1;
    const auto firstWith = [this](const QByteArray& wanted) {
        const int row = lowerBound(wanted);
        return row < rowCount() && keyOf(m_records[size_t(m_order[size_t(row)])]).startsWith(wanted) ? row : -1;
    };
    const QByteArray wanted = prefix.toUtf8();
    const int utf8Row = firstWith(wanted);
    const QByteArray latin1 = sameTextAs(wanted);
    const int latin1Row = latin1.isEmpty() ? -1 : firstWith(latin1);
    // Keys beginning with the UTF-8 bytes and keys beginning with the Latin-1 bytes lie in
    // separate stretches of the order, so the smaller row is the first match. An empty prefix
    // matches row 0 of a table with records.
    return utf8Row < 0 ? latin1Row : latin1Row < 0 ? utf8Row : qMin(utf8Row, latin1Row);
}

// Missing values become blank and surplus ones are ignored. Nothing reaches the file before
// post(), and m_current is left alone, so cancel() returns to the record that was current.
bool DbfTable::append(const QStringList& values)
{
    if (m_state != State::Browse)
        return fail(m_state == State::Inactive ? QStringLiteral("The table is not open.")
                                               : QStringLiteral("A record is being inserted or edited already."));
    m_pending = QStringList();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_pending << (int(i) < values.size() ? values[int(i)] : QString());
    m_touched.assign(m_fields.size(), true);
    m_modified = false;
    m_editRecord = -1;
    m_state = State::Insert;
    return true;
}

bool DbfTable::edit()
{
    // An edit or insert already in progress simply continues, with its pending values untouched.
    if (m_state == State::Insert || m_state == State::Edit)
        return true;
    if (m_state != State::Browse)
        return fail(QStringLiteral("The table is not open."));
    if (m_current < 0)
        return fail(QStringLiteral("There is no record to edit."));
    m_pending = QStringList();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_pending << decode(m_records[size_t(m_current)], int(i));
    m_touched.assign(m_fields.size(), false);
    m_modified = false;
    m_editRecord = m_current;
    // Record numbers can change when the file is read again, so the key is what finds the edited
    // record in catchUp().
    m_editKey = keyOf(m_records[size_t(m_current)]);
    m_state = State::Edit;
    return true;
}

QString DbfTable::fieldValue(int field) const
{
    if (field < 0 || field >= int(m_fields.size()))
        return QString();
    if (m_state == State::Insert || m_state == State::Edit)
        return m_pending[field];
    return m_current >= 0 ? decode(m_records[size_t(m_current)], field) : QString();
}

// Outside Insert and Edit, or with a field out of range, the call is ignored. The length is not
// checked until post(). Setting a field to the value it already had still marks it as touched, so
// it is encoded again.
void DbfTable::setFieldValue(int field, const QString& value)
{
    if ((m_state != State::Insert && m_state != State::Edit) || field < 0 || field >= int(m_fields.size()))
        return;
    m_pending[field] = value;
    m_touched[size_t(field)] = true;
    m_modified = true;
}

// An empty result means failure, with error filled in; a valid record has at least its deletion
// flag.
QByteArray DbfTable::encodePending(QString* error) const
{
    // An edited record that another program removed meanwhile is written anew, whole.
    const bool onRecord = m_state == State::Edit && m_editRecord >= 0;
    QByteArray record = onRecord ? m_records[size_t(m_editRecord)] : QByteArray(m_recordLength, ' ');
    record[0] = Live;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Fields that were not set keep their stored bytes, so Latin-1 text stays as it is and
        // changes made there by another program since edit() are preserved.
        if (onRecord && !m_touched[i])
            continue;
        const QByteArray bytes = m_pending[int(i)].toUtf8();
        // The width is counted in bytes, not characters: "é" takes two bytes in UTF-8 and does not
        // fit a field of width 1. Such a value is refused rather than cut.
        if (bytes.size() > m_fields[i].width) {
            *error = QStringLiteral("The value of field %1 is longer than its %2 characters.")
                         .arg(m_fields[i].name).arg(m_fields[i].width);
            return QByteArray();
        }
        // Blanks go in first, so no tail of a longer old value remains behind a shorter new one.
        std::fill(record.begin() + m_offsets[i], record.begin() + m_offsets[i] + m_fields[i].width, ' ');
        std::copy(bytes.begin(), bytes.end(), record.begin() + m_offsets[i]);
    }
    return record;
}

// The lock, the catch-up, the key check and the write form one unit: the key is checked against
// the table that is about to be replaced. Each failure leaves the state and the pending values in
// place, so the caller can correct them and post again.
bool DbfTable::post()
{
    if (m_state != State::Insert && m_state != State::Edit)
        return fail(QStringLiteral("No record is being inserted or edited."));
    const LockedFile locked{lockForChange()};
    if (locked.fd < 0)
        return false;
    QString problem;
    const QByteArray record = encodePending(&problem);
    if (record.isEmpty())
        return fail(problem);
    const QString keyName = m_fields[size_t(m_keyField)].name;
    const QByteArray key = keyOf(record);
    if (key.isEmpty())
        return fail(QStringLiteral("Field %1 must have a value.").arg(keyName));
    // A key that shows as the same text as another, in its other encoding, counts as the same.
    for (const QByteArray& form : {key, sameTextAs(key)}) {
        // A row found with this key is allowed only if it is the edited record itself. When
        // inserting, m_editRecord is -1 and equals no record number, so each match is a violation.
        const int row = rowOfKey(form);
        if (row >= 0 && m_order[size_t(row)] != m_editRecord)
            return fail(QStringLiteral("Key violation: the value \"%1\" is in field %2 already, which must be unique.")
                            .arg(textOf(key), keyName));
    }

    // The change is made on a copy, and m_records takes it over only after the file has been
    // written.
    std::vector<QByteArray> records = m_records;
    int written = m_editRecord;
    if (written < 0) {
        records.push_back(record);
        written = int(records.size()) - 1;
    } else {
        records[size_t(written)] = record;
    }
    if (!writeRecords(locked.fd, records))
        return false;
    m_records.swap(records);
    rebuildOrder();
    m_current = written;
    m_state = State::Browse;
    m_pending.clear();
    m_touched.clear();
    m_modified = false;
    m_editRecord = -1;
    m_editKey.clear();
    return true;
}

void DbfTable::cancel()
{
    if (m_state != State::Insert && m_state != State::Edit)
        return;
    m_state = State::Browse;
    m_pending.clear();
    m_touched.clear();
    m_modified = false;
    m_editRecord = -1;
    m_editKey.clear();
}

bool DbfTable::deleteCurrent()
{
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    // A pending edit is dropped first, so the record is deleted as stored. In the other states
    // this does nothing.
    cancel();
    if (m_state != State::Browse)
        return fail(QStringLiteral("The table is not open."));
    if (currentRow() < 0)
        return fail(QStringLiteral("There is no record to delete."));
    // Remembered before catching up, because catchUp() may make a neighbouring record current. The
    // comparison after the lock keeps that neighbour from being deleted instead.
    const QByteArray key = keyOf(m_records[size_t(m_current)]);
    const LockedFile locked{lockForChange()};
    if (locked.fd < 0)
        return false;
    const int row = currentRow();
    // Deleted by another program meanwhile: the table read again shows it gone.
    if (row < 0 || keyOf(m_records[size_t(m_current)]) != key)
        return true;
    std::vector<QByteArray> records = m_records;
    records[size_t(m_current)][0] = Deleted;
    if (!writeRecords(locked.fd, records))
        return false;
    m_records.swap(records);
    rebuildOrder();
    // Once the record has left the order, its old row number belongs to the record that followed.
    // Deleting row 2 of three leaves rows 0 and 1, so the limit selects row 1.
    m_current = m_order.empty() ? -1 : m_order[size_t(std::min(row, rowCount() - 1))];
    return true;
}

// Packing renumbers the records, and m_editRecord is not carried over, which is why a pending edit
// rules it out.
bool DbfTable::pack()
{
    if (m_state != State::Browse)
        return fail(m_state == State::Inactive ? QStringLiteral("The table is not open.")
                                               : QStringLiteral("A record is being inserted or edited."));
    const LockedFile locked{lockForChange()};
    if (locked.fd < 0)
        return false;
    std::vector<QByteArray> records;
    records.reserve(m_order.size());
    int current = -1;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i][0] == Deleted)
            continue;
        // The number of records kept so far is the new number of this one: in the sequence live,
        // deleted, live, the current record 2 becomes 1.
        if (int(i) == m_current)
            current = int(records.size());
        records.push_back(m_records[i]);
    }
    if (!writeRecords(locked.fd, records))
        return false;
    m_records.swap(records);
    rebuildOrder();
    m_current = current;
    return true;
}

// Starts from the header as read, so bytes not set here survive. recordCount includes the deleted
// records, as they still take up space in the file.
QByteArray DbfTable::headerFor(qsizetype recordCount) const
{
    QByteArray header = m_header;
    const QDate today = QDate::currentDate();
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    writeLe(header, 4, 4, quint32(recordCount));
    // No transaction is left open, and no production index is kept in step with the records.
    header[14] = '\0';
    header[28] = '\0';
    // This flag is the last byte of each 32-byte descriptor: for the second field it is at 32 + 32
    // + 31 = 95.
    for (size_t i = 0; i < m_fields.size(); ++i)
        header[int(HeaderSize + i * DescriptorSize + 31)] = '\0';
    return header;
}

// lockedFd stays open throughout, and its owner closes it afterwards. Programs waiting for the old
// file then get its lock, see in lockFile() that the path names another file, and open the new
// one.
bool DbfTable::writeRecords(int lockedFd, const std::vector<QByteArray>& records)
{
    QByteArray image = headerFor(qsizetype(records.size()));
    image.reserve(image.size() + qsizetype(records.size()) * m_recordLength + 1);
    for (const QByteArray& record : records)
        image += record;
    image += EndOfFile;

    QByteArray tempName;
    const int fd = writeLockedTemporary(m_path, image, &tempName);
    if (fd < 0)
        return fail(QStringLiteral("The table cannot be written: %1.").arg(systemError(errno)));
    struct stat old {};
    // mkostemp() creates a file that only its owner can open, so the old table's permissions are
    // copied; otherwise the other programs sharing it could be shut out. This comes before the
    // rename, so the table does not appear under its name with the narrower mode. Giving the file
    // to another owner usually takes privileges, and the write goes on without it.
    if (::fstat(lockedFd, &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    }
    // rename() replaces the table in one step: a program opening the path gets either the complete
    // old file or the complete new one. If it fails, the old table is untouched and only the
    // temporary file has to be removed.
    if (::rename(tempName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(tempName.constData());
        return fail(QStringLiteral("The table cannot be written: %1.").arg(systemError(saved)));
    }
    syncFolder(QFileInfo(m_path).absolutePath());
    // The new file was locked before it took the table's name, so nobody reads it before
    // this object knows it as the one it holds.
    m_stamp = stampOf(fd);
    ::close(fd);
    return true;
}

} // namespace kest
