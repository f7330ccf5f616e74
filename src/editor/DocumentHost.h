// DocumentHost: what a document window asks of the main window that owns it.
#pragma once

#include "base/KeyBindings.h"

#include <QString>
#include <QStringList>

namespace kest {

struct AppSettings;
struct EditorSettings;
struct FontSettings;
struct SearchSettings;
class SettingsChannel;
class CommandRegistry;
class DocumentCommands;
class EditorView;
class TfrmEditor;

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // The settings sections a document reads, current and read-only.
    virtual const AppSettings& appSettings() const = 0;
    virtual const EditorSettings& editorSettings() const = 0;
    virtual const FontSettings& fontSettings() const = 0;
    virtual const KeyBindingList& keyBindings() const = 0;
    virtual const SearchSettings& searchSettings() const = 0;
    virtual const QStringList& searchTextHistory() const = 0;
    // Tells every document which of those sections the options dialogs changed.
    virtual const SettingsChannel& settingsChannel() const = 0;
    // The settings a document changes: the folder of its last load or save, the search options
    // and the search text list of its last search.
    virtual void setLastPath(const QString& folder) = 0;
    virtual void setSearchOptions(const SearchSettings& options) = 0;
    virtual void setSearchTextHistory(const QStringList& history) = 0;
    virtual int untitledCounter() const = 0;
    // The next document window opens maximised; taking it clears it.
    virtual bool takeMaximizeNextWindow() = 0;

    // The program's commands by name, and the document commands among them.
    virtual CommandRegistry& commands() const = 0;
    virtual DocumentCommands& documentCommands() const = 0;
    virtual void AddRecentFile(const QString& path) = 0;

    // Status bar panel text (0..5) and the standard panel writers.
    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual void UpdateCaretStatus(EditorView* view) = 0;
    virtual void ShowFileSize(const QString& path) = 0;

    // The document's tab: caption marker ("*" or nothing), stored path and caption after a
    // rename. The frame links each tab to its window directly.
    virtual void SetTabMarker(TfrmEditor* document, const QString& marker) = 0;
    virtual void renameTab(TfrmEditor* document, const QString& path) = 0;
    // The highlighter mark of the document's tab: -1 follows the extension.
    virtual int highlighterMark(const TfrmEditor* document) const = 0;
    // Chooses the document's highlighter by the extension of its name (sniffing its first lines
    // when the extension says nothing).
    virtual void chooseHighlighterByExtension(TfrmEditor* document) = 0;
    // The same choice for a file about to be read into the document, from its path and its first
    // bytes: a highlighter attached to a big text first clears the styles of all of it.
    virtual void chooseHighlighterForFile(TfrmEditor* document, const QString& path, const QByteArray& head) = 0;
    // Applies the highlighter the active tab remembers, or chooses by extension for -1.
    virtual void applyRememberedHighlighter(TfrmEditor* document) = 0;
    // Steps to the next (+1) or previous (-1) tab, wrapping, and brings its window forward.
    virtual void stepTab(int direction) = 0;

    // The save dialog of the main window: starts in folder with the proposed name; returns the
    // chosen path with DefaultSaveExtension already applied, or an empty string on cancel.
    virtual QString runSaveDialog(const QString& folder, const QString& proposedName) = 0;

    // The Read only command's check mark.
    virtual bool readOnlyCommandChecked() const = 0;
    virtual void setReadOnlyCommand(bool checked) = 0;

    // The frame's Save tool button and Save all follow the active document's modified state.
    virtual void documentSaveStateChanged(bool modified) = 0;
    // Lifecycle notifications: the frame applies the rules for commands that follow documents.
    virtual void documentCreated(TfrmEditor* document) = 0;
    virtual void documentClosing(TfrmEditor* document) = 0;
    // The view's font or colours changed: its highlighter restyles over the new look.
    virtual void editorLookChanged(EditorView* view) = 0;
    // True while the frame's filter box has the keyboard focus (Paste goes there).
    virtual bool pasteIntoFilterBox() = 0;

    // What a drag that started in the project tree or the file browser carries:
    // DragSourceKind 0 the project's root node, 1 a group node, -1 a single file whose path is
    // DraggedPath (empty when the drag carries none; cleared when a drag ends).
    struct DragState {
        int DragSourceKind = -1;
        QString DraggedPath;
    };
    virtual DragState& dragState() = 0;
    // Opens what such a drag carries, as a drop on the frame does: every file of the project or
    // of the selected group, or the one file (warning when it does not exist or its file type is
    // not recognised).
    virtual void dropDraggedItem() = 0;
};

} // namespace kest
