// DbfTable on a real file system: format, order, unique key, sharing, locks, damaged files.
#include "rlang/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using kest::DbfTable;

namespace {

// The layout used throughout: a header of 32 + 3 * 32 + 1 = 129 bytes and records of 1 + 100 + 254
// + 50 = 405 bytes, the first byte being the deletion flag.
const std::vector<kest::DbfField> TipFields = {{"FUN", 100}, {"RPCP", 254}, {"LOCATION", 50}};

// An unreadable file gives an empty array, like an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. The file is closed on return, so a table opened next sees all of the
// bytes.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads an unsigned little-endian number, starting from its last byte. The bytes 95 01 give 1,
// then 1 * 256 + 0x95 = 405. The cast to quint8 keeps bytes above 0x7F from being taken as
// negative.
quint32 le(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// A table image built by hand, so damaged and foreign files can be made exactly.
struct RawTable {
    // Names and widths. With the deletion flag these make records of 15 bytes, the length
    // rawRecord produces; a test that changes the widths has to build its records to match.
    QList<QPair<QByteArray, int>> fields{{"FUN", 8}, {"LOCATION", 6}};
    QList<QByteArray> records;   // deletion flag included
    char version = 0x03;
    char type = 'C';
    // Added to the length stated in the header and not to the records, so that the two disagree.
    int recordLengthDelta = 0;
    bool terminator = true;

    // Assembles header, field descriptors, records and end marker. The lengths are filled in last,
    // because they are known only after the descriptors have been added.
    QByteArray bytes() const
    {
        QByteArray out(32, '\0');
        out[0] = version;
        int recordLength = 1;
        for (const auto& f : fields) {
            QByteArray d(32, '\0');
            // Replaces as many bytes as the name has, so the descriptor stays 32 bytes long and
            // the name is followed by zeros.
            d.replace(0, f.first.size(), f.first);
            d[11] = type;
            d[16] = char(f.second);
            out += d;
            recordLength += f.second;
        }
        if (terminator)
            out += '\x0D';
        // Taken after the optional terminator: 32 + 2 * 32 + 1 = 97 with it, 96 without.
        const int headerLength = out.size();
        recordLength += recordLengthDelta;
        // The record count takes four bytes, lowest first, and includes records flagged as
        // deleted.
        for (int i = 0; i < 4; ++i)
            out[4 + i] = char((records.size() >> (8 * i)) & 0xFF);
        out[8] = char(headerLength & 0xFF);
        out[9] = char(headerLength >> 8);
        out[10] = char(recordLength & 0xFF);
        out[11] = char(recordLength >> 8);
        for (const QByteArray& r : records)
            out += r;
        return out + '\x1A';
    }
};

// Builds 1 + 8 + 6 = 15 bytes. leftJustified pads but does not cut, so values longer than 8 or 6
// bytes would shift what follows.
QByteArray rawRecord(const QByteArray& fun, const QByteArray& location, char flag = ' ')
{
    return flag + fun.leftJustified(8, ' ') + location.leftJustified(6, ' ');
}

// The keys in row order, which is key order and not the order in the file.
QStringList keys(const DbfTable& table)
{
    QStringList out;
    for (int row = 0; row < table.rowCount(); ++row)
        out << table.value(row, table.keyField());
    return out;
}

// When post() refuses, the record stays pending, and the caller has to cancel() before the table
// can take another one.
bool addRecord(DbfTable& table, const QStringList& values)
{
    return table.append(values) && table.post();
}

} // namespace

// Exercises DbfTable against actual files, from the exact bytes it writes to the damaged input it
// must refuse. Most tests write a table to the same path, either through makeTipTable or as raw
// bytes from RawTable, and compare rows, states and error texts with what is then on disk. Sharing
// is tested with several table objects on one file and with flock on a separate descriptor. A
// changed record goes through append() or edit(), setFieldValue() and post() or cancel(), and the
// tests also check what is refused in between.
class TestDbfTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // A small tip table with three records written out of key order.
    void makeTipTable()
    {
        // create() refuses an existing file, and the path is the same for all tests, so an earlier
        // table has to go first.
        QFile::remove(m_path);
        QString error;
        QVERIFY2(DbfTable::create(m_path, TipFields, &error), qPrintable(error));
        DbfTable table;
        QVERIFY2(table.open(m_path, "FUN"), qPrintable(table.errorString()));
        QVERIFY(addRecord(table, {"mean", "x, ...", "base"}));
        QVERIFY(addRecord(table, {"lm", "formula, data, subset", "stats"}));
        QVERIFY(addRecord(table, {"Me", "", "test"}));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("dbRPCP.DBF");
    }

