// EditorView: one QScintilla view with the operations Kest's commands use. Text is bytes:
// a loaded file is kept byte for byte (line breaks, final line break, invalid UTF-8 included)
// and shown as UTF-8.
#pragma once

#include "base/EditorSettings.h"
#include "base/KeyBindings.h"

#include "rlang/RangeMarks.h"

#include <Qsci/qsciscintilla.h>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <bitset>
#include <functional>
#include <vector>

namespace kest {

enum class LineBreak { CrLf, Lf, Cr };

// The line break new lines get for loaded bytes: only LF gives LF, only CR gives CR, both give
// CR LF; neither gives the platform's own (LF here).
LineBreak detectLineBreak(QByteArrayView bytes);
LineBreak lineBreakFor(bool hasCr, bool hasLf);

class EditorView : public QsciScintilla {
    Q_OBJECT
public:
    explicit EditorView(QWidget* parent = nullptr);

    // Replaces the text with the file's bytes, in a read-only view too: as many as it held when it
    // opened, and only from a regular file. When the file cannot be read to that end, error holds
    // the reason and the text is the one before the load.
    // The file is read into a new document (or taken from the start's read-ahead) that replaces
    // the view's own, and the views sharing the document with this one show the new one too.
    bool loadFile(const QString& path, QString* error = nullptr);
    // This view shows primary's document, and follows it when primary loads a file.
    void shareDocumentOf(EditorView& primary);
    void setBytes(QByteArrayView bytes);
    QByteArray bytes() const;
    // Writes the text with writeFileSafely; error names path and the reason.
    bool saveFile(const QString& path, QString* error = nullptr) const;
    LineBreak lineBreak() const { return m_lineBreak; }
    void setLineBreak(LineBreak lineBreak);

    // The document's modified flag: set by every change to the text and by the document
    // window, cleared by load, save and reload.
    bool modifiedFlag() const { return m_modified; }
    void setModifiedFlag(bool modified);

    // Caret as 1-based line and display column (tabs expanded).
    int caretLine() const;
    int caretColumn() const;
    // Lines for the status bar: at least 1, and at least the caret's line; the empty line after
    // a final line break is no line of the text.
    int lineCountForStatus() const;
    // Moves the caret to a 1-based line and character column, clamped to the text.
    void goToLineColumn(int line, int column = 1);

    bool hasUndo() const;
    void clearUndoHistory();

    // Key bindings replace the view's whole key table.
    void setKeyBindings(const KeyBindingList& bindings);
    // Runs an editor command by number; false when the view has no such command.
    bool runEditorCommand(int command);
    // Commands the view leaves to its owner (bracket matching, block indent, case changes...).
    void setCommandHandler(std::function<bool(int command)> handler) { m_commandHandler = std::move(handler); }
    // Told before (starting) and after each editor command a key runs (the macro recorder).
    void setCommandWatcher(std::function<void(int command, bool starting)> watcher) { m_commandWatcher = std::move(watcher); }
    // Runs an edit as one the user makes by typing (macro playback).
    void runUserEdit(const std::function<void()>& edit) { runTypedEdit(edit); }

    void applyEditorSettings(const EditorSettings& settings, const FontSettings& font);
    void setShowLineNumbers(bool on);
    bool showLineNumbers() const { return m_lineNumbers; }
    void setShowSpecialChars(bool on);
    // Word wrap stays off in a document that held a line longer than NoWrapLineLength when it
    // was loaded.
    void setWordWrapOn(bool on);
    static constexpr long NoWrapLineLength = 1L << 20;
    // A second view of the same document wraps as this one does.
    void takeWrapFrom(const EditorView& primary);
    void setActiveLineColor(const QColor& color); // invalid: no active-line colour
    // Trims the trailing blanks of every line typed on since the text was loaded or last
    // trimmed, the caret's line included, when the trim option is on. Lines nobody edited keep
    // their bytes, so an unchanged file saves as it was read. Leaving an edited line trims it too.
    void trimEditedLines();
    QColor activeLineColor() const { return m_activeLineColor; }
    int optionBits() const { return m_options; }
    QFont editorFont() const { return m_font; }
    // The text colour of the editor font setting (black when it names none).
    QColor textColor() const { return m_textColor; }

