// TextSearch: the find and replace engines over plain text (no widgets): plain text or regular
// expression, letter case, whole words, forwards or backwards within a range, and the history rule
// of the search boxes.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace kest {

struct SearchOptions {
    bool caseSensitive = false;
    // Plain engine only: a match must not touch a word character (letter, digit, '_') on either
    // side. The regular-expression engine ignores it (the pattern says what it means).
    bool wholeWords = false;
    bool regex = false;
};

// One occurrence: UTF-16 positions in the searched text, and for the regular-expression engine
// where its groups are (group 0 is the whole match; start -1 for a group that took no part).
struct TextSpan {
    qsizetype start = -1;
    qsizetype length = 0;
};
struct TextMatch {
    qsizetype start = -1;
    qsizetype length = 0;
    QList<TextSpan> groups;
    // Searched with the text going on past its end, the answer depends on what follows (a
    // regular expression reached the end): search again with more text.
    bool incomplete = false;
    bool found() const { return start >= 0; }
    qsizetype end() const { return start + length; }
};

class TextSearch {
public:
    TextSearch(const QString& pattern, const SearchOptions& options);

    // False for an empty pattern or a regular expression that does not compile.
    bool isValid() const;
    // The engine's message for an invalid regular expression (empty otherwise).
    QString errorString() const;

    // The first occurrence that starts at or after from and ends at or before end. Occurrences of
    // no length (a regular expression such as "^") are found only when allowEmpty is set.
    // endContinues: the range is a piece of a longer text that goes on after end, so a regular
    // expression that reaches end gives an incomplete answer instead of a match or none.
    TextMatch findForward(QStringView text, qsizetype from, qsizetype end, bool allowEmpty = false,
                          bool endContinues = false) const;
    // The occurrence that starts last, at or after begin, and ends at or before from.
    TextMatch findBackward(QStringView text, qsizetype begin, qsizetype from, bool allowEmpty = false,
                           bool endContinues = false) const;

    // The text that replaces an occurrence found in text: for the plain engine replaceText
    // itself; for the regular-expression engine replaceText with its group references
    // (expandReplacement) replaced by the groups.
    QString replacementFor(QStringView text, const TextMatch& match, const QString& replaceText) const;
    bool usesGroups() const { return m_options.regex; }
    const QString& pattern() const { return m_pattern; }

private:
    bool wordBounded(QStringView text, qsizetype start, qsizetype length) const;
    // As text.indexOf / text.lastIndexOf of the plain pattern with the search's letter case.
    qsizetype plainIndexOf(QStringView text, qsizetype from) const;
    qsizetype plainLastIndexOf(QStringView text, qsizetype from) const;
    TextMatch regexMatchAt(QStringView text, qsizetype from, bool allowEmpty, bool endContinues) const;
    TextMatch regexMatchBefore(QStringView subject, qsizetype begin, bool allowEmpty, bool endContinues) const;

    QString m_pattern;
    SearchOptions m_options;
    QRegularExpression m_regex;
};

// Group references of a replacement: "$0".."$99" (two digits when that group exists) and
// "${n}" stand for group n, "$&" for the whole match, "$$" for a dollar sign; a group that does
// not exist or took no part is empty; any other "$" is itself. Calls literal for the text between
// references and group for each reference, in order, so a caller can build any form of result.
void expandReplacement(const QString& replaceText, qsizetype groupCount,
                       const std::function<void(QStringView)>& literal, const std::function<void(qsizetype)>& group);

// A word character of the whole-words rule.
bool isSearchWordChar(QChar c);

// The history rule of an editable search box: a non-empty text goes to the top after any entry
// equal to it without regard to letter case is removed.
void addToHistory(QStringList& history, const QString& text);
// The entries read back from a box: at most the first 10.
QStringList historyEntries(const QStringList& history);
inline constexpr int HistoryLimit = 10;

} // namespace kest
