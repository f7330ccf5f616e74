// EditorView: one QScintilla view with the operations Kest's commands use. Text is bytes:
// a loaded file is kept byte for byte (line breaks, final line break, invalid UTF-8 included)
// and shown as UTF-8.
#pragma once

#include "base/KeyBindings.h"
#include "base/KestSettings.h"

#include <Qsci/qsciscintilla.h>
#include <QByteArray>
#include <QHash>
#include <functional>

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

    // Replaces the text with the file's bytes; error holds the reason when it cannot be read.
    bool loadFile(const QString& path, QString* error = nullptr);
    void setBytes(QByteArrayView bytes);
    QByteArray bytes() const;
    // Writes the text atomically (temporary file renamed over path).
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
    // Lines for the status bar: at least 1.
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

    void applyEditorSettings(const EditorSettings& settings, const FontSettings& font);
    void setShowLineNumbers(bool on);
    bool showLineNumbers() const { return m_lineNumbers; }
    void setShowSpecialChars(bool on);
    void setWordWrapOn(bool on);
    void setActiveLineColor(const QColor& color); // invalid: no active-line colour
    int optionBits() const { return m_options; }
    QFont editorFont() const { return m_font; }
    // The text colour of the editor font setting (black when it names none).
    QColor textColor() const { return m_textColor; }

signals:
    // The caret or the selection moved (the status bar follows).
    void caretMoved();
    // The text changed (typing, commands, paste, undo).
    void textEdited();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    // Files dragged from a file manager go to the frame, which opens them; text drags stay here.
    void dragEnterEvent(QDragEnterEvent* e) override;

private:
    void onModified(int position, int type, const char* text, int length, int linesAdded, int line,
                    int foldNow, int foldPrev, int token, int annotationLines);
    void updateGutter();
    void updateCaretShape();
    int bindingFor(int vk, int shift, bool* pending);
    void moveCaretToPageEdge(bool bottom, bool extend);

    LineBreak m_lineBreak = LineBreak::Lf;
    bool m_modified = false;
    bool m_loading = false;
    bool m_lineNumbers = false;
    bool m_gutterVisible = true;
    bool m_gutterAutoSize = true;
    int m_gutterDigits = 2;
    int m_gutterWidth = 20;
    int m_options = EditorOption::Default;
    int m_insertCaret = 0;
    int m_overwriteCaret = 3;
    QFont m_font;
    QFont m_marginFont;
    QColor m_textColor = Qt::black;
    KeyBindingList m_bindings;
    int m_pendingKey = 0;
    int m_pendingShift = 0;
    std::function<bool(int)> m_commandHandler;
};

} // namespace kest
