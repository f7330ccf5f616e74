// The facts the About box and `kest-r --version` tell.
#pragma once

#include "info/MemoryStatus.h"

#include <QString>
#include <QStringList>

namespace kest::about {

QString programName();  // "Kest-R"
QString version();      // the project's version
QString buildDate();    // the date this program was built, ISO form
QString licenceLine();
// "Qt 6.4.2", "QScintilla 2.13.3" style lines of the libraries in use.
QString qtVersionLine();
// "Physical memory: 15.6 GB" and "Memory load: 42%" for a status (unknown: "not known").
QStringList memoryLines(const MemoryStatus& status);

} // namespace kest::about
