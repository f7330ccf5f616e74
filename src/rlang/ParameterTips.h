// ParameterTips: the rules of parameter tips without a window — which call the caret is in, and
// the forms a function's parameter text takes in the tip and in the document.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kest {

// The R session that completes the tip table: the conversation's service and topic, the item
// that holds the answer, and the one command it is sent.
inline constexpr const char* TipServerService = "TclEval";
inline constexpr const char* TipServerTopic = "CorvantaR";
inline constexpr const char* TipServerItem = "CorvantaR_CallTip";
QString callTipCommand(const QString& name); // "[guiCallTip {" + name + "} NULL TRUE 300 TRUE]"

// '.', digits, ASCII letters, '_' and the accented Latin-1 letters (U+00C0..U+00FF without
// U+00D7 and U+00F7).
bool isTipNameChar(QChar c);

// The call found by the backward scan of a line.
struct TipCall {
    bool found = false;
    QString name;
    int commaCount = 0; // the parameter under the caret, from 0
    int nameStart = -1; // position of the name in the line, from 0
};

// Answers whether a name has a tip; called for each candidate, right to left.
using TipLookup = std::function<bool(const QString& name)>;

// Scans line backwards from the character before the caret (caretColumn is 1-based; a caret past
// the end counts from the last character) for the innermost call whose name lookup accepts:
// commas count parameters, a parenthesised group is skipped whole, and at each '(' the run of
// name characters before it (after any other characters) is a candidate. A candidate that
// is refused hands the scan on to the calls further left, and the commas counted inside it do
// not count there. Quoted strings (', ", `) and a comment are passed over: their brackets and
// commas are text. The scan stops, finding nothing, at a '(' with no name before it.
TipCall scanTipCall(const QString& line, int caretColumn, const TipLookup& lookup);

// Whether a parameter text has as many '(' as ')' and as many '[' as ']'.
enum class TipBalance { Balanced, UnbalancedParentheses, UnbalancedBrackets };
TipBalance tipBalance(const QString& text);
// The tip item that reports a damaged parameter text, quoted like a display form; fromServer
// names the R session as the source, else the tip table.
QString notMatchedItem(TipBalance balance, bool fromServer);

// The location at the end of an R session's answer: from the '[' that matches the last ']' to
// the end ("[base]" of "x, ... [base]"); empty when there is none.
QString serverTipLocation(const QString& text);

// The parameters as the tip shows them: split at the commas outside parentheses and strings,
// each keeping its comma and leading blank ("x,", " trim = 0,", " ..."); backslashes outside
// strings dropped, double quotes shown as single ones.
QStringList tipDisplayParameters(const QString& text);
// The same as one item: each parameter in double quotes, separated by a comma and a blank.
QString tipDisplayForm(const QString& text);
// The parameters of a display-form item, as tipDisplayParameters gave them.
QStringList parametersOfDisplayForm(const QString& item);

// The argument list inserted into the document: blanks kept only after a comma, backslashes
// dropped — outside strings; a string is kept as it is ("x, trim=0, sep=\" \"").
QString tipCompactForm(const QString& text);

} // namespace kest
