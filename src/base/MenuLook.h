// The menu look of the Appearance option, for the main window's menus and every window's pop-ups.
#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace kest {

// Gives every menu inside `root` the flat look (`flat`) or the style's own; menus that take the
// look when shown (below) are left to that.
void applyMenuLook(QWidget* root, bool flat);

// Gives `menu` the look each time it is about to show, flat as `flat()` says then. For a menu
// that comes with every document window and is seldom shown (its system menu): a style sheet
// costs some 20 KB of every menu that holds one.
void applyMenuLookOnShow(QMenu* menu, std::function<bool()> flat);

} // namespace kest
