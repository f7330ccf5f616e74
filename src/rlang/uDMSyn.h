// TdmSyn: the highlighter module, the set of eighteen highlighters and their assignment to editors.
#pragma once

#include "rlang/SynFileTypes.h"
#include "rlang/SynHighlighterBase.h"

#include <QObject>
#include <QStringList>
#include <array>

class QFont;
class QsciLexer;
class QsciScintilla;

namespace kest {

// Created once at start-up, before the main window; lives until the program ends. Knows no
// window: the main window fills its combo box and menu from listNames/sortedListNames and
// calls the choose and apply operations for a document's views.
//
// Lexers: a QScintilla lexer styles the one editor it is attached to, so every view gets its
// own lexer instance, owned by the view. The highlighter (highlighter(i)) holds the element
// attributes all its instances follow; the colour dialog and the colour files edit those, and
// every editor using the highlighter repaints at once.
class TdmSyn : public QObject {
    Q_OBJECT
public:
    // Creates the set and loads every highlighter's colour file.
    explicit TdmSyn(QObject* parent = nullptr);

    // Set by the start-up code once the first start-up work is done.
    bool StartupDone = false;

    static constexpr int count() { return SynSetCount; }
    // The highlighter at a position of the set (component order), nullptr out of range.
    TSynHighlighter* highlighter(int index) const;
    // Position of the highlighter with that list name, -1 when none.
    int indexOf(const QString& listName) const;
    QStringList listNames() const { return synListNames(); }
    // The order of the combo box, the "Set" submenu and the colour dialog's list.
    QStringList sortedListNames() const { return synSortedListNames(); }

    // The list name choice by file type gives: the extension (dot included, may be empty),
    // then the view's first three lines.
    QString chooseByFileType(const QString& extension, const QsciScintilla* view) const;

    // Assigns the highlighter at index to the view: a new lexer of that highlighter, styled over
    // the view's look (font, text colour and paper it has without a lexer). A view that already
    // shows that highlighter keeps its lexer; a lexer the module gave it before is deleted.
    // An index out of range changes nothing.
    void applyTo(QsciScintilla* view, int index);
    void applyTo(QsciScintilla* view, int index, const SynLook& look);
    // Apply by list name (trimmed): the named highlighter goes to the view and, when there is
    // one, the second view of a split. Returns its index; -1 (nothing changed) for an unknown name.
    int applyByName(QsciScintilla* view, QsciScintilla* secondView, const QString& name);
    // Choose by file type, then apply by that name; returns the index applied.
    int chooseAndApply(QsciScintilla* view, QsciScintilla* secondView, const QString& extension);
    // The position of the highlighter the view shows, -1 when it shows none of the set.
    int assignedIndex(const QsciScintilla* view) const;
    // Gives the view's lexer a new base look, for a font or colour change while a highlighter
    // is assigned (a view ignores its own font and colours while it has a lexer).
    void setViewLook(QsciScintilla* view, const SynLook& look);

    // The file-type filter the main window keeps (FileTypeFilter, HighlighterFilters).
    FileTypeFilterSet fileTypeFilter() const { return buildFileTypeFilter(); }

    // The colour files: all highlighters in component order, or one.
    void loadColorFiles();
    bool saveColorFile(int index, QString* error = nullptr) const;

private:
    static void setLexerLazily(QsciScintilla* view, QsciLexer* lexer);

    std::array<TSynHighlighter*, SynSetCount> m_set{};
};

} // namespace kest
