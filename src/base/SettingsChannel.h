// SettingsChannel: the one signal that carries changed settings to every open document and each
// of its views. The owner of the settings sends the section values after a change; the channel
// keeps the values it sent last, so sending equal values again reaches nobody.
#pragma once

#include "base/AppSettings.h"
#include "base/EditorSettings.h"
#include "base/KeyBindings.h"

#include <QFlags>
#include <QObject>

namespace kest {

class SettingsChannel : public QObject {
    Q_OBJECT
public:
    enum Section {
        // The editor options, the editor font, the key table and whether line numbers show.
        EditorSection = 0x1,
        // The application options a document shows: the active line, word wrap, parameter tips.
        AppSection = 0x2,
    };
    Q_DECLARE_FLAGS(Sections, Section)

    using QObject::QObject;

    // Emits changed once with the sections that differ from the last values sent (every section
    // the first time); returns those sections, none when everything is equal.
    Sections publish(const EditorSettings& editor, const FontSettings& font, const KeyBindingList& keyBindings,
                     const AppSettings& app);

signals:
    void changed(kest::SettingsChannel::Sections sections);

private:
    bool m_sent = false;
    EditorSettings m_editor;
    FontSettings m_font;
    KeyBindingList m_keyBindings;
    AppSettings m_app;
};

} // namespace kest

Q_DECLARE_OPERATORS_FOR_FLAGS(kest::SettingsChannel::Sections)