    void createWritesTheDbase4Layout()
    {
        makeTipTable();
        const QByteArray bytes = readAll(m_path);
        const int headerLength = 32 + 3 * 32 + 1;
        const int recordLength = 1 + 100 + 254 + 50;
        QCOMPARE(int(bytes[0]), 0x03);
        // One byte holds the years since 1900, so 2024 is stored as 124; read as unsigned because
        // it passes 127 from 2028 on.
        QCOMPARE(int(quint8(bytes[1])), QDate::currentDate().year() - 1900);
        QCOMPARE(le(bytes, 4, 4), 3u);
        QCOMPARE(le(bytes, 8, 2), quint32(headerLength));
        QCOMPARE(le(bytes, 10, 2), quint32(recordLength));
        // The length is given explicitly, so the zero byte that ends the name is part of the
        // comparison.
        QCOMPARE(bytes.mid(32, 4), QByteArray("FUN\0", 4));
        QCOMPARE(bytes[32 + 11], 'C');
        // The second descriptor starts at 32 + 32 = 64 and has its width at offset 16. As a signed
        // char, 254 would read as -2.
        QCOMPARE(int(quint8(bytes[64 + 16])), 254);
        QCOMPARE(bytes[headerLength - 1], '\x0D');
        QCOMPARE(bytes.size(), headerLength + 3 * recordLength + 1);
        QCOMPARE(bytes.back(), '\x1A');
        // Records stay where they were appended, blank-padded behind their deletion flag.
        QCOMPARE(bytes.mid(headerLength, 6), QByteArray(" mean "));
        QCOMPARE(bytes.mid(headerLength + recordLength, 3), QByteArray(" lm"));
        // The folder is shared by the whole class and later tests leave further files in it, so
        // this check depends on running before them.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dbRPCP.DBF"});

        QString error;
        QVERIFY(!DbfTable::create(m_path, TipFields, &error));
        QVERIFY(error.contains("exists"));
    }

