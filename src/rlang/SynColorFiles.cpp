// Reading and writing the colour files of the highlighters.
#include "rlang/SynColorFiles.h"

#include "base/Folders.h"
#include "base/IniFile.h"
#include "rlang/SynHighlighterBase.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

namespace kest {
namespace {

// Loads and saves element colours as INI sections named after the elements. Loading starts from an
// element's current attributes and replaces only what the file holds, going through a
// highlighter's files in order so that a later one overrides an earlier one. Saving writes into
// the first of those files and then into the files of any other highlighters that own its
// elements. The existence of an owner's file decides whether shared elements may be loaded from
// elsewhere.
const QString kBackground = QStringLiteral("Background");
const QString kForeground = QStringLiteral("Foreground");
const QString kStyle = QStringLiteral("Style");
constexpr int kStyleBits = SynStyle::Bold | SynStyle::Italic | SynStyle::Underline | SynStyle::StrikeOut;

// A highlighter whose list name differs from its language name counts as a multi-highlighter.
bool isMulti(const TSynHighlighter& h)
{
    return h.listName() != h.languageName();
}

bool hasOwnFile(const TSynHighlighter& h)
{
    return QFileInfo::exists(colorFilePath(colorFileNames(h).constFirst()));
}

// Elements owned by another highlighter are skipped once that one has a file.
void applySections(TSynHighlighter& h, const IniFile& ini)
{
    for (int i = 0; i < h.elementCount(); ++i) {
        const TSynHighlighter* owner = h.elementOwner(i);
        if (owner != &h && hasOwnFile(*owner))
            continue;
        const QString section = h.elementName(i);
        if (!ini.hasSection(section))
            continue;
        SynAttributes a = h.elementAttributes(i);
        a.background = ini.readInteger(section, kBackground, a.background);
        a.foreground = ini.readInteger(section, kForeground, a.foreground);
        // The mask 1 | 2 | 4 | 8 = 15 drops unknown bits: a stored 17 becomes 1, bold. Without the
        // key the current style stays untouched.
        if (ini.hasKey(section, kStyle))
            a.style = ini.readInteger(section, kStyle, a.style) & kStyleBits;
        h.setElementAttributes(i, a);
    }
}

// The file is loaded before it is changed, so that sections of other elements survive the save.
bool writeFile(const TSynHighlighter& h, QString* error)
{
    if (!QDir().mkpath(dataFolder())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(dataFolder());
        return false;
    }
    IniFile ini(colorFilePath(colorFileNames(h).constFirst()));
    // An unreadable file is left alone rather than replaced by this highlighter's sections only.
    if (!ini.load(error))
        return false;
    for (int i = 0; i < h.elementCount(); ++i) {
        const QString section = h.elementName(i);
        const SynAttributes a = h.elementAttributes(i);
        ini.writeInteger(section, kBackground, a.background);
        ini.writeInteger(section, kForeground, a.foreground);
        ini.writeInteger(section, kStyle, a.style);
    }
    return ini.save(error);
}

} // namespace

QStringList colorFileNames(const TSynHighlighter& highlighter)
{
    QString language = highlighter.languageName();
    // "C/C++" would name a folder.
    if (language == QLatin1String("C/C++"))
        language = QStringLiteral("C++");
    QStringList names{language + QStringLiteral(".ini")};
    if (isMulti(highlighter))
        names << highlighter.listName() + QStringLiteral(".ini");
    return names;
}

QString colorFilePath(const QString& fileName)
{
    return dataFolder() + fileName;
}

void loadColorFile(TSynHighlighter& highlighter)
{
    for (const QString& name : colorFileNames(highlighter)) {
        IniFile ini(colorFilePath(name));
        if (ini.load())
            applySections(highlighter, ini);
    }
}

void loadColorFiles(std::span<TSynHighlighter* const> highlighters)
{
    for (TSynHighlighter* h : highlighters)
        if (h)
            loadColorFile(*h);
}

bool saveColorFile(const TSynHighlighter& highlighter, QString* error)
{
    bool ok = writeFile(highlighter, error);
    // Collects each foreign owner once, however many elements it shares.
    QList<const TSynHighlighter*> owners;
    for (int i = 0; i < highlighter.elementCount(); ++i) {
        const TSynHighlighter* owner = highlighter.elementOwner(i);
        if (owner != &highlighter && !owners.contains(owner))
            owners << owner;
    }
    for (const TSynHighlighter* owner : owners)
        ok = writeFile(*owner, error) && ok;
    return ok;
}

} // namespace kest
