// Any bytes as an INI file: reading every key, writing one back, and the text staying stable.
#include "base/IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kest::IniFile ini;
    ini.setText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList sections = ini.sections();
    for (const QString& section : sections) {
        for (const QString& key : ini.keys(section)) {
            if (!ini.hasKey(section, key) || !ini.value(section, key))
                std::abort();
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
        }
    }
    // Written text reads back to itself (byte-order marks at its start are dropped on reading).
    const QByteArray text = ini.toText();
    kest::IniFile reread;
    reread.setText(text);
    if (!text.startsWith("\xEF\xBB\xBF") && reread.toText() != text)
        std::abort();
    if (!sections.isEmpty()) {
        ini.writeString(sections.first(), QStringLiteral("Fuzz"), QString::fromUtf8(text.left(64)));
        ini.deleteKey(sections.last(), QStringLiteral("Fuzz"));
        ini.eraseSection(sections.first());
    }
    (void)ini.toText();
    return 0;
}
