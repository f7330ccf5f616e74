// TfrmEditor: one document window — its view, its name, the modified state, save, save as,
// reload, close, and the plain edit commands.
#pragma once

#include "editor/EditorView.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

namespace kest {

class DocumentHost;
class ParameterTipProposal;

// A window caption as the key that joins a document to its tab: every "*", "<" and ">"
// removed and every "&" doubled.
QString CaptionKey(const QString& text);

class TfrmEditor : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEditor(DocumentHost& host, QWidget* parent = nullptr);
    ~TfrmEditor() override;

    // Full path, or "Untitled" + number for a document never saved.
    QString DocumentName;
    bool SavedOnce = false;
    QString ActiveViewName = QStringLiteral("synEditor");
    // The argument list the last parameter tip left for Ctrl+keypad "*" to insert.
    QString TipParameters;

    EditorView* synEditor() const { return m_view; }
    EditorView* synEditor2() const { return m_view2; }
    // The parameter-tip proposal of the primary view.
    ParameterTipProposal* synRPCP() const { return m_synRPCP; }
    // The view named by ActiveViewName (the primary view without a split).
    EditorView* activeView() const;
    // Installs or removes the second view of a split (the split window owns it).
    void setSecondView(EditorView* view);

    bool isUntitled() const;
    bool isModified() const;
    bool isReadOnly() const;

    // The document part of loading a file into this window: name, text, read-only state,
    // unmodified. A path that does not exist leaves the text empty and still names it.
    void loadDocument(const QString& path);

    void MarkModified();
    void UpdateCaption();
    void UpdateSaveCommand();
    void ClearModifiedWhenUndone();
    // Returns true when the document was written.
    bool Save();
    bool SaveAs();
    void Reload();
    // The close question: true when the window may close (asking to save a modified document).
    bool CloseQuery();
    // The frame asked already; the next close runs without a question.
    void grantClose() { m_closeGranted = true; }
    void ToggleLineNumbers();
    void SetShowSpecialChars(bool on);
    void SetWordWrap(bool on);
    void setReadOnly(bool readOnly);

    // The main window calls this when the window becomes the active document.
    void activated();

    // The window's menus, merged into the main menu while it is active: File, Edit, Format, Search.
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* formatMenu() const { return m_formatMenu; }
    QMenu* searchMenu() const { return m_searchMenu; }
    QMenu* recentFilesMenu() const { return m_recentMenu; }
    QMenu* contextMenu() const { return m_contextMenu; }
    // A command of the window by its object name ("FileSaveCmd", "EditUndo", ...).
    QAction* command(const QString& name) const;
    QList<QAction*> commands() const;

    DocumentHost& host() const { return m_host; }

signals:
    void closed(TfrmEditor* document);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createCommands();
    void createMenus();
    QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    QAction* addFrameCommand(const QString& name, const QString& caption, const QString& frameName,
                             const QString& shortcutText = {});
    bool writeTo(const QString& path);
    void onViewChanged(EditorView* view);
    void onViewClicked(EditorView* view);

    DocumentHost& m_host;
    EditorView* m_view = nullptr;
    QPointer<EditorView> m_view2;
    ParameterTipProposal* m_synRPCP = nullptr;
    QList<QAction*> m_commands;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QMenu* m_searchMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
    bool m_closing = false;
    bool m_closeGranted = false;
};

} // namespace kest
