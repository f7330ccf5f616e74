// The ASCII chart's cells, hover texts and picks.
#include "info/AsciiChartModel.h"

namespace kest::asciichart {
namespace {

// Works out what a character chart shows and returns, with no widgets involved. codeAt() turns a
// cell's page, column and row into a code; the label, hover and character functions turn that code
// into text, and pickResult() joins the picked codes into one string. The only data is a constant
// table of control names, so calls can come in any order.
struct ControlCharacter {
    const char* abbreviation;
    const char* name;
};

// The index is the character code, so the order of the entries matters, and isNamedControl() has
// to guard each access.
const ControlCharacter kControls[32] = {
    {"NUL", "Null"}, {"SOH", "Start of Header"}, {"STX", "Start of Text"}, {"ETX", "end of Text"},
    {"EOT", "end of Transmission"}, {"ENQ", "Enquiry"}, {"ACK", "Acknowledgement"}, {"BEL", "Bell"},
    {"BS", "Backspace"}, {"TAB", "Horizontal Tab"}, {"LF", "Linefeed"}, {"VT", "Vertical Tab"},
    {"FF", "Form Feed"}, {"CR", "Carriage Return"}, {"SO", "Shift Out"}, {"SI", "Shift in"},
    {"DLE", "Delete"}, {"DC1", "Device Control 1"}, {"DC2", "Device Control 2"}, {"DC3", "Device Control 3"},
    {"DC4", "Device Control 4"}, {"NAK", "Negative Acknowledge"}, {"SYN", "Synchronize"}, {"ETB", "end Block"},
    {"CAN", "Cancel"}, {"EM", "end Message"}, {"SUB", "Sub"}, {"ESC", "Escape"},
    {"FS", "Form Separator"}, {"GS", "Group Separator"}, {"RS", "Record Separator"}, {"US", "Unit Separator"},
};

} // namespace

int codeAt(int pageOffset, int column, int row)
{
    // Column 2, row 3 of the high page gives 128 + 2 * 16 + 3 = 163.
    return pageOffset + column * Rows + row;
}

bool isNamedControl(int code)
{
    return code >= 0 && code < 32;
}

QString controlAbbreviation(int code)
{
    return isNamedControl(code) ? QString::fromLatin1(kControls[code].abbreviation) : QString();
}

QString controlName(int code)
{
    return isNamedControl(code) ? QString::fromLatin1(kControls[code].name) : QString();
}

QString characterOf(int code)
{
    return QString(QChar(char16_t(code)));
}

QString valueLabel(int code, bool hexValues)
{
    // Code 10 gives "0A" here, while valueForm() gives "#$A".
    return hexValues ? QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper() : QString::number(code);
}

QString hoverText(int code)
{
    return isNamedControl(code) ? controlName(code) : characterOf(code);
}

QString valueForm(int code, bool hexValues)
{
    return hexValues ? QStringLiteral("#$") + QString::number(code, 16).toUpper() : QStringLiteral("#%1").arg(code);
}

QString pickResult(const QList<int>& codes, ReturnMode mode, bool hexValues)
{
    QString text;
    // No separator is added: 65 and 66 as decimal values give "#65#66".
    for (int code : codes)
        text += mode == ReturnMode::Character ? characterOf(code) : valueForm(code, hexValues);
    return text;
}

int fontSizeFromText(const QString& text, int current)
{
    bool ok = false;
    // "abc" or an empty text gives 8, while "25" is a number out of range and keeps the current
    // size.
    int size = text.trimmed().toInt(&ok);
    if (!ok)
        size = DefaultFontSize;
    return size >= MinFontSize && size <= MaxFontSize ? size : current;
}

} // namespace kest::asciichart
