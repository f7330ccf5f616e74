// The ASCII chart's rules without widgets: which code a cell holds, what a cell and its hover
// show, and what a pick returns.
#pragma once

#include <QList>
#include <QString>

namespace kest::asciichart {

inline constexpr int Columns = 8;
inline constexpr int Rows = 16;
inline constexpr int LowPage = 0;
inline constexpr int HighPage = 128;
inline constexpr int MinFontSize = 6;
inline constexpr int MaxFontSize = 20;
inline constexpr int DefaultFontSize = 8;

// Codes run down the columns: page offset + column * 16 + row.
int codeAt(int pageOffset, int column, int row);

// True for the control characters 0-31, which the low page shows by name.
bool isNamedControl(int code);
// "NUL" .. "US" for 0-31; empty otherwise.
QString controlAbbreviation(int code);
// "Null" .. "Unit Separator" for 0-31; empty otherwise.
QString controlName(int code);

// The character a code stands for. The high page is Latin-1, whose codes are the Unicode code
// points U+0080-U+00FF, so the text is right in any encoding the document is saved in.
QString characterOf(int code);
// The label in a cell's corner: decimal, or two upper-case hexadecimal digits.
QString valueLabel(int code, bool hexValues);
// The text a hover shows (status bar and hint): the long name of a control character on the
// low page, otherwise the character itself.
QString hoverText(int code);

// A pick's value form: "#65", or "#$41" with hexadecimal values (no leading zeros).
QString valueForm(int code, bool hexValues);

enum class ReturnMode { Character, Value };
// What the chart hands back for the codes picked, in the order they were picked.
QString pickResult(const QList<int>& codes, ReturnMode mode, bool hexValues);

// The number typed into the size box: 8 when it is not a number; the size only changes when
// the number lies in 6-20 (otherwise `current` stays).
int fontSizeFromText(const QString& text, int current);

} // namespace kest::asciichart
