// The view operations the R commands need: copying parts of the text to the clipboard, moving
// the caret and the view, and the word at the caret.
#pragma once

#include <QByteArray>
#include <QString>

class QsciScintilla;

namespace kest {

class EditorView;

// The text the view's Copy would put on the clipboard: the selected ranges in turn (whole lines
// in line selection mode), each row of a rectangular selection ending in a line break; empty
// when nothing is selected.
QString selectedText(const QsciScintilla& view);

// The caret's line as the line mode copies it, with its line break; a last line without one
// gets the line break the document uses, so the console runs it. Empty for an empty last line.
QString caretLineText(const QsciScintilla& view);

// The whole text as the view holds it (UTF-8).
QByteArray viewBytes(const QsciScintilla& view);

// Lines first to last (0-based, clamped) without the last one's line break.
QString linesText(const QsciScintilla& view, int first, int last);

// 0-based caret line; moves the caret to the start of `line`, clamped, with no selection.
int caretLineNumber(const QsciScintilla& view);
void putCaretAtLineStart(QsciScintilla& view, int line);

// Scrolls so that the caret's line is the top line and puts the caret at its start.
void caretLineToTop(QsciScintilla& view);

// SelectedWord for a view: the selection when it lies on one line, otherwise the run of
// word characters around the caret (those left of it and those from it rightwards). Word
// characters are the lexer's; without a lexer that names them ".", digits, ASCII letters, "_"
// and the Latin-1 letters.
QString selectedWordOf(const QsciScintilla& view);

// The word-character rule of selectedWordOf for a given character set (nullptr: the default).
bool isWordCharacter(char32_t c, const char* lexerWordCharacters);

} // namespace kest
