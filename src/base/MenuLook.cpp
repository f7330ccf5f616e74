#include "base/MenuLook.h"

#include <QMenu>

namespace kest {

void applyMenuLook(QWidget* root, bool flat)
{
    // The flat look: plain borders and a filled highlight instead of the style's own menus.
    static const QString flatSheet = QStringLiteral(
        "QMenu { border: 1px solid palette(dark); padding: 2px; }"
        "QMenu::item { padding: 3px 24px 3px 22px; }"
        "QMenu::item:selected { background: palette(highlight); color: palette(highlighted-text); }"
        "QMenu::separator { height: 1px; background: palette(mid); margin: 2px 4px; }");
    const QString sheet = flat ? flatSheet : QString();
    // Setting a sheet parses and polishes again even when it is the same; with every new
    // document that would grow with the documents already open.
    for (QMenu* menu : root->findChildren<QMenu*>())
        if (menu->styleSheet() != sheet)
            menu->setStyleSheet(sheet);
}

} // namespace kest
