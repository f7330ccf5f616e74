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
    static constexpr Sections AllSections{EditorSection | AppSection};

    using QObject::QObject;

    // Of the sections asked for, the ones whose values differ from the last ones sent (or that
    // were never sent) go out in one changed signal; returns them, none when all are equal.
    Sections publish(Sections asked, const EditorSettings& editor, const FontSettings& font,
                     const KeyBindingList& keyBindings, const AppSettings& app);

signals:
    void changed(kest::SettingsChannel::Sections sections);

private:
    Sections m_sent;
    EditorSettings m_editor;
    FontSettings m_font;
    KeyBindingList m_keyBindings;
    bool m_showLineNumbers = false;
    AppSettings m_app;
};

} // namespace kest

Q_DECLARE_OPERATORS_FOR_FLAGS(kest::SettingsChannel::Sections)
