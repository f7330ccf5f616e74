// RAttributeSet: the R highlighter's thirteen display attributes, shared by every editor showing R.
#pragma once

#include "rlang/SynHighlighterR.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <array>

namespace kest {

// One set lives with the R highlighter of the highlighter module; every RLexer (one per editor
// view) shows it, and the colour dialog and colour files edit it. Attributes are addressed by
// RAttribute (0 .. RAttributeCount - 1, the attribute list's order). Colours are stored colour
// values (0x00BBGGRR, system colours with the top bit set); RNoColor means "none": the editor's own
// colour shows through. Any change that alters a value emits changed() once.
class RAttributeSet : public QObject {
    Q_OBJECT

public:
    using Values = std::array<RAttributeStyle, RAttributeCount>;

    // Starts with the built-in defaults.
    explicit RAttributeSet(QObject* parent = nullptr);

    // The attribute's name ("Comment", "Complex Number", ...): its colour-file section and the text
    // of the colour dialog.
    static QString name(RAttribute attribute);
    // The attribute of that name (compared without regard to case), or RAttribute::None.
    static RAttribute attributeNamed(const QString& name);
    static RAttributeStyle defaults(RAttribute attribute);

    RAttributeStyle value(RAttribute attribute) const;
    const Values& values() const { return m_values; }
    void setValue(RAttribute attribute, const RAttributeStyle& value);
    // Replaces all thirteen at once (loading a colour file), with one changed() at most.
    void setValues(const Values& values);
    void setForeground(RAttribute attribute, int color);
    void setBackground(RAttribute attribute, int color);
    void setStyle(RAttribute attribute, int style);
    void resetToDefaults();

    // The resolved colours; an invalid QColor for "none".
    QColor foreground(RAttribute attribute) const;
    QColor background(RAttribute attribute) const;

signals:
    void changed();

private:
    Values m_values;
};

} // namespace kest
