// QScintilla lexers for the Scintilla lexers QScintilla has no class for, and two small variants.
#pragma once

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerhtml.h>

namespace kest {

// Scintilla's "vbscript" lexer: VBScript keywords, comments, strings, numbers, dates.
class VBScriptLexer : public QsciLexer {
    Q_OBJECT
public:
    enum { Default = 0, Comment, Number, Keyword, String, Preprocessor, Operator, Identifier, Date,
           UnclosedString };
    explicit VBScriptLexer(QObject* parent = nullptr) : QsciLexer(parent) {}
    const char* language() const override { return "MS VBScript"; }
    const char* lexer() const override { return "vbscript"; }
    bool caseSensitive() const override { return false; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    const char* keywords(int set) const override;
};

// Scintilla's "asm" lexer with x86 instruction, register and directive lists.
class AsmLexer : public QsciLexer {
    Q_OBJECT
public:
    enum { Default = 0, Comment, Number, String, Operator, Identifier, CpuInstruction, FpuInstruction,
           Register, Directive, DirectiveOperand, CommentBlock, Character, UnclosedString,
           ExtendedInstruction, CommentDirective };
    explicit AsmLexer(QObject* parent = nullptr) : QsciLexer(parent) {}
    const char* language() const override { return "x86 Assembly"; }
    const char* lexer() const override { return "asm"; }
    bool caseSensitive() const override { return false; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    const char* keywords(int set) const override;
};

// Scintilla's style for "{$...}" variables in PHP strings.
inline constexpr int PhpComplexVariableStyle = 104;

// QScintilla's HTML lexer, with a name for the PHP complex-variable style it leaves unnamed
// (a style without a description is never given its colours).
class HtmlLexer : public QsciLexerHTML {
    Q_OBJECT
public:
    explicit HtmlLexer(QObject* parent = nullptr) : QsciLexerHTML(parent) {}
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
};

// Scintilla's "phpscript" lexer: a whole file of PHP code, in the hypertext lexer's PHP styles.
class PhpLexer : public QsciLexer {
    Q_OBJECT
public:
    enum { PhpStart = QsciLexerHTML::PHPStart, ComplexVariable = PhpComplexVariableStyle,
           FirstPhpStyle = QsciLexerHTML::PHPDefault, LastPhpStyle = QsciLexerHTML::PHPOperator };
    explicit PhpLexer(QObject* parent = nullptr) : QsciLexer(parent) {}
    const char* language() const override { return "PHP"; }
    const char* lexer() const override { return "phpscript"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    const char* keywords(int set) const override;

private:
    HtmlLexer m_html;   // the source of the PHP styles' names and looks
};

// Plain text: every character in the one default style. Its words are runs of every character
// from '!' to code 255 except ','. Styled here rather than by Scintilla's "null" lexer, whose
// instance in every document holds nine empty keyword lists (some 9 KB).
class PlainLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit PlainLexer(QObject* parent = nullptr) : QsciLexerCustom(parent) {}
    const char* language() const override { return "General"; }
    const char* wordCharacters() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;
};

} // namespace kest