    // Counts every change of the text (loads included): equal counts mean the same text.
    quint64 changeCount() const { return m_changeCount; }

    // Byte positions and ranges of the text.
    long caretPosition() const;
    long selectionStart() const;
    long selectionEnd() const;
    bool hasSelectionRange() const { return selectionStart() != selectionEnd(); }
    QByteArray textRange(long start, long end) const;
    // Replaces [start, end) by bytes as one edit (an empty range inserts).
    void replaceRange(long start, long end, const QByteArray& bytes);
    // Selects [anchor, caret) or (caret, anchor] and scrolls the caret into view.
    void selectRange(long anchor, long caret);
    // Replaces the selection (or inserts at the caret) and leaves the caret after the text.
    void replaceSelection(const QByteArray& bytes);
    // The word touching pos (inside it or at either end), as a byte range; empty when none.
    std::pair<long, long> wordRangeAt(long pos) const;
    long firstVisibleLine() const;
    void setFirstVisibleLine(long line);
    // Block indent (in) or unindent: every line the selection touches (a last line the
    // selection only reaches at its start is left out), or the caret line, moves by one
    // indentation step; the selection keeps covering the same text.
    void shiftIndentation(bool in);

    // Many changes in one go (a replace run, the undo of one): QScintilla's handling of change
    // notifications grows with their number, so they are muted in between and the whole edit is
    // reported once at its end (textChanged, linesChanged, textEdited), when changed is set.
    // Edits nest; the outermost end reports.
    void beginBulkEdit();
    void endBulkEdit(bool changed);

    // Line selection mode: every selection covers whole lines (the commands that copy, cut and
    // change the selection see those lines). Off is the normal character selection.
    void setLineSelectionMode(bool on);
    bool lineSelectionMode() const { return m_lineSelect; }

    // Bracket pairs: "()", "{}", "[]", "<>". A bracket takes part only where the highlighter
    // shows a symbol (symbolStyles). The bracket right of the caret, else the one left of it,
    // and its partner are drawn bold in red (navy when the symbol colour is red); never while
    // text is selected.
    // The bracket drawn and its partner (byte positions; -1 when none).
    std::pair<long, long> highlightedBrackets() const { return {m_bracket, m_bracketPartner}; }
    // The partner of the symbol bracket at pos, counting nested pairs of symbol brackets;
    // -1 when pos holds no symbol bracket or it has no partner within BracketSearchReach
    // bytes of it (the search runs after every key and caret move, and a search forwards
    // styles the text it passes, so it must not cross a whole big document).
    long matchingBracket(long pos);
    static constexpr long BracketSearchReach = 1L << 20;
    // Moves the caret to the partner of the symbol bracket right of the caret; false (nothing
    // done) with a selection, without such a bracket or without a partner.
    bool goToMatchingBracket();
    const std::bitset<256>& symbolStyles() const { return m_symbolStyles; }

    void setLexer(QsciLexer* lexer = nullptr) override;

