// TfrmEditor: one document window — its view, its name, the modified state, save, save as,
// reload, close. Its commands are the documents' shared ones (DocumentCommands).
#pragma once

#include "base/SettingsChannel.h"
#include "editor/DocumentCommands.h"
#include "editor/EditorView.h"
#include "editor/TextCommands.h"
#include "editor/Utf8Text.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QKeyEvent;
class QMenu;
class QSplitter;
class QTimer;

namespace kest {

class DocumentHost;
class ParameterTipProposal;
class TfrmConfirmReplace;
class TextSearch;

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

    // The document part of loading a file into this window: text, name, read-only state (from
    // the file's attribute alone: a reused window leaves its own behind), unmodified. A path where
    // nothing exists leaves the text empty and still names it. A file that cannot be read shows
    // the error with its path and returns false, the window as it was.
    bool loadDocument(const QString& path);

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

    // The view's pop-up menu (shared by the documents, acting on the active one).
    QMenu* contextMenu() const;
    // A command of the window by its object name ("FileSaveCmd", "EditUndo", ...): the one
    // command of that name, which acts on the active document. An unknown name is a programming
    // error.
    QAction* command(const QString& name) const;
    // This window's own state of its commands, shown while it is the active document.
    DocumentCommandState& commandState() { return m_commandState; }
    void setCommandEnabled(const QString& name, bool enabled);
    void setCommandChecked(const QString& name, bool checked);

    DocumentHost& host() const { return m_host; }

    // The drop handler of the primary view for drags from the project tree or the file browser.
    void DropFromToolPanel();

    // Search state (ufrmEditorSearch.cpp): the seven options are copied from the main window at
    // creation and written back after every confirmed dialog.
    bool SearchBackwards = false;
    bool SearchCaseSensitive = false;
    bool SearchFromCaret = false;
    bool SearchSelectionOnly = false;
    bool SearchTextAtCaret = false;
    bool SearchWholeWords = false;
    bool SearchRegex = false;
    QString SearchText;
    QString ReplaceText;
    QStringList ReplaceHistory;
    // False: the next search covers the whole text (from its start, or its end backwards).
    bool NextSearchFromCaret = false;
    bool BackwardsRequested = false;

    void ShowSearchDialog(bool replace);
    // One find (selects the occurrence) or one replace run (asks before each replacement) on the
    // active view; returns the number of occurrences found. None: a beep and "Text not found".
    int DoSearchReplace(bool replace, bool backwards);
    void Find();
    void FindAgain();
    void FindBackwards();
    void Replace();
    void SearchAndReplace();
    void GotoLine();

    // Format commands (ufrmEditorFormat.cpp); each text command refuses a read-only document.
    void IndentBlock(bool indent);
    void BlockComment();
    void BlockUncomment(bool firstOnly);
    void ChangeWordCase(CaseChange change);
    void ChangeSelectionCase(CaseChange change);
    void DateStamp();
    void SetSelectionMode(bool lines);
    void MatchBracket();

    // Split view (ufrmEditorSplit.cpp). One kind at a time: horizontal stacks the second view
    // above the primary one, vertical puts it at the right. Both views show one document.
    enum class SplitKind { Horizontal, Vertical };
    void ToggleSplit(SplitKind kind);
    bool isSplit(SplitKind kind) const;
    ::QSplitter* splitBar() const { return m_splitter; }
    // The editor options, key table, line numbers, special characters, word wrap, active-line
    // colour, read-only state and selection mode of the primary view, given to the second view.
    void ApplyEditorSettings();
    // Applies the sections the options dialogs changed to both views.
    void applySettingsChange(SettingsChannel::Sections sections);

signals:
    void closed(TfrmEditor* document);
    // The user clicked into one of the window's views.
    void viewClicked(kest::EditorView* view);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool writeTo(const QString& path);
    void onViewChanged(EditorView* view);
    void onViewClicked(EditorView* view);

    // The search state, the split timer and the view handlers.
    void setupEditing();
    void createSplitTimer();
    void attachViewHandlers(EditorView* view);
    bool runViewCommand(EditorView* view, int command);
    // Runs an edit that may change the text in many places with the change notifications of
    // both views muted (see EditorView::beginBulkEdit); edit returns whether it changed the text.
    bool bulkEdit(const std::function<bool()>& edit);
    bool handleKeyPress(EditorView* view, QKeyEvent* event);
    bool handleKeyRelease(EditorView* view, QKeyEvent* event);
    void keepCtrlWForTheDocument();
    // Warns and returns false for a read-only document.
    bool readOnlyGuard(const QString& commandName);
    enum class CommentKind { Comment, UncommentAll, UncommentFirst };
    void commentCommand(CommentKind kind, const QString& commandName);
    int replaceRun(EditorView* view, const TextSearch& engine, qsizetype begin, qsizetype end, qsizetype from,
                   bool backwards);
    int confirmReplacement(EditorView* view, long start);
    void updateSplitCommands();
    void createSecondView(SplitKind kind);
    void removeSecondView();
    void shareViewSettings(EditorView* second);

    DocumentHost& m_host;
    EditorView* m_view = nullptr;
    QPointer<EditorView> m_view2;
    ParameterTipProposal* m_synRPCP = nullptr;
    DocumentCommandState m_commandState;
    bool m_closing = false;
    bool m_functionWordsStyled = false; // the function-word switch the views were styled under
    bool m_closeGranted = false;

    TfrmConfirmReplace* m_confirm = nullptr;       // one question box per replace run

    // Keyboard (ufrmEditorKeys.cpp): the key of the last press in this window whose own
    // modifiers were exactly Ctrl, until that key is released; 0 when none. Ctrl+W closes on
    // the release of W (the release of Ctrl may come first). Any later press replaces it, so a
    // release that went to a dialog leaves nothing behind.
    int m_ctrlChordKey = 0;

    bool m_splitHorizontal = false;
    bool m_splitVertical = false;
    ::QSplitter* m_splitter = nullptr;
    QTimer* m_splitTimer = nullptr;
};

} // namespace kest
