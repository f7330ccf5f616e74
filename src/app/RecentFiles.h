// RecentList: a most-recent-first list of paths (recent files, recent projects) and the menus
// built from it.
#pragma once

#include <QStringList>

class QMenu;

namespace kest {

class RecentList {
public:
    // The file list compares paths without regard to letter case, the project list exactly.
    explicit RecentList(Qt::CaseSensitivity compare);

    // Entries hold paths with every "&" doubled (their menu form).
    const QStringList& entries() const { return m_entries; }
    void setEntries(const QStringList& entries) { m_entries = entries; }
    void clear() { m_entries.clear(); }
    // The plain path of entry index (its "&&" back to "&").
    QString path(int index) const;

    // Moves path to the top when the file exists, and drops every other entry equal to it;
    // a path whose file is gone is only dropped.
    void add(const QString& path);

    // Recovers a path from a menu caption: the first "&" goes (an accelerator), then "&&" -> "&".
    static QString pathFromCaption(const QString& caption);
    static QString menuForm(const QString& path);

    // Empties menu and fills it with entries 0 .. maxFiles - 1 (items "File%d", data = index);
    // skipEmpty drops empty paths (the project list).
    void fillMenu(QMenu* menu, int maxFiles, bool skipEmpty = false) const;

private:
    Qt::CaseSensitivity m_compare;
    QStringList m_entries;
};

} // namespace kest
