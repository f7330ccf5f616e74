// Command-line arguments to start-up entries, and entries back to path and line.
#include "app/StartupFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kest;

// Checks both directions of the start-up entry format: ParseCommandLine turns arguments into
// entries, and splitStartupEntry takes an entry apart into path and line. Both checks are
// table-driven, with a _data function that fills the rows and a partner that runs once per row.
// The parse rows share one temporary folder that initTestCase fills before they run, so a row must
// not change what is in it.
class TestStartupFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void split_data();
    void split();

private:
    QTemporaryDir m_dir;
};

void TestStartupFiles::initTestCase()
{
    // The pattern *.r has to find exactly four of these; notes.txt is there to be left out.
    for (const char* name : {"a.r", "b.r", "c.r", "model.r", "notes.txt"}) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name fits *.r, so the wildcard row fails if folders pass as files.
    QVERIFY(QDir(m_dir.path()).mkdir("x.r"));
}

void TestStartupFiles::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected"); // entries with "@" for the folder
    QTest::newRow("file and line") << QStringList{"model.r", "lin=25"} << QStringList{"\"@/model.r\",25"};
    QTest::newRow("file alone") << QStringList{"model.r"} << QStringList{"\"@/model.r\""};
    QTest::newRow("wildcard skips folders") << QStringList{"*.r"}
                                            << QStringList{"\"@/a.r\"", "\"@/b.r\"", "\"@/c.r\"", "\"@/model.r\""};
    QTest::newRow("wildcard without match") << QStringList{"*.zzz"} << QStringList{};
    QTest::newRow("new file") << QStringList{"new.r"} << QStringList{"\"@/new.r\""};
    QTest::newRow("line after a new file is ignored") << QStringList{"new.r", "lin=3"} << QStringList{"\"@/new.r\""};
    QTest::newRow("lone line") << QStringList{"lin=4"} << QStringList{};
    QTest::newRow("non-numeric line kept as text") << QStringList{"a.r", "lin=x"} << QStringList{"\"@/a.r\",x"};
    QTest::newRow("two files") << QStringList{"a.r", "b.r"} << QStringList{"\"@/a.r\"", "\"@/b.r\""};
}

void TestStartupFiles::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QStringList list;
    ParseCommandLine(args, m_dir.path(), list);
    if (QTest::currentDataTag() == QByteArray("wildcard skips folders"))
        list.sort(); // the file system decides the order
    // Every @ in an expected entry becomes the folder, so no expected file name may contain one.
    for (QString& e : expected)
        e.replace('@', m_dir.path());
    QCOMPARE(list, expected);
}

void TestStartupFiles::split_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("line");
    QTest::newRow("path") << "\"/a b/c,d.r\"" << "/a b/c,d.r" << 0;
    QTest::newRow("path and line") << "\"/x.r\",25" << "/x.r" << 25;
    QTest::newRow("bad line") << "\"/x.r\",abc" << "/x.r" << 0;
    // Built by makeStartupEntry, so this row checks the round trip without fixing how a quote is
    // escaped.
    QTest::newRow("quote in path") << makeStartupEntry("/q\"uote.r", "3") << "/q\"uote.r" << 3;
    QTest::newRow("unquoted") << "/plain.r" << "/plain.r" << 0;
}

void TestStartupFiles::split()
{
    QFETCH(QString, entry);
    QFETCH(QString, path);
    QFETCH(int, line);
    const StartupEntry e = splitStartupEntry(entry);
    QCOMPARE(e.path, path);
    QCOMPARE(e.line, line);
}

QTEST_GUILESS_MAIN(TestStartupFiles)
#include "tst_startupfiles.moc"
