// The window titles an R console is known by, in the order they are tried, and the console kinds.
#pragma once

#include <QString>
#include <QStringList>

namespace kest {

// The 27 titles: the R GUI frame, its console child, the plain console, the Corvanta console,
// the two S-PLUS command windows, then the R graphics devices 1-11 "(ACTIVE)" and 1-10 "(inactive)".
const QStringList& RConsoleTitles();

// An MDI console keeps its console among other child windows: Alt+W 1 brings it forward.
bool isMdiConsole(const QString& title);
bool isCorvantaConsole(const QString& title);
bool isSplusConsole(const QString& title);

} // namespace kest
