// IniFile: parsing, lookup and atomic writing of profile-format files.
#include "base/IniFile.h"

#include "base/AtomicFile.h"

#include <QFile>

namespace kest {
namespace {

// Turns profile-format text into an ordered list of sections holding raw lines, and back again.
// load passes the file's bytes to setText, which tags every line with its key, or with an empty
// one. Lookups find the section first and then compare those tags, while writes replace or insert
// single lines, so comments and junk come out of toText as they went in. Line ends are the
// exception: they are written as "\n" whatever the file had.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" (blanks around allowed) gives name; anything else gives no section.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        // Text after the bracket is ignored, so "[MRU] x" gives "MRU". A line without a closing
        // bracket is no section and goes on to keyOf.
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return std::nullopt;
}

// An empty result marks a line that the lookups skip: a blank, a comment, junk without "=", or
// nothing in front of the "=". The first "=" ends the key, so "a=b=c" has the key "a".
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';'))
        return QString();
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
        return QString();
    return line.left(eq).trimmed();
}

// "$1F" and "0x1F" give 31, "-0x10" gives -16. Empty text, trailing junk as in "12px" or a number
// beyond 64 bits gives no value, which the readers turn into their fallback.
std::optional<qint64> parseInteger(QString text)
{
    text = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (text.startsWith('$'))
        v = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith("0x", Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith("-0x", Qt::CaseInsensitive))
        v = -text.mid(3).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
}

bool IniFile::load(QString* error)
{
    clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    setText(file.readAll());
    return true;
}

void IniFile::setText(const QByteArray& text)
{
    clear();
    // This headerless section takes the lines before the first "[name]", so back() below has a
    // section to add to from the start. It is removed again if it stays empty.
    m_sections.push_back(Section{{}, {}, false});
    QString content = QString::fromUtf8(text);
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // The pairs must go first: replacing the single "\r" before them would turn each "\r\n" into
    // two line breaks.
    content.replace("\r\n", "\n");
    content.replace('\r', '\n');
    const QStringList lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Text ending in a line break splits into one extra empty piece. Dropping it keeps the
        // file from growing by a blank line with every load and save.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        if (auto name = sectionName(line)) {
            m_sections.push_back(Section{*name, {}});
            continue;
        }
        m_sections.back().lines.push_back(Line{line, keyOf(line)});
    }
    if (m_sections.front().lines.empty())
        m_sections.erase(m_sections.begin());
    // "[]" is a section without a name: it is kept as it is, but no call can address it.
}

QByteArray IniFile::toText() const
{
    QString out;
    for (const Section& section : m_sections) {
        if (section.header)
            out += '[' + section.name + "]\n";
        for (const Line& line : section.lines)
            out += line.text + '\n';
    }
    return out.toUtf8();
}

void IniFile::clear()
{
    m_sections.clear();
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections)
        if (!section.name.isEmpty() && sameName(section.name, name))
            return &section;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

// The reference points into m_sections and is good only until a section is added or erased.
IniFile::Section& IniFile::sectionForWrite(const QString& name)
{
    if (Section* found = findSection(name))
        return *found;
    m_sections.push_back(Section{name, {}});
    return m_sections.back();
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& section : m_sections)
        if (!section.name.isEmpty())
            names << section.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty())
                names << line.key;
    return names;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return value(section, key).has_value();
}

// Blanks inside the quotes survive, since trimming comes first, and the length limit applies to
// what is left without them. A lone quote character stays as it is.
QString IniFile::cleanValue(const QString& raw)
{
    QString v = raw.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    if (v.size() > MaxValueLength)
        v.truncate(MaxValueLength);
    return v;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    for (const Line& line : s->lines)
        if (!line.key.isEmpty() && sameName(line.key, key))
            return cleanValue(line.text.mid(line.text.indexOf('=') + 1));
    return std::nullopt;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const auto text = value(section, key);
    if (!text)
        return fallback;
    const auto v = parseInteger(*text);
    // The upper bound is UINT_MAX so that 32-bit values written unsigned are accepted: 2147483648
    // wraps to INT_MIN, while 4294967296 gives the fallback.
    if (!v || *v < INT_MIN || *v > UINT_MAX)
        return fallback;
    return static_cast<int>(static_cast<qint32>(*v)); // 0xFFFFFFFF reads as -1, as a colour does
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    const auto text = value(section, key);
    if (!text)
        return fallback;
    const auto v = parseInteger(*text);
    return v ? *v != 0 : fallback;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A line break inside a value would split the entry; the profile format cannot hold one.
    QString clean = value;
    clean.replace('\r', ' ').replace('\n', ' ');
    // Reading strips blanks and one pair of quotes, so such values are written inside quotes.
    if (clean != clean.trimmed() || (clean.size() >= 2 && clean.startsWith('"') && clean.endsWith('"')))
        clean = '"' + clean + '"';
    Section& s = sectionForWrite(section);
    for (Line& line : s.lines) {
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            // The key keeps the spelling the file has. With duplicates the first one is changed,
            // which is also the one value() reads.
            line.text = line.key + '=' + clean;
            return;
        }
    }
    // New keys go after the last key of the section, before trailing blank lines.
    auto pos = s.lines.end();
    while (pos != s.lines.begin() && (pos - 1)->text.trimmed().isEmpty())
        --pos;
    s.lines.insert(pos, Line{key + '=' + clean, key});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section)
{
    // Removes every section of that name; a remaining duplicate would otherwise become the one
    // that findSection returns.
    std::erase_if(m_sections, [&](const Section& s) { return !s.name.isEmpty() && sameName(s.name, section); });
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    if (Section* s = findSection(section))
        std::erase_if(s->lines, [&](const Line& line) { return !line.key.isEmpty() && sameName(line.key, key); });
}

bool IniFile::save(QString* error) const
{
    return saveAs(m_path, error);
}

bool IniFile::saveAs(const QString& path, QString* error) const
{
    return writeFileSafely(path, toText(), error);
}

} // namespace kest
