#include "base/MenuLook.h"

#include <QMenu>
#include <QVariant>

namespace kest {
namespace {

constexpr char LookOnShow[] = "kestMenuLookOnShow";

void setMenuLook(QMenu* menu, bool flat)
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
    if (menu->styleSheet() != sheet)
        menu->setStyleSheet(sheet);
}

} // namespace

void applyMenuLook(QWidget* root, bool flat)
{
    for (QMenu* menu : root->findChildren<QMenu*>())
        if (!menu->property(LookOnShow).toBool())
            setMenuLook(menu, flat);
}

void applyMenuLookOnShow(QMenu* menu, std::function<bool()> flat)
{
    menu->setProperty(LookOnShow, true);
    // Before the menu lays out its items, so their size follows the sheet.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, flat = std::move(flat)] { setMenuLook(menu, flat()); });
}

} // namespace kest
