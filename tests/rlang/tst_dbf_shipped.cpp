// The tip table shipped in resources/data, read back through DbfTable.
#include "rlang/DbfTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kest::DbfTable;

// Checks the content of the tip table that goes out with the program: its fields, the packages it
// covers, sample functions, and the order and form of its records. initTestCase copies the file
// into a temporary folder once and opens it with FUN as the key. All tests share that open table
// and only read it, so they can run in any order.
class TestDbfShipped : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the temporary folder, so it is destroyed, and thereby closed, before the
    // folder is removed.
    DbfTable m_table;
    // Field positions, looked up once after opening; -1 until then.
    int m_rpcp = -1;
    int m_location = -1;

private slots:
    void initTestCase()
    {
        // A copy, so the test neither locks nor rewrites the file in the source tree.
        const QString copy = m_dir.filePath("dbRPCP.DBF");
        QVERIFY(QFile::copy(KEST_SOURCE_DIR "/resources/data/dbRPCP.DBF", copy));
        // QFile::copy carries the permissions over, so a read-only source tree would give a
        // read-only copy.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(m_table.open(copy, "FUN"), qPrintable(m_table.errorString()));
        m_rpcp = m_table.fieldIndex("RPCP");
        m_location = m_table.fieldIndex("LOCATION");
    }

    void hasTheThreeFields()
    {
        const auto& fields = m_table.fields();
        // Checked before the loop, which indexes three fields without looking at the size again.
        QCOMPARE(int(fields.size()), 3);
        const QList<QPair<QString, int>> expected{{"FUN", 100}, {"RPCP", 254}, {"LOCATION", 50}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(fields[size_t(i)].name, expected[i].first);
            QCOMPARE(fields[size_t(i)].width, expected[i].second);
        }
    }

    void holdsTheBaseAndRecommendedPackages()
    {
        // A package counts as covered as soon as one record names it.
        QSet<QString> packages;
        for (int row = 0; row < m_table.rowCount(); ++row)
            packages << m_table.value(row, m_location);
        for (const char* name : {"base", "stats", "graphics", "grDevices", "utils", "methods", "tools", "parallel",
                                 "grid", "splines", "stats4", "tcltk", "compiler", "MASS", "Matrix", "lattice",
                                 "mgcv", "nlme", "survival", "boot", "cluster"})
            QVERIFY2(packages.contains(name), name);
        QVERIFY(m_table.rowCount() > 3000);
        // Equal counts mean that no record flagged as deleted was left in the file.
        QCOMPARE(m_table.physicalRecordCount(), m_table.rowCount());
    }

    void functions_data()
    {
        QTest::addColumn<QString>("fun");
        QTest::addColumn<QString>("rpcp");
        QTest::addColumn<QString>("location");
        QTest::newRow("mean") << "mean" << "x, ..." << "base";
        QTest::newRow("lm") << "lm"
                            << "formula, data, subset, weights, na.action, method = \"qr\", model = TRUE, x = FALSE, "
                               "y = FALSE, qr = TRUE, singular.ok = TRUE, contrasts = NULL, offset, ..."
                            << "stats";
        QTest::newRow("plot, re-exported by graphics") << "plot" << "x, y, ..." << "base";
        QTest::newRow("primitive") << "sum" << "..., na.rm = FALSE" << "base";
        // An empty parameter text is a valid entry; the function must still be found.
        QTest::newRow("no parameters") << "Sys.time" << "" << "base";
        QTest::newRow("recommended package") << "xyplot" << "x, data, ..." << "lattice";
    }

    void functions()
    {
        QFETCH(QString, fun);
        QFETCH(QString, rpcp);
        QFETCH(QString, location);
        const int row = m_table.findKey(fun);
        // A missing key gives a negative row, which must not reach value().
        QVERIFY(row >= 0);
        QCOMPARE(m_table.value(row, m_rpcp), rpcp);
        QCOMPARE(m_table.value(row, m_location), location);
    }

    void orderedUniqueAndFitForTips()
    {
        QByteArray previous;
        for (int row = 0; row < m_table.rowCount(); ++row) {
            const QByteArray key = m_table.value(row, 0).toUtf8();
            // Strictly smaller covers both order and uniqueness: an equal neighbour fails as well.
            // Starting from an empty array, it also refuses an empty first key. The comparison
            // goes by UTF-8 bytes, so "Me" comes before "lm".
            QVERIFY2(previous < key, key.constData());
            previous = key;
            // The tips refuse text whose brackets do not balance.
            const QString text = m_table.value(row, m_rpcp);
            QVERIFY2(text.count('(') == text.count(')') && text.count('[') == text.count(']'), key.constData());
        }
        // Text longer than the field keeps every parameter name while the names fit.
        const QString legend = m_table.value(m_table.findKey("legend"), m_rpcp);
        // 254 is the width of RPCP, so the text must be shortened to fit, yet still begin with its
        // parameter names in order.
        QVERIFY(legend.startsWith("x, y, legend, fill"));
        QVERIFY(legend.size() <= 254);
    }
};

QTEST_GUILESS_MAIN(TestDbfShipped)
#include "tst_dbf_shipped.moc"
