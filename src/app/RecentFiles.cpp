// RecentList: move-to-top, removal of vanished files, menus.
#include "app/RecentFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace kest {

// Entries added here are stored in menu form, with ampersands doubled, so fillMenu can pass them
// to Qt as they are, while path and pathFromCaption turn them back into plain paths. setEntries
// takes its strings unchanged, so they must already be in menu form.
RecentList::RecentList(Qt::CaseSensitivity compare)
    : m_compare(compare)
{
}

QString RecentList::menuForm(const QString& path)
{
    QString form = path;
    form.replace('&', "&&");
    return form;
}

QString RecentList::pathFromCaption(const QString& caption)
{
    QString path = caption;
    const qsizetype first = path.indexOf('&');
    if (first >= 0)
        path.remove(first, 1);
    path.replace("&&", "&");
    return path;
}

QString RecentList::path(int index) const
{
    QString p = m_entries.value(index);
    p.replace("&&", "&");
    return p;
}

void RecentList::add(const QString& path)
{
    const QString entry = menuForm(path);
    // Builds the new order beside the old list: with A, B, C stored, adding B gives B, A, C, or A,
    // C when B is not a file.
    QStringList next;
    if (QFileInfo(path).isFile())
        next << entry;
    for (const QString& old : std::as_const(m_entries))
        if (old.compare(entry, m_compare) != 0)
            next << old;
    m_entries = next;
}

void RecentList::fillMenu(QMenu* menu, int maxFiles, bool skipEmpty) const
{
    if (!menu)
        return;
    menu->clear();
    for (int i = 0; i < m_entries.size() && i < maxFiles; ++i) {
        if (skipEmpty && m_entries[i].isEmpty())
            continue;
        QAction* item = menu->addAction(m_entries[i]);
        item->setObjectName(QStringLiteral("File%1").arg(i));
        item->setData(i);
    }
    menu->setEnabled(!menu->isEmpty());
}

} // namespace kest
