// Where Kest-R finds its install tree and keeps its per-user data.
#pragma once

#include <QString>

namespace kest {

// The folder above the program's own folder (build/bin/kest-r -> build/, an installed
// <prefix>/lib/kest-r/bin/kest-r -> <prefix>/lib/kest-r/), with a trailing "/".
// Holds res/, doc/, sample/, data/, r/ and bin/.
QString installFolder();

// The per-user settings folder: the XDG configuration folder + "/Kest", with a trailing "/".
// Not created here; writers create it when they first need it.
QString dataFolder();

// Overrides both for tests (empty string restores the computed value).
void setInstallFolderForTesting(const QString& folder);

} // namespace kest
