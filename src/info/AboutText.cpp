// The About box's facts.
#include "info/AboutText.h"

#include <QDate>
#include <QLocale>

namespace kest::about {

// Supplies the program's name, version, build date, licence, Qt version and memory state as
// ready-made display strings.
QString programName()
{
    return QStringLiteral("Kest-R");
}

QString version()
{
    // KEST_VERSION has to be a string literal macro, because QStringLiteral works only on
    // literals.
    return QStringLiteral(KEST_VERSION);
}

QString buildDate()
{
    // __DATE__ reads "Mmm dd yyyy" with a blank-padded day.
    const QString text = QString::fromLatin1(__DATE__).simplified();
    // The C locale is used because __DATE__ has English month names whatever the user's language.
    const QDate date = QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
    return date.isValid() ? date.toString(Qt::ISODate) : text;
}

QString licenceLine()
{
    return QStringLiteral("Free software under the GNU General Public License, version 3 or later; it comes with no warranty.");
}

QString qtVersionLine()
{
    return QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()));
}

QStringList memoryLines(const MemoryStatus& status)
{
    // This test comes before load(), so no percentage is shown for an unknown total.
    if (status.totalBytes <= 0)
        return {QStringLiteral("Physical memory: not known"), QStringLiteral("Memory load: not known")};
    return {QStringLiteral("Physical memory: %1").arg(memoryText(status.totalBytes)),
            QStringLiteral("Memory load: %1%").arg(status.load())};
}

} // namespace kest::about
