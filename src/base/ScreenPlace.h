// ScreenPlace: where a window restored from saved coordinates goes, so that the user can reach it.
#pragma once

#include <QList>
#include <QRect>

namespace kest {

// The geometry for a window saved as `saved`, given the available areas of the screens.
// Its size is bounded by the box around all screens. It stays where it was saved while a grip of
// its top edge (100 pixels wide, or all of a narrower window) lies on one screen; otherwise it
// moves onto the screen nearest to it, shrunk to fit there. Without screens: unchanged.
QRect reachableGeometry(const QRect& saved, const QList<QRect>& screens);

// The available areas of the screens of the running desktop.
QList<QRect> availableScreenAreas();

} // namespace kest
