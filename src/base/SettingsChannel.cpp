#include "base/SettingsChannel.h"

#include <tuple>

namespace kest {
namespace {
// The options of each section as documents apply them; other application options (the last
// folder, the tab style, ...) never reach a document through the channel.
auto editorPart(const EditorSettings& editor, const FontSettings& font, const KeyBindingList& keyBindings,
                const AppSettings& app)
{
    return std::tie(editor, font, keyBindings, app.ShowLineNumbers);
}

auto appPart(const AppSettings& app)
{
    return std::tie(app.HighlightActiveLine, app.HighlightActiveLineColor, app.WordWrap, app.RPCPAlways,
                    app.TriggerRPCP);
}
} // namespace

SettingsChannel::Sections SettingsChannel::publish(const EditorSettings& editor, const FontSettings& font,
                                                   const KeyBindingList& keyBindings, const AppSettings& app)
{
    Sections sections;
    if (!m_sent || editorPart(editor, font, keyBindings, app) != editorPart(m_editor, m_font, m_keyBindings, m_app))
        sections |= EditorSection;
    if (!m_sent || appPart(app) != appPart(m_app))
        sections |= AppSection;
    m_sent = true;
    if (!sections)
        return sections;
    m_editor = editor;
    m_font = font;
    m_keyBindings = keyBindings;
    m_app = app;
    emit changed(sections);
    return sections;
}

} // namespace kest
