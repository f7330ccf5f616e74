// RLexer: colours R text in a QScintilla editor with the R tokenizer and the shared attributes.
#pragma once

#include "rlang/RAttributeSet.h"

#include <Qsci/qscilexercustom.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kest {

// A QsciLexerCustom works for one editor, so each editor view gets its own RLexer; all of them
// show one RAttributeSet. Style numbers are the token kinds (RTokenKind); description(style) is
// the name of the attribute the kind is shown with ("Identifier" for Invalid, none for EndOfLine).
//
// Colours and font: an attribute's own colour wins; where it is "none" the lexer's colour shows,
// which is the editor's: set it with setColor(c) / setPaper(c) (all styles, or before the lexer is
// attached with setDefaultColor / setDefaultPaper), and the font with setFont(f) or setDefaultFont.
// An attribute's bold, italic and underline bits are applied over that font. A change of the
// attribute set re-applies the styles to the editor at once; the text is not rescanned, since the
// token kinds do not depend on the attributes.
//
// Styling is in bulk: the kinds of a whole run of lines go to the editor with one
// SCI_SETSTYLINGEX call per chunk of about 64 KB. A line longer than 256 KB is styled in pieces
// that end where the tokenizer may resume (a blank or a bracket outside strings and comments),
// only as far as the editor asks, and after an edit from shortly before the edit, not from the
// line's start.
//
// Lines are coloured on their own, so a far jump (Ctrl+End, the scroll bar, Go to line) does not
// colour the text it passes over: just before a view paints, unstyled text more than FarAhead
// bytes above what it shows is marked pending (PendingIndicator, a hidden indicator kept by the
// document, so it follows edits and every view of the text sees it) and is coloured once a view
// shows it or prepareStyles asks for it. A request of the editor for more than FarAhead bytes of
// lines (the line it lays out after a jump, a recolour) colours only its last line and leaves the
// lines before it pending; colourFully colours everything it is given.
class RLexer : public QsciLexerCustom {
    Q_OBJECT

public:
    explicit RLexer(std::shared_ptr<RAttributeSet> attributes, QObject* parent = nullptr);

    const std::shared_ptr<RAttributeSet>& attributes() const { return m_attributes; }

    // The attribute a style is shown with (RAttribute::None for EndOfLine and unknown styles).
    static RAttribute attributeOfStyle(int style);

    const char* language() const override;
    QString description(int style) const override;
    const char* wordCharacters() const override;
    int defaultStyle() const override;
    int braceStyle() const override;
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;

    // Styles from start (a line start) to the end of the line that holds end - 1.
    void styleText(int start, int end) override;

    // The next styling request colours no further than a screenful past the lines the editor shows.
    // Meant for attaching the lexer to an editor: QScintilla then asks for the whole text at once,
    // while lines are coloured on their own, so the rest can follow as the view reaches it. A change
    // of the text before that request cancels the limit. An explicit SCI_COLOURISE afterwards
    // styles all it asks for.
    void styleNextRequestToViewOnly() { m_toViewOnly = true; }

    void setEditor(QsciScintilla* editor) override;

    // The document's indicator marking pending text; views hide it.
    static constexpr int PendingIndicator = 31;
    // How far below the styled text a view may show before the text between is left pending.
    static constexpr long FarAhead = 1024 * 1024;

    // Makes the styles of [from, to) right for reading, colouring no more than that span needs:
    // unstyled text far above it is left pending, as for a view's jump.
    void prepareStyles(long from, long to);
    // Colours all of [from, to), leaving nothing pending there (for exports and printing).
    void styleFully(long from, long to);

public slots:
    void setColor(const QColor& color, int style = -1) override;
    void setPaper(const QColor& color, int style = -1) override;
    void setFont(const QFont& font, int style = -1) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Colours the pending lines the editor is about to paint, and leaves far text above pending.
    void prepareShownLines();
    // prepareStyles without colouring past where styling stands; returns where it stands.
    long readyShownStyles(long from, long to);
    // Styles from pos, where styling stands, to stop (a line start); a long line is styled in
    // pieces and its rest past end waits. Returns where styling stopped.
    long styleLines(QsciScintilla* editor, long pos, long stop, long end);
    // Colours the pending text in [from, to) (whole lines) and gives the end of what it coloured.
    long stylePending(QsciScintilla* editor, long from, long to);
    // Frees a big buffer one very long line needed.
    void releaseBuffers();
    // Tells the editor the effective colours and font of the given style, or of all (-1).
    void applyStyles(int style = -1);
    // The kinds of the bytes [from, to) into m_kinds (their text in m_text).
    void scanRange(QsciScintilla* editor, long from, long to);
    void styleRange(QsciScintilla* editor, long from, long to);
    // Styles a piece of a long line from from (where a scan may start) and gives its end.
    long styleLongLinePiece(QsciScintilla* editor, long from, long lineEnd);
    // Where the scan of a long line may resume to style it from styled on.
    static long resumePoint(const QsciScintilla* editor, long lineStart, long styled);

    std::shared_ptr<RAttributeSet> m_attributes;
    bool m_toViewOnly = false;
    bool m_styleAll = false;
    QMetaObject::Connection m_textChanged;
    std::vector<char> m_text;
    std::vector<std::uint8_t> m_kinds;
};

// Colours [from, to) of the view completely with whatever lexer it has (none: nothing to do).
void colourFully(QsciScintilla& view, long from, long to);

} // namespace kest
