// RAttributeSet: values, defaults and change notification of the shared R attributes.
#include "rlang/RAttributeSet.h"

#include "base/WinColor.h"

namespace kest {

// Keeps the current R attribute values, filled at first from the built-in table, and tells
// listeners when they change. The single-field setters copy a style, alter one field and pass it
// to setValue(), and resetToDefaults() goes through setValues(). Those two compare before they
// store, so an equal value emits nothing. This assertion lets stored colours pass between the
// tokenizer's table and the colour functions without translating "none".
static_assert(RNoColor == NoColor, "the tokenizer's and the colour files' \"none\" must agree");

namespace {

RAttributeSet::Values defaultValues()
{
    RAttributeSet::Values values;
    for (int i = 0; i < RAttributeCount; ++i)
        values[i] = RAttributes[i].defaults;
    return values;
}

// Guards the table and m_values wherever the index comes from a caller; readers then return an
// empty result and setValue() does nothing.
bool valid(RAttribute attribute)
{
    return static_cast<int>(attribute) >= 0 && static_cast<int>(attribute) < RAttributeCount;
}

} // namespace

RAttributeSet::RAttributeSet(QObject* parent) : QObject(parent), m_values(defaultValues()) {}

QString RAttributeSet::name(RAttribute attribute)
{
    if (!valid(attribute))
        return {};
    const std::string_view text = RAttributes[static_cast<int>(attribute)].name;
    // The length is passed because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

RAttribute RAttributeSet::attributeNamed(const QString& name)
{
    for (int i = 0; i < RAttributeCount; ++i) {
        // The class name is needed here, since the parameter called name hides the method.
        if (RAttributeSet::name(static_cast<RAttribute>(i)).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<RAttribute>(i);
    }
    return RAttribute::None;
}

RAttributeStyle RAttributeSet::defaults(RAttribute attribute)
{
    return valid(attribute) ? RAttributes[static_cast<int>(attribute)].defaults : RAttributeStyle{};
}

RAttributeStyle RAttributeSet::value(RAttribute attribute) const
{
    return valid(attribute) ? m_values[static_cast<int>(attribute)] : RAttributeStyle{};
}

void RAttributeSet::setValue(RAttribute attribute, const RAttributeStyle& value)
{
    if (!valid(attribute) || m_values[static_cast<int>(attribute)] == value)
        return;
    // Stored before the signal, because RLexer answers changed() by reading the values back.
    m_values[static_cast<int>(attribute)] = value;
    emit changed();
}

void RAttributeSet::setValues(const Values& values)
{
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

// For an invalid attribute, value() supplies a blank style and setValue() then discards it.
void RAttributeSet::setForeground(RAttribute attribute, int color)
{
    RAttributeStyle v = value(attribute);
    v.foreground = color;
    setValue(attribute, v);
}

void RAttributeSet::setBackground(RAttribute attribute, int color)
{
    RAttributeStyle v = value(attribute);
    v.background = color;
    setValue(attribute, v);
}

void RAttributeSet::setStyle(RAttribute attribute, int style)
{
    RAttributeStyle v = value(attribute);
    v.style = style;
    setValue(attribute, v);
}

void RAttributeSet::resetToDefaults() { setValues(defaultValues()); }

// RLexer::color() tests the result with isValid() and uses its base class's colour when there is
// none.
QColor RAttributeSet::foreground(RAttribute attribute) const
{
    return valid(attribute) ? colorFromStored(value(attribute).foreground) : QColor();
}

QColor RAttributeSet::background(RAttribute attribute) const
{
    return valid(attribute) ? colorFromStored(value(attribute).background) : QColor();
}

} // namespace kest
