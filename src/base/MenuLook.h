// The menu look of the Appearance option, for the main window's menus and every window's pop-ups.
#pragma once

class QWidget;

namespace kest {

// Gives every menu inside `root` the flat look (`flat`) or the style's own.
void applyMenuLook(QWidget* root, bool flat);

} // namespace kest