    void roundTripKeepsOrderAndDropsTrailingBlanks()
    {
        makeTipTable();
        DbfTable table;
        QVERIFY(table.open(m_path, "FUN"));
        // A capital sorts before small letters, so Me comes first although it was written last.
        QCOMPARE(keys(table), (QStringList{"Me", "lm", "mean"}));
        QCOMPARE(table.currentRow(), 0);
        QCOMPARE(table.value(2, 1), QString("x, ..."));
        // Field names are found whatever their case.
        QCOMPARE(table.value(1, table.fieldIndex("location")), QString("stats"));

        // Editing a record may keep its own key; changing the key moves it in the order.
        QVERIFY(table.setCurrentRow(2));
        // Posting an unchanged record must not count its own key as a duplicate.
        QVERIFY(table.edit());
        QVERIFY(table.post());
        QVERIFY(table.edit());
        // Renames mean, the last row, to aov. It moves up to row 1 and stays the current record.
        table.setFieldValue(0, "aov");
        QVERIFY(table.post());
        QCOMPARE(keys(table), (QStringList{"Me", "aov", "lm"}));
        QCOMPARE(table.currentRow(), 1);

        QVERIFY(table.setCurrentRow(0));
        QVERIFY(table.deleteCurrent());
        // Me was row 0; the next record moves up and becomes current.
        QCOMPARE(table.value(table.currentRow(), 0), QString("aov"));
        table.close();

        QVERIFY(table.open(m_path, "FUN"));
        QCOMPARE(keys(table), (QStringList{"aov", "lm"}));
        // The deleted record is hidden but still in the file until pack() removes it, which brings
        // the count to 2 and keeps lm current.
        QCOMPARE(table.physicalRecordCount(), 3);
        QCOMPARE(table.value(0, 1), QString("x, ..."));
        QVERIFY(table.setCurrentRow(1));
        QVERIFY(table.pack());
        QCOMPARE(table.physicalRecordCount(), 2);
        QCOMPARE(table.value(table.currentRow(), 0), QString("lm"));
        table.close();

        const QByteArray bytes = readAll(m_path);
        QCOMPARE(le(bytes, 4, 4), 2u);
        QCOMPARE(bytes.size(), 129 + 2 * 405 + 1);
        // An asterisk marks a deleted record, and none of the texts contains one, so finding none
        // means that no flagged record is left.
        QVERIFY(!bytes.contains('*'));
    }

    void pendingRecordRules()
    {
        makeTipTable();
        DbfTable table;
        QVERIFY(table.open(m_path, "FUN"));
        QVERIFY(table.setCurrentRow(1));

        QVERIFY(table.append());
        table.setFieldValue(0, "zz");
        QVERIFY(!table.append());               // one pending record at a time
        table.cancel();
        QCOMPARE(table.state(), DbfTable::State::Browse);
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.currentRow(), 1);        // back where it was before the insert

