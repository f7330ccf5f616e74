// DocumentTabBar: per-tab data and the strip's looks.
#include "app/DocumentTabBar.h"

#include "editor/ufrmEditor.h"

#include <QVariant>

namespace kest {
namespace {
// Keeps what belongs to a document's tab inside the tab bar itself, as one three-part list in each
// tab's data. The getters and setters go through info and setInfo, which unpack and repack that
// list, so its order is known in only two places. Qt moves a tab's data along with the tab, so
// dragging keeps document, path and mark together. Tab numbers do change then, and tabOfDocument
// finds the current one.
constexpr int PathRole = 0;
} // namespace

DocumentTabBar::DocumentTabBar(QWidget* parent)
    : QTabBar(parent)
{
    setObjectName("pgFiles");
    setMovable(true);          // dragging a tab moves it to the place it is dropped on
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setDrawBase(true);
    // The height is fixed once, from the size hint of the still empty bar and at least 20 pixels.
    // setTabStyle does not work it out again.
    setFixedHeight(std::max(20, sizeHint().height()));
}

DocumentTabBar::TabInfo DocumentTabBar::info(int tab) const
{
    const QVariantList data = tabData(tab).toList();
    TabInfo result;
    // A number outside the bar, or a tab without data, gives an empty list. The result then keeps
    // its defaults: no document, an empty path and mark -1.
    if (data.size() == 3) {
        result.document = qobject_cast<TfrmEditor*>(data[0].value<QObject*>());
        result.storedPath = data[1].toString();
        result.mark = data[2].toInt();
    }
    return result;
}

void DocumentTabBar::setInfo(int tab, const TabInfo& info)
{
    setTabData(tab, QVariantList{QVariant::fromValue<QObject*>(info.document.data()), info.storedPath, info.mark});
}

int DocumentTabBar::addDocumentTab(TfrmEditor* document, const QString& caption, const QString& storedPath)
{
    // In an empty bar, addTab makes the new tab current and emits currentChanged before setInfo
    // runs, so a slot called at that point still gets a null document for it.
    const int tab = addTab(caption);
    setInfo(tab, TabInfo{document, storedPath, -1});
    return tab;
}

TfrmEditor* DocumentTabBar::document(int tab) const
{
    return info(tab).document;
}

int DocumentTabBar::tabOfDocument(const TfrmEditor* document) const
{
    for (int tab = 0; tab < count(); ++tab)
        if (info(tab).document == document)
            return tab;
    return -1;
}

QString DocumentTabBar::storedPath(int tab) const
{
    return info(tab).storedPath;
}

void DocumentTabBar::setStoredPath(int tab, const QString& path)
{
    // The list is stored as a whole, so the other two parts are read first and written back
    // unchanged.
    TabInfo i = info(tab);
    i.storedPath = path;
    setInfo(tab, i);
}

int DocumentTabBar::highlighterMark(int tab) const
{
    return tab >= 0 && tab < count() ? info(tab).mark : -1;
}

void DocumentTabBar::setHighlighterMark(int tab, int mark)
{
    if (tab < 0 || tab >= count())
        return;
    TabInfo i = info(tab);
    i.mark = mark;
    setInfo(tab, i);
}

// Each case sets both document mode and style sheet, since whatever the previous style set would
// otherwise stay. Any value other than 1 or 2 gives plain tabs.
void DocumentTabBar::setTabStyle(int style)
{
    switch (style) {
    case 1:
        setDocumentMode(false);
        setStyleSheet("QTabBar::tab { border: 1px outset palette(mid); border-radius: 2px; padding: 2px 8px; margin: 1px; background: palette(button); }"
                      "QTabBar::tab:selected { border-style: inset; background: palette(midlight); }");
        break;
    case 2:
        setDocumentMode(true);
        setStyleSheet("QTabBar::tab { border: none; padding: 2px 8px; margin: 1px; background: transparent; }"
                      "QTabBar::tab:selected { border: 1px solid palette(mid); background: palette(midlight); }"
                      "QTabBar::tab:hover { border: 1px solid palette(mid); }");
        break;
    default:
        setDocumentMode(false);
        // An empty sheet removes the rules of the button styles and brings back the platform's own
        // tabs.
        setStyleSheet(QString());
        break;
    }
}

} // namespace kest
