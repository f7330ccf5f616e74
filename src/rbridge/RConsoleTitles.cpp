// The console title list and the rules that tell the console kinds apart.
#include "rbridge/RConsoleTitles.h"

namespace kest {

// Supplies the exact window titles to try, in order, from a list built on the first call and
// shared by reference afterwards, and tells console kinds apart by case-sensitive comparison. The
// kinds can overlap: a Corvanta title also counts as MDI.
const QStringList& RConsoleTitles()
{
    static const QStringList titles = [] {
        QStringList list{QStringLiteral("RGui"), QStringLiteral("RGui - [R Console]"), QStringLiteral("R Console"),
                         QStringLiteral("Corvanta R Console"), QStringLiteral("S-PLUS - Commands"),
                         QStringLiteral("S-PLUS - [Commands]")};
        for (int device = 1; device <= 11; ++device)
            list << QStringLiteral("RGui - [R Graphics: Device %1 (ACTIVE)]").arg(device);
        for (int device = 1; device <= 10; ++device)
            list << QStringLiteral("RGui - [R Graphics: Device %1 (inactive)]").arg(device);
        return list;
    }();
    return titles;
}

bool isCorvantaConsole(const QString& title)
{
    return title == QLatin1String("Corvanta R Console");
}

// The prefix takes in the frame, its console child and the graphics devices; a plain "R Console"
// lacks it and is not MDI.
bool isMdiConsole(const QString& title)
{
    return title.startsWith(QLatin1String("RGui")) || isCorvantaConsole(title);
}

bool isSplusConsole(const QString& title)
{
    return title == QLatin1String("S-PLUS - Commands") || title == QLatin1String("S-PLUS - [Commands]");
}

} // namespace kest
