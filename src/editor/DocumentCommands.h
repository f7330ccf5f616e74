// DocumentCommands: the commands of the document windows — edit, file, format, search, split,
// window stepping — registered once, with the document menus (File, Edit, Format, Search) and
// the view's pop-up menu built from tables. The commands act on the document they follow (the
// active one) and show its own state: what a document sets on them is kept per document.
#pragma once

#include "commands/MenuTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace kest {

class CommandRegistry;
class TfrmEditor;

// A document's own enabled and checked states of the document commands, by command name.
struct DocumentCommandState {
    QHash<QString, bool> enabled;
    QHash<QString, bool> checked;
};

class DocumentCommands : public QObject {
    Q_OBJECT
public:
    // Registers the document commands (the frame's File commands and the formatted copies they
    // name must be registered already) and builds the document menus, parented to menuParent.
    DocumentCommands(CommandRegistry& commands, QWidget* menuParent);

    // One document command: its row and what it runs on a document.
    struct Entry;

    // The document the commands act on and show; null disables them.
    void follow(TfrmEditor* document);
    TfrmEditor* target() const;

    // A document's state of one of its commands; the command shows it while it follows the document.
    void setEnabled(TfrmEditor& document, const QString& name, bool enabled);
    void setChecked(TfrmEditor& document, const QString& name, bool checked);
    // Runs a command on document: through its action when the commands follow it (so whoever
    // watches the commands sees it run), else directly.
    void run(TfrmEditor& document, const QString& name);

    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* formatMenu() const { return m_formatMenu; }
    QMenu* searchMenu() const { return m_searchMenu; }
    QMenu* recentFilesMenu() const;
    QMenu* contextMenu() const { return m_contextMenu; }
    // The commands each document has, in the order they were registered.
    QList<QAction*> commands() const { return m_actions; }

    static const MenuItem& fileMenuTable();
    static const MenuItem& editMenuTable();
    static const MenuItem& formatMenuTable();
    static const MenuItem& searchMenuTable();
    static const MenuItem& contextMenuTable();
    // The key-table commands that run as document commands, by editor command number.
    static const QList<QPair<int, const char*>>& keyCommands();

private:
    void show(TfrmEditor* document);

    CommandRegistry& m_commands;
    QList<QAction*> m_actions;
    QHash<QAction*, bool> m_defaultChecked;
    QHash<QString, void (*)(TfrmEditor&)> m_runs;
    QPointer<TfrmEditor> m_target;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QMenu* m_searchMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
};

} // namespace kest
