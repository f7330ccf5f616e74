/*
 * Compares the offered settings with the copies last sent and announces the sections that differ
 * in a single signal. Two helpers tie the fields that count for each section, so both sides of a
 * comparison use the same list. The copies are updated before the signal goes out, so a slot that
 * publishes equal values again sets off no further signal.
 */
#include "base/SettingsChannel.h"

#include <tuple>

namespace kest {
namespace {
// The options of each section as documents apply them; other application options (the last
// folder, the tab style, ...) never reach a document through the channel.
auto editorPart(const EditorSettings& editor, const FontSettings& font, const KeyBindingList& keyBindings,
                const bool& showLineNumbers)
{
    // The tuple holds references, so every parameter, even the bool, must come in by reference; a
    // by-value one would dangle after the return.
    return std::tie(editor, font, keyBindings, showLineNumbers);
}

auto appPart(const AppSettings& app)
{
    return std::tie(app.HighlightActiveLine, app.HighlightActiveLineColor, app.WordWrap, app.RPCPAlways,
                    app.TriggerRPCP, app.ShowRFunctionWords);
}
} // namespace

SettingsChannel::Sections SettingsChannel::publish(Sections asked, const EditorSettings& editor,
                                                   const FontSettings& font, const KeyBindingList& keyBindings,
                                                   const AppSettings& app)
{
    Sections sections;
    const bool editorDiffers = editorPart(editor, font, keyBindings, app.ShowLineNumbers)
                               != editorPart(m_editor, m_font, m_keyBindings, m_showLineNumbers);
    // The m_sent test lets a section's first publish through even when its values equal the
    // defaults held here.
    if ((asked & EditorSection) && (!(m_sent & EditorSection) || editorDiffers)) {
        sections |= EditorSection;
        m_editor = editor;
        m_font = font;
        m_keyBindings = keyBindings;
        m_showLineNumbers = app.ShowLineNumbers;
    }
    if ((asked & AppSection) && (!(m_sent & AppSection) || appPart(app) != appPart(m_app))) {
        sections |= AppSection;
        // The whole struct is copied though only the appPart fields are compared, so the other
        // fields in m_app can lag behind the caller's.
        m_app = app;
    }
    m_sent |= sections;
    if (sections)
        emit changed(sections);
    return sections;
}

} // namespace kest
