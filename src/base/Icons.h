// Icons by their freedesktop names from the installed theme, with Qt's own pictures as fallback.
#pragma once

#include <QIcon>
#include <QString>

namespace kest {

// Picks a full-colour freedesktop theme (Tango first) when the desktop has none set.
void setUpIconTheme();

// The theme's icon for a standard name ("document-open", "edit-find", ...); when the theme
// lacks it, Qt's built-in picture for the same role, else an empty icon.
QIcon themedIcon(const QString& name);

} // namespace kest
