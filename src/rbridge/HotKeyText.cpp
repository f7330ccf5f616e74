// The key-name table of hotkey texts and the text form's reader and writer.
#include "rbridge/HotKeyText.h"

#include "platform/KeyInput.h"

#include <iterator>

namespace kest {
namespace {

// Converts between a hotkey number and its readable text through the tables below. hotKeyText
// splits the number, names the key with hotKeyKeyName and puts the modifiers present before it;
// hotKeyFromText strips the modifiers, looks the rest up with hotKeyKeyCode and packs the result
// with combineHotKey. The reader searches by calling the namer, so both directions share one set
// of full names.
struct KeyName {
    int virtualKey;
    const char* name;
};

// Letters, digits and F1-F24 are generated; these are the other named keys.
constexpr KeyName kKeyNames[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},        {0x0C, "Clear"},      {0x0D, "Enter"},
    {0x10, "Shift"},     {0x11, "Ctrl"},       {0x12, "Alt"},        {0x13, "Pause"},
    {0x14, "Caps Lock"}, {0x1B, "Esc"},        {0x20, "Space"},      {0x21, "Page Up"},
    {0x22, "Page Down"}, {0x23, "End"},        {0x24, "Home"},       {0x25, "Left"},
    {0x26, "Up"},        {0x27, "Right"},      {0x28, "Down"},       {0x2C, "Prnt Scrn"},
    {0x2D, "Insert"},    {0x2E, "Delete"},     {0x5D, "Application"}, {0x6A, "Num *"},
    {0x6B, "Num +"},     {0x6D, "Num -"},      {0x6E, "Num Del"},    {0x6F, "Num /"},
    {0x90, "Num Lock"},  {0x91, "Scroll Lock"}, {0xBA, ";"},         {0xBB, "="},
    {0xBC, ","},         {0xBD, "-"},          {0xBE, "."},          {0xBF, "/"},
    {0xC0, "`"},         {0xDB, "["},          {0xDC, "\\"},         {0xDD, "]"},
    {0xDE, "'"},
};

// Read but never written: "Ins" gives 0x2D, which hotKeyKeyName writes as "Insert".
constexpr KeyName kShortNames[] = {
    {0x2D, "Ins"}, {0x2E, "Del"}, {0x21, "PgUp"}, {0x22, "PgDn"}, {0x08, "BkSp"}, {0x1B, "Escape"},
};

struct ModifierName {
    unsigned flag;
    const char* name;
};

// The order of the text form.
constexpr ModifierName kModifiers[] = {
    {platform::ModCtrl, "Ctrl"},
    {platform::ModShift, "Shift"},
    {platform::ModAlt, "Alt"},
    {platform::ModWin, "Win"},
};

} // namespace

quint32 combineHotKey(unsigned modifiers, int virtualKey)
{
    // Also makes a text with an unknown key come out as no hotkey, whatever modifiers it had,
    // since hotKeyKeyCode answers 0 for it.
    if (virtualKey <= 0 || virtualKey > 0xFF)
        return 0;
    // Ctrl (2) with F5 (0x74) gives 0x20074.
    return ((modifiers & platform::AllHotKeyModifiers) << 16) | static_cast<quint32>(virtualKey);
}

int hotKeyVirtualKey(quint32 hotKey)
{
    return static_cast<int>(hotKey & 0xFFFF);
}

unsigned hotKeyModifiers(quint32 hotKey)
{
    return (hotKey >> 16) & platform::AllHotKeyModifiers;
}

QString hotKeyKeyName(int virtualKey)
{
    // These virtual-key codes equal the ASCII codes of their characters.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return QString(QChar(virtualKey));
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return QStringLiteral("Num %1").arg(virtualKey - 0x60);
    // 0x74 - 0x70 + 1 is 5, so 0x74 is F5.
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return QStringLiteral("F%1").arg(virtualKey - 0x70 + 1);
    for (const KeyName& key : kKeyNames)
        if (key.virtualKey == virtualKey)
            return QString::fromLatin1(key.name);
    return {};
}

int hotKeyKeyCode(const QString& name)
{
    if (name.isEmpty())
        return 0;
    for (const KeyName& key : kShortNames)
        if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0)
            return key.virtualKey;
    // Compares with the name each code would be written as, so generated names such as "F5" need
    // no second table.
    for (int virtualKey = 1; virtualKey <= 0xFF; ++virtualKey) {
        const QString known = hotKeyKeyName(virtualKey);
        if (!known.isEmpty() && name.compare(known, Qt::CaseInsensitive) == 0)
            return virtualKey;
    }
    return 0;
}

QString hotKeyText(quint32 hotKey)
{
    const QString key = hotKeyKeyName(hotKeyVirtualKey(hotKey));
    if (key.isEmpty())
        return {};
    QString text;
    for (const ModifierName& modifier : kModifiers)
        if (hotKeyModifiers(hotKey) & modifier.flag)
            text += QLatin1String(modifier.name) + QLatin1Char('+');
    return text + key;
}

quint32 hotKeyFromText(const QString& text)
{
    QString rest = text.trimmed();
    unsigned modifiers = 0;
    // Strip "Name+" prefixes; what is left is the key, whose own name may hold a "+" ("Num +").
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const ModifierName& modifier : kModifiers) {
            const QString prefix = QLatin1String(modifier.name) + QLatin1Char('+');
            // The strict size test leaves something for the key, so "Ctrl+" alone is not stripped
            // and then matches no key name.
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                if (modifiers & modifier.flag)
                    return 0;
                modifiers |= modifier.flag;
                rest.remove(0, prefix.size());
                stripped = true;
                // The search starts again from the first modifier, which lets them come in any
                // order.
                break;
            }
        }
    }
    // "Alt+Num +" arrives here as "Num +", 0x6B, with Alt (1): the result is 0x1006B.
    return combineHotKey(modifiers, hotKeyKeyCode(rest));
}

} // namespace kest
