// TmodDados: choosing, opening and searching the parameter-tip table.
#include "rlang/uModDados.h"

#include "base/Folders.h"
#include "base/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace kest {
namespace {

// Chooses which copy of the tip table to use, opens it keyed on "FUN" and answers lookups by
// function name. Construction runs prepareTablePath(), then open(), then resolves the three field
// positions; a failure at any of these steps ends in one message box and a module without a table.
// findTip() afterwards depends on those positions and on the cursor it shares with the dialog. The
// instance pointer below is set by the constructor and cleared by the destructor, so modDados()
// gives null outside that span.
TmodDados* g_instance = nullptr;
TmodDados::WritableProbe g_writableProbe;

// An installed probe replaces the system check completely; without one, access() asks the system
// about the encoded path.
bool writable(const QString& path)
{
    if (g_writableProbe)
        return g_writableProbe(path);
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Copies source to target through a temporary file, so a copy cut short is never taken for
// the table; a target that appeared meanwhile is kept.
bool copyTable(const QString& source, const QString& target, QString* error)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString temp = target + "." + QString::number(QCoreApplication::applicationPid()) + ".copy";
    // QFile::copy() refuses to overwrite, so a leftover with the same process number would make
    // the copy fail. For process 812 the temporary name is "dbRPCP.DBF.812.copy", in the target's
    // own folder because a hard link cannot cross file systems.
    QFile::remove(temp);
    QFile input(source);
    if (!input.copy(temp)) {
        *error = QStringLiteral("The tip table cannot be copied to %1: %2.")
                     .arg(QDir::toNativeSeparators(folder), input.errorString());
        QFile::remove(temp);
        return false;
    }
    // QFile::copy() carries the source's permissions over, and a read-only installed table would
    // give a copy the user cannot edit.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // link() fails with EEXIST when the target is already there, where a rename would replace it.
    // That case counts as success, since another copy of the program has then supplied the table.
    const bool linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
    // Saved at once, because removing the temporary file may change errno.
    const int saved = errno;
    QFile::remove(temp);
    if (!linked && saved != EEXIST) {
        *error = QStringLiteral("The tip table cannot be copied to %1: %2.")
                     .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(saved)));
        return false;
    }
    return true;
}

} // namespace

TmodDados* modDados()
{
    return g_instance;
}

void TmodDados::setWritableProbeForTesting(WritableProbe probe)
{
    g_writableProbe = std::move(probe);
}

TmodDados::TmodDados(QObject* parent)
    : QObject(parent)
{
    setObjectName("modDados");
    g_instance = this;
    DataModuleCreate();
}

TmodDados::~TmodDados()
{
    DataModuleDestroy();
    if (g_instance == this)
        g_instance = nullptr;
}

QString TmodDados::prepareTablePath(QString* error)
{
    const QString installFolder = kest::installFolder() + "data/";
    const QString installed = installFolder + TableFileName;
    const bool installedExists = QFileInfo::exists(installed);
    // The folder has to be writable as well as the file. In a writable folder without a table the
    // installed path is still returned, and the later open reports the failure.
    if (writable(installFolder) && (!installedExists || writable(installed)))
        return installed;
    const QString copy = kest::dataFolder() + TableFileName;
    if (QFileInfo::exists(copy))
        return copy;
    if (!installedExists)
        return installed;   // reported missing where it belongs
    return copyTable(installed, copy, error) ? copy : QString();
}

void TmodDados::DataModuleCreate()
{
    QString problem;
    const QString path = prepareTablePath(&problem);
    if (!path.isEmpty()) {
        if (!m_dbfRPCP.open(path, "FUN")) {
            problem = m_dbfRPCP.errorString();
        } else {
            m_fun = m_dbfRPCP.fieldIndex("FUN");
            m_rpcp = m_dbfRPCP.fieldIndex("RPCP");
            m_location = m_dbfRPCP.fieldIndex("LOCATION");
            if (m_rpcp < 0 || m_location < 0) {
                problem = QStringLiteral("The table has no field %1.").arg(m_rpcp < 0 ? "RPCP" : "LOCATION");
                m_dbfRPCP.close();
                // The positions go back to -1 together with the close, so none of them outlives
                // the table it was read from.
                m_fun = m_rpcp = m_location = -1;
            }
        }
    }
    if (!hasTable()) {
        const QString shown = path.isEmpty() ? kest::installFolder() + "data/" + TableFileName : path;
        ShowMessageBox(QDir::toNativeSeparators(shown) + "\r\r" + problem, MessageKind::Error);
    }
}

void TmodDados::DataModuleDestroy()
{
    m_dbfRPCP.close();
}

TipEntry TmodDados::findTip(const QString& name)
{
    TipEntry entry;
    // A file that cannot be read again leaves the table as it was read last.
    m_dbfRPCP.reloadIfChanged();
    const int row = m_dbfRPCP.findKey(name);
    if (row < 0)
        return entry;
    // A pending record (only possible while the dialog is open) keeps the cursor where it is.
    if (m_dbfRPCP.state() == DbfTable::State::Browse)
        m_dbfRPCP.setCurrentRow(row);
    entry.found = true;
    entry.rpcp = m_dbfRPCP.value(row, m_rpcp);
    entry.location = m_dbfRPCP.value(row, m_location);
    return entry;
}

} // namespace kest