    // Drags from the frame's tool panel (a tree view or a list view of this program) are
    // accepted and handed to the handler on drop; without a handler they are refused.
    void setToolDropHandler(std::function<void()> handler) { m_toolDropHandler = std::move(handler); }

signals:
    // The caret or the selection moved (the status bar follows).
    void caretMoved();
    // The text changed (typing, commands, paste, undo).
    void textEdited();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Files dragged from a file manager go to the frame, which opens them; text drags stay here.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // Runs an edit the user makes (typed text, a key's command, a paste, a drop). While no
    // assistive tool listens, QScintilla's per-change notification is muted in between: it
    // counts the characters from the start of the text for the tool, which costs a whole pass
    // over the text at every key. The edit is reported once at its end instead (textChanged,
    // linesChanged, textEdited), as a bulk edit is.
    void runTypedEdit(const std::function<void()>& edit);
    bool runViewCommand(int command);
    void onModified(int position, int type, const char* text, int length, int linesAdded, int line,
                    int foldNow, int foldPrev, int token, int annotationLines);
    void updateGutter();
    // Shows document (holding one reference, which passes to the view) in place of the view's
    // own, with the settings Scintilla keeps per document carried over.
    void adoptDocument(void* document);
    void forgetBrackets();
    // The option bits that QScintilla or our own handlers carry out.
    void applyOptionBits();
    void markEditedLines(int position, int type, int linesAdded);
    bool trimLine(long line);
    void trimMarkedLines(long except);
    void onCaretLineMaybeLeft();
    bool smartTab();
    void movePage(bool down, bool extend);
    void moveLine(bool down, bool extend);
    void showScrollHint(int firstLine);
    bool acceptsTextDrops() const { return m_options & EditorOption::DragDropEditing; }
    void updateCaretShape();
    int bindingFor(int vk, int shift, bool* pending);
    void moveCaretToPageEdge(bool bottom, bool extend);
    void onUpdateUi(int updated);
    void keepLineSelection();
    void updateBracketHighlight();
    void applyBracketLook(int style);
    void prepareBracketLook();
    bool isToolDrag(const QDropEvent* e) const;

    // A hidden mark over the text of every line typed on that was not trimmed since (a marker
    // would give every line of a big text a slot at the first key).
    static constexpr int EditedIndicator = 30;
    RangeMarks editedMarks() const { return RangeMarks(*this, EditedIndicator); }
    // The first line at or after line with an edited mark, or -1.
    long nextEditedLine(long line) const;
    // The position after line and its line break (the text's end for the last line).
    long afterLine(long line) const;

    LineBreak m_lineBreak = LineBreak::Lf;
    bool m_modified = false;
    bool m_loading = false;
    bool m_lineNumbers = false;
    bool m_gutterVisible = true;
    bool m_bookmarkKeys = true;
    bool m_gutterAutoSize = true;
    int m_gutterDigits = 2;
    int m_gutterWidth = 20;
    int m_options = EditorOption::Default;
    bool m_wantTabs = true;
    bool m_trimQueued = false;
    long m_caretLineSeen = 0;
    int m_insertCaret = 0;
    int m_overwriteCaret = 3;
    QFont m_font;
    QFont m_marginFont;
    QColor m_textColor = Qt::black;
    KeyBindingList m_bindings;
    int m_pendingKey = 0;
    int m_pendingShift = 0;
    std::function<bool(int)> m_commandHandler;
    std::function<void(int, bool)> m_commandWatcher;
    std::function<void()> m_toolDropHandler;
    quint64 m_changeCount = 0;
    QList<QPointer<EditorView>> m_sharers; // views showing this view's document
    // The column found at the last caret report: the next report on that line walks from there
    // instead of from the line's start (a line can be megabytes long). Valid while the text
    // before it is unchanged.
    struct ColumnMark {
        long line = -1;
        long pos = -1;
        long column = 0;
        int tabWidth = 0;
        quint64 changeCount = 0;
    };
    mutable ColumnMark m_columnMark;
    long columnAt(long pos) const;
    // Counts a change of the text at changedAt.
    void keepColumnMark(long changedAt);
    int m_bulkDepth = 0;
    long m_bulkMask = 0;
    bool m_bulkChanged = false;
    bool m_typedEditOpen = false;
    // The changes announced inside the open typed edit.
    struct TypedChange {
        long position;
        long inserted; // bytes inserted; 0 for a deletion
        int type;
    };
    std::vector<TypedChange> m_typedChanges;
    QColor m_activeLineColor;
    bool m_lineSelect = false;
    std::bitset<256> m_symbolStyles;
    QMetaObject::Connection m_lexerFontWatch;
    bool m_wrapWanted = false;
    bool m_hasLongLine = false;
    long m_bracket = -1;
    long m_bracketPartner = -1;
    // The last partner search: bracket position and text change count it was made for.
    long m_partnerCacheFor = -1;
    quint64 m_partnerCacheCount = 0;
    long m_partnerCache = -1;
};

} // namespace kest
