// TmodDados: the data module that holds the parameter-tip table from start-up to exit.
#pragma once

#include "rlang/DbfTable.h"

#include <QObject>
#include <QString>
#include <functional>

namespace kest {

// What the tips learn about one function name.
struct TipEntry {
    bool found = false;
    QString rpcp;       // the parameter text ("x, ...")
    QString location;   // the package ("base")
};

// Opens "dbRPCP.DBF" (fields "FUN" C 100, "RPCP" C 254, "LOCATION" C 50) when created and
// closes it when destroyed. The file is shared with other running copies (another desktop of
// the same user): each lookup first takes in what another copy changed meanwhile. The table lives in installFolder() + "data/";
// where that folder or the file cannot be written (an installed copy), it is copied once to
// dataFolder() and used there, so the user's edits are kept. A table that cannot be opened is
// reported through ShowMessageBox; the module then has no table and finds nothing.
class TmodDados : public QObject {
    Q_OBJECT
public:
    static constexpr const char* TableFileName = "dbRPCP.DBF";

    explicit TmodDados(QObject* parent = nullptr);
    ~TmodDados() override;

    // The table the tips and TfrmRPCP share; not open when opening failed.
    DbfTable& dbfRPCP() { return m_dbfRPCP; }
    bool hasTable() const { return m_dbfRPCP.isOpen(); }
    // Field positions in dbfRPCP().
    int dbfRPCPFUN() const { return m_fun; }
    int dbfRPCPRPP() const { return m_rpcp; }
    int dbfRPCPLOCATION() const { return m_location; }

    // Finds the record whose "FUN" is name exactly (case included) and makes it current, in
    // the table as the file now holds it.
    TipEntry findTip(const QString& name);

    // The file to open: the install tree's table, or the user's copy (made here when needed).
    // Empty, with the reason in error, when the copy cannot be made.
    static QString prepareTablePath(QString* error);

    // Tests decide which folders count as writable (a test run by root can write anywhere).
    using WritableProbe = std::function<bool(const QString& path)>;
    static void setWritableProbeForTesting(WritableProbe probe);

private:
    void DataModuleCreate();
    void DataModuleDestroy();

    DbfTable m_dbfRPCP;
    int m_fun = -1;
    int m_rpcp = -1;
    int m_location = -1;
};

// The module created at start-up (the one instance), or null before and after it.
TmodDados* modDados();

} // namespace kest
