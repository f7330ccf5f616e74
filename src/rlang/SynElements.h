// Display attributes of highlighter elements and the shared, observable set that holds them.
#pragma once

#include "base/WinColor.h"

#include <QObject>
#include <QString>
#include <vector>

namespace kest {

// Font style bits as stored in the colour files.
namespace SynStyle {
inline constexpr int Bold = 1;
inline constexpr int Italic = 2;
inline constexpr int Underline = 4;
inline constexpr int StrikeOut = 8;
} // namespace SynStyle

// Colours are stored colour values (base/WinColor.h); NoColor lets the editor's own text
// colour or paper show through.
struct SynAttributes {
    int foreground = NoColor;
    int background = NoColor;
    int style = 0;
    bool operator==(const SynAttributes&) const = default;
};

// The elements of one highlighter: one object shared by every lexer made from it, so a change
// reaches every editor at once. Each element carries a tag (the lexer style it stands for).
class TSynElementSet : public QObject {
    Q_OBJECT
public:
    explicit TSynElementSet(QObject* parent = nullptr) : QObject(parent) {}

    int add(const QString& name, const SynAttributes& attributes, int tag = -1);
    // Orders the elements by name without regard to case (the order users see).
    void sortByName();

    int count() const { return static_cast<int>(m_elements.size()); }
    QString name(int index) const { return m_elements.at(index).name; }
    int tag(int index) const { return m_elements.at(index).tag; }
    SynAttributes attributes(int index) const { return m_elements.at(index).attributes; }
    // Index of the element with this tag, -1 when none.
    int indexOfTag(int tag) const;

    // Emits elementChanged when the attributes differ from the current ones.
    void setAttributes(int index, const SynAttributes& attributes);

signals:
    void elementChanged(int index);

private:
    struct Element {
        QString name;
        SynAttributes attributes;
        int tag;
    };
    std::vector<Element> m_elements;
};

} // namespace kest
