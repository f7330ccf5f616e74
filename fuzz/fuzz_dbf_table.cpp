// Any bytes as a table file: opening it either refuses with a message or gives readable records.
#include "rlang/DbfTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.dbf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    kest::DbfTable table;
    if (!table.open(path, QStringLiteral("FUN"))) {
        if (table.errorString().isEmpty())
            std::abort();
        return 0;
    }
    const int fieldCount = int(table.fields().size());
    for (int row = 0; row < table.rowCount(); ++row)
        for (int field = 0; field < fieldCount; ++field)
            (void)table.value(row, field);
    if (table.rowCount() > 0) {
        const QString key = table.value(0, table.keyField());
        // A key that is not UTF-8 reads as Latin-1 and is looked up by its UTF-8 form, so only an
        // ASCII key must be found again by the text it shows; no record may be posted with an
        // empty key, so one read from a file is not looked up either.
        const bool ascii = std::all_of(key.begin(), key.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii && !key.isEmpty() && table.findKey(key) != 0)
            std::abort();
        (void)table.findPrefix(key.left(1));
        table.last();
        table.prior();
    }
    return 0;
}