        // Values may be given for the first fields alone; they fill the pending record from the
        // left.
        QVERIFY(table.append({"copy", "of"}));
        QCOMPARE(table.fieldValue(1), QString("of"));
        QVERIFY(table.deleteCurrent());         // drops the pending record, deletes nothing
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.state(), DbfTable::State::Browse);

        QVERIFY(table.edit());
        table.setFieldValue(2, "changed");
        QVERIFY(!table.setCurrentRow(0));       // no moving away from a pending record
        QVERIFY(!table.pack());
        table.cancel();
        // The typed text is gone and the stored value is back, and with nothing pending pack() is
        // allowed again.
        QCOMPARE(table.fieldValue(2), QString("stats"));
        QVERIFY(table.pack());
    }

    void postRefusals_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("new duplicate") << true << 0 << "mean" << "Key violation";
        QTest::newRow("edit onto another key") << false << 0 << "lm" << "Key violation";
        QTest::newRow("new without key") << true << 0 << "" << "FUN must have a value";
        // Trailing blanks are padding in this format, so a key made of blanks is no key.
        QTest::newRow("edit to blanks") << false << 0 << "   " << "FUN must have a value";
        QTest::newRow("too long") << true << 2 << QString(51, 'x') << "longer than its 50";
        // The width counts bytes: 30 characters would fit into 50, but each takes two bytes in
        // UTF-8, which makes 60.
        QTest::newRow("too long in bytes") << false << 2 << QString(30, QChar(0xE9)) << "longer than its 50";
    }

    void postRefusals()
    {
        QFETCH(bool, insert);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        makeTipTable();
        const QByteArray before = readAll(m_path);
        DbfTable table;
        QVERIFY(table.open(m_path, "FUN"));
        QVERIFY(table.setCurrentRow(table.findKey("mean")));
        if (insert) {
            // A valid new key, so that the field set below is the sole cause of a refusal.
            QVERIFY(table.append({"fresh"}));
        } else {
            QVERIFY(table.edit());
        }
        table.setFieldValue(field, value);
        QVERIFY(!table.post());
        QVERIFY2(table.errorString().contains(message), qPrintable(table.errorString()));
        // A refusal changes nothing but the error text: the record stays pending with the typed
        // value, and the file keeps its bytes.
        QCOMPARE(table.state(), insert ? DbfTable::State::Insert : DbfTable::State::Edit);
        QCOMPARE(table.fieldValue(field), value);
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(readAll(m_path), before);
    }

    void searchByKeyAndPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("prefix");
        // An empty expectation means that no row is found.
        QTest::newRow("lower prefix") << "me" << "" << "mean";
        QTest::newRow("case counts") << "Me" << "Me" << "Me";
        QTest::newRow("Mea is not mean") << "Mea" << "" << "";
        QTest::newRow("whole key") << "mean" << "mean" << "mean";
        QTest::newRow("longer than any") << "means" << "" << "";
        // No key is empty, so the exact search fails, while every key begins with the empty text
        // and the prefix search gives the first row.
        QTest::newRow("empty") << "" << "" << "Me";
        QTest::newRow("after the last") << "z" << "" << "";
    }

    void searchByKeyAndPrefix()
    {
        QFETCH(QString, text);
        QFETCH(QString, exact);
        QFETCH(QString, prefix);
        makeTipTable();
        DbfTable table;
        QVERIFY(table.open(m_path, "FUN"));
        QVERIFY(addRecord(table, {"median"}));
        QVERIFY(addRecord(table, {"ma"}));
        const int exactRow = table.findKey(text);
        // A negative row becomes a null string, which compares equal to the empty expectation.
        QCOMPARE(exactRow < 0 ? QString() : table.value(exactRow, 0), exact);
        const int prefixRow = table.findPrefix(text);
        QCOMPARE(prefixRow < 0 ? QString() : table.value(prefixRow, 0), prefix);
    }

    void twoTablesShareTheFile()
    {
        makeTipTable();
        DbfTable first, second;
        QVERIFY(first.open(m_path, "FUN"));
        QVERIFY2(second.open(m_path, "FUN"), qPrintable(second.errorString()));

        // An idle table takes in the other's change when asked, and keeps its current record.
        QVERIFY(second.setCurrentRow(second.findKey("mean")));
        QVERIFY(addRecord(first, {"abs", "x", "base"}));
        // Lookups work on what was loaded; the new record appears only after reloadIfChanged().
        QCOMPARE(second.findKey("abs"), -1);
        QVERIFY(second.reloadIfChanged());
        QCOMPARE(keys(second), (QStringList{"Me", "abs", "lm", "mean"}));
        // The current record is kept by key and not by number: mean was row 2 and is row 3 now
        // that abs is in.
        QCOMPARE(second.value(second.currentRow(), 0), QString("mean"));

        // A change reads the file first: nothing the other wrote is lost, and keys stay unique
        // across both.
        QVERIFY(addRecord(first, {"plot", "x, y, ...", "base"}));
        // The second table has not seen plot yet. Its post reads the file first and then writes,
        // so both records survive.
        QVERIFY(addRecord(second, {"print", "x, ...", "base"}));
        QVERIFY(second.append({"plot"}));
        QVERIFY(!second.post());
        QVERIFY2(second.errorString().startsWith("Key violation"), qPrintable(second.errorString()));
        second.cancel();
        QVERIFY(first.reloadIfChanged());
        QCOMPARE(keys(first), (QStringList{"Me", "abs", "lm", "mean", "plot", "print"}));

        // Editing a record the other removed meanwhile writes it anew; deleting one the other
        // removed already deletes nothing else.
        QVERIFY(second.setCurrentRow(second.findKey("lm")));
        QVERIFY(second.edit());
        second.setFieldValue(2, "stats (edited)");
        QVERIFY(first.setCurrentRow(first.findKey("lm")));
        // Packing takes the record out of the file altogether, so the second table's post finds
        // nothing to overwrite and has to add it.
        QVERIFY(first.deleteCurrent() && first.pack());
        QVERIFY2(second.post(), qPrintable(second.errorString()));
        QVERIFY(second.setCurrentRow(second.findKey("abs")));
        QVERIFY(first.setCurrentRow(first.findKey("abs")));
        QVERIFY(first.deleteCurrent());
        // The record is already gone, and that counts as success; the remaining keys show that no
        // neighbour was deleted in its place.
        QVERIFY(second.deleteCurrent());
        QCOMPARE(keys(second), (QStringList{"Me", "lm", "mean", "plot", "print"}));

        DbfTable reread;
        QVERIFY(reread.open(m_path, "FUN"));
        QCOMPARE(keys(reread), (QStringList{"Me", "lm", "mean", "plot", "print"}));
        const int lm = reread.findKey("lm");
        // RPCP was not touched in the edit, yet it comes back with the record written anew.
        QCOMPARE(reread.value(lm, 1), QString("formula, data, subset"));
        QCOMPARE(reread.value(lm, 2), QString("stats (edited)"));

        // Through a symbolic link it is the same table.
        const QString link = m_dir.filePath("link.DBF");
        QVERIFY(QFile::link(m_path, link));
        DbfTable linked;
        QVERIFY(linked.open(link, "FUN"));
        QVERIFY(addRecord(linked, {"qq"}));
        // Writing must go to the file behind the link and not put a new file in the link's place.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(linked.path(), QFileInfo(m_path).canonicalFilePath());
        QVERIFY(reread.reloadIfChanged());
        QVERIFY(reread.findKey("qq") >= 0);
    }

    void aChangeInProgressElsewhereHoldsOffReadingAndWriting()
    {
        makeTipTable();
        DbfTable table;
        QVERIFY(table.open(m_path, "FUN"));
        // Another program's lock on the file, as a change of its own would hold it.
        const int other = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(other >= 0);
        const auto release = qScopeGuard([other] { ::close(other); });
        QCOMPARE(::flock(other, LOCK_SH | LOCK_NB), 0);
        // Others reading: this one reads too, but waits in vain to change the file.
        DbfTable reader;
        QVERIFY(reader.open(m_path, "FUN"));
        // A pending insert lives in memory and needs no lock; the post that follows does.
        QVERIFY(table.append({"sd"}));
        QVERIFY(!table.post());
        QVERIFY2(table.errorString().contains("in use by another program"), qPrintable(table.errorString()));
        QCOMPARE(table.state(), DbfTable::State::Insert);
        table.cancel();

        // The same descriptor turns its shared lock into an exclusive one, which now keeps readers
        // out as well.
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        DbfTable blocked;
        QVERIFY(!blocked.open(m_path, "FUN"));
        QVERIFY2(blocked.errorString().contains("in use by another program"), qPrintable(blocked.errorString()));
        QCOMPARE(::flock(other, LOCK_UN), 0);
        QVERIFY(addRecord(table, {"sd"}));
        // An object whose open failed can be used again once the lock is gone.
        QVERIFY(blocked.open(m_path, "FUN"));
        QVERIFY(blocked.findKey("sd") >= 0);
    }

    void failedWriteLeavesTheTableAsItWas()
    {
        // Has a folder of its own, because the test renames the table's folder while the table is
        // open.
        QTemporaryDir outer;
        const QString folder = outer.filePath("data");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/dbRPCP.DBF";
        QVERIFY(DbfTable::create(path, TipFields));
        DbfTable table;
        QVERIFY(table.open(path, "FUN"));
        QVERIFY(addRecord(table, {"mean"}));

        // With its folder gone the table can be neither locked nor written, whoever runs the test.
        QVERIFY(QDir().rename(folder, outer.filePath("moved")));
        QVERIFY(table.append({"sd"}));
        QVERIFY(!table.post());
        QVERIFY(!table.errorString().isEmpty());
        QCOMPARE(table.state(), DbfTable::State::Insert);
        table.cancel();
        // Deleting writes to the file, so it fails too, and the row must still be there in memory.
        QVERIFY(!table.deleteCurrent());
        QCOMPARE(keys(table), QStringList{"mean"});

        QVERIFY(QDir().rename(outer.filePath("moved"), folder));
        QVERIFY(table.append({"sd"}));
        // The table recovers without being reopened once its folder is back.
        QVERIFY(table.post());
        table.close();
        QVERIFY(table.open(path, "FUN"));
        QCOMPARE(keys(table), (QStringList{"mean", "sd"}));
    }

    void foreignFilesAreReadAndKeptByteForByte()
    {
        RawTable raw;
        // The file order is café, a deleted b, then a. The rows are a and café, so the record
        // edited below is row 1.
        raw.records = {rawRecord("caf\xE9", "fr"), rawRecord("b", "old", '*'), rawRecord("a", "")};
        QByteArray bytes = raw.bytes();
        bytes[29] = char(0x57);   // a language driver this class leaves alone
        bytes[28] = 1;            // a production index this class does not keep
        writeAll(m_path, bytes);

        DbfTable table;
        QVERIFY2(table.open(m_path, "fun"), qPrintable(table.errorString()));
        QCOMPARE(keys(table), (QStringList{"a", QString::fromUtf8("caf\xC3\xA9")}));
        QVERIFY(table.setCurrentRow(1));
        QVERIFY(table.edit());
        table.setFieldValue(1, "new");
        QVERIFY(table.post());
        table.close();

        const QByteArray after = readAll(m_path);
        QCOMPARE(int(after[29]), 0x57);
        // The index no longer fits the changed records, so its flag is cleared on writing.
        QCOMPARE(int(after[28]), 0);
        const int headerLength = 32 + 2 * 32 + 1;
        // The key field nobody touched keeps its Latin-1 byte; the deleted record stays.
        QCOMPARE(after.mid(headerLength, 15), rawRecord("caf\xE9", "new"));
        QCOMPARE(after.mid(headerLength + 15, 15), rawRecord("b", "old", '*'));
    }

    void keysThatAreNotUtf8()
    {
        RawTable raw;
        // The literal is split because the b and e after FC are hexadecimal digits too and would
        // be read as part of the escape.
        raw.records = {rawRecord("caf\xE9", "fr"), rawRecord("a", ""), rawRecord("\xFC" "ber", "de")};
        writeAll(m_path, raw.bytes());
        DbfTable table;
        QVERIFY2(table.open(m_path, "FUN"), qPrintable(table.errorString()));
        // Every key is found by the text it shows.
        for (int row = 0; row < table.rowCount(); ++row)
            QCOMPARE(table.findKey(table.value(row, table.keyField())), row);
        QCOMPARE(table.value(table.findPrefix(QString::fromUtf8("caf\xC3\xA9")), 1), QStringLiteral("fr"));
        QCOMPARE(table.value(table.findPrefix(QString::fromUtf8("\xC3\xBC")), 1), QStringLiteral("de"));
        // The same text in UTF-8 is the same key.
        QVERIFY(!addRecord(table, {QString::fromUtf8("caf\xC3\xA9"), "x"}));
        QVERIFY2(table.errorString().contains("Key violation"), qPrintable(table.errorString()));
        table.cancel();
        QCOMPARE(table.rowCount(), 3);

        // A file with both forms would show one key twice.
        raw.records << rawRecord("caf\xC3\xA9", "utf8");
        writeAll(m_path, raw.bytes());
        DbfTable twins;
        QVERIFY(!twins.open(m_path, "FUN"));
        QVERIFY2(twins.errorString().contains("appears twice"), qPrintable(twins.errorString()));
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The base of the variants: each one changes a single property, so the expected message
        // can have just one cause.
        RawTable good;
        good.records = {rawRecord("a", ""), rawRecord("b", "")};
        RawTable memo = good;
        memo.version = char(0x8B);
        RawTable numeric = good;
        numeric.type = 'N';
        RawTable length = good;
        // The header now states 16 bytes a record where the fields add up to 15.
        length.recordLengthDelta = 1;
        RawTable open = good;
        open.terminator = false;
        RawTable twice = good;
        twice.records = {rawRecord("a", "1"), rawRecord("a", "2")};
        RawTable deletedTwin = good;
        // Uniqueness concerns live records alone, so this file opens.
        deletedTwin.records = {rawRecord("a", "1"), rawRecord("a", "2", '*')};
        RawTable noKey = good;
        noKey.fields = {{"NAME", 8}, {"LOCATION", 6}};

        QTest::newRow("empty file") << QByteArray() << "too short";
        QTest::newRow("memo version") << memo.bytes() << "version byte 0x8B";
        QTest::newRow("numeric field") << numeric.bytes() << "only character fields";
        QTest::newRow("record length") << length.bytes() << "record length";
        QTest::newRow("no field list end") << open.bytes() << "damaged";
        QTest::newRow("key twice") << twice.bytes() << "appears twice";
        QTest::newRow("no key field") << noKey.bytes() << "no field FUN";
        QTest::newRow("deleted twin is fine") << deletedTwin.bytes() << "";
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeAll(m_path, bytes);
        DbfTable table;
        const bool opened = table.open(m_path, "FUN");
        // An empty message marks the file that must open. The check on the error text passes for
        // it in any case, since every string contains the empty one.
        QCOMPARE(opened, message.isEmpty());
        QVERIFY2(table.errorString().contains(message), qPrintable(table.errorString()));
        QCOMPARE(table.isOpen(), opened);
    }

    void everyTruncationIsRefused()
    {
        makeTipTable();
        const QByteArray whole = readAll(m_path);
        const QString cut = m_dir.filePath("cut.DBF");
        // Tries the lengths 0 to 1344 of a 1345-byte file. Just 1344 opens, where all three
        // records are complete.
        for (int size = 0; size < whole.size(); ++size) {
            writeAll(cut, whole.left(size));
            DbfTable table;
            // Only the end-of-file marker may go missing.
            const bool opened = table.open(cut, "FUN");
            QVERIFY2(opened == (size == whole.size() - 1), qPrintable(QString::number(size)));
            if (!opened)
                QVERIFY(!table.errorString().isEmpty());
            else
                QCOMPARE(keys(table), (QStringList{"Me", "lm", "mean"}));
        }
    }

    void randomHeaderBytesNeverCrash()
    {
        makeTipTable();
        const QByteArray whole = readAll(m_path);
        const QString fuzzed = m_dir.filePath("fuzz.DBF");
        // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
        QRandomGenerator random(20240611);
        int opened = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = whole;
            const int changes = 1 + random.bounded(3);
            // One to three bytes are changed within the 129-byte header; the records themselves
            // stay intact.
            for (int i = 0; i < changes; ++i)
                bytes[random.bounded(129)] = char(random.bounded(256));
            writeAll(fuzzed, bytes);
            DbfTable table;
            if (!table.open(fuzzed, "FUN")) {
                QVERIFY(!table.errorString().isEmpty());
                continue;
            }
            ++opened;
            // Reads all values of a table that opened, to show that an accepted header never leads
            // outside the data.
            for (int row = 0; row < table.rowCount(); ++row)
                for (int field = 0; field < int(table.fields().size()); ++field)
                    table.value(row, field);
            // The file holds three records, so a changed count may hide some but must not invent
            // more.
            QVERIFY(table.rowCount() <= 3);
        }
        QVERIFY(opened > 0);   // harmless bytes (the date, reserved bytes) still open
    }
};

// No widgets are involved, so the test runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestDbfTable)
#include "tst_dbf_table.moc"
