// Fixed names of project files and trees.
#pragma once

#include <QString>

namespace kest {

// The group that receives files when no group is chosen (the asterisk is part of the name).
inline QString genericGroupName() { return QStringLiteral("Generic group*"); }
// Whether a group caption names the generic group (compared without regard to case).
inline bool isGenericGroupName(const QString& caption)
{
    return caption.compare(genericGroupName(), Qt::CaseInsensitive) == 0;
}

inline QString projectExtension() { return QStringLiteral(".kps"); }

} // namespace kest
