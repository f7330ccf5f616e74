// IniFile: an INI file in memory with the semantics of the Windows profile functions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kest {

// Sections and keys match without regard to letter case; the first of duplicates wins.
// Values read back without surrounding blanks and without one pair of surrounding double
// quotes, at most 2047 characters. Section and key order is kept; a new key goes to the end
// of its section, a new section to the end of the file. Lines that are neither sections nor
// keys (comments, junk) are kept as they are. Nothing touches the disk until save().
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    IniFile() = default;
    explicit IniFile(const QString& path);

    // Reads the file at path(). A missing file gives an empty IniFile and returns true;
    // an unreadable one gives an empty IniFile and returns false with the reason in error.
    bool load(QString* error = nullptr);
    void setText(const QByteArray& text);
    QByteArray toText() const;

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    QStringList sections() const;
    QStringList keys(const QString& section) const;    // in file order
    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    std::optional<QString> value(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& fallback = QString()) const;
    // Decimal, or hexadecimal with a "$" or "0x" prefix; anything else gives the fallback.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // Any integer other than 0 is true; an unreadable value gives the fallback.
    bool readBool(const QString& section, const QString& key, bool fallback) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);
    void clear();

    // Writes the whole file through writeFileSafely: a temporary file in the same folder renamed
    // into place, or an in-place rewrite that puts the old content back on failure where the
    // folder refuses new files.
    bool save(QString* error = nullptr) const;
    bool saveAs(const QString& path, QString* error = nullptr) const;

private:
    struct Line {
        QString text;   // the raw line as read or written
        QString key;    // empty for a line that holds no key
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
        bool header = true; // false for the lines before the first section, which have no "[name]"
    };

    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    Section& sectionForWrite(const QString& name);
    static QString cleanValue(const QString& raw);

    QString m_path;
    std::vector<Section> m_sections;
};

} // namespace kest
