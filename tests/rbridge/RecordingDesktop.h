// A test desktop: the null backend's windows, with every action, pause and typed key in one log.
#pragma once

#include "platform/KeyInput.h"
#include "platform/null/NullDesktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <functional>

// Keys are logged as the text a US keyboard types, one entry per run of keys: "keys <C-u>ls()<ENTER>".
// Keys with Ctrl or Alt show as <C-x>, <A-x>; Enter, Escape, Tab as <ENTER>, <ESC>, <TAB>.
class RecordingDesktop final : public platform::Desktop {
public:
    platform::NullDesktop windows;
    // The clipboard's text at every Ctrl+V (read then, unless readAtPaste is off).
    QStringList pastes;
    bool readAtPaste = true;
    // Runs at every Ctrl+V.
    std::function<void()> onPaste;
    int listings = 0;
    // How many focus checks still find the focus in the activated window (-1: all of them);
    // the check after that finds it elsewhere, as when another window took it back.
    int focusChecksLeft = -1;
    // The process every window that exists belongs to (0: unknown).
    qint64 windowsProcess = 0;

    // "activate <handle>", "close <handle>", "keys ...", "capslock on|off", "wait <ms>".
    QStringList steps()
    {
        flush();
        return m_steps;
    }
    void clear()
    {
        m_steps.clear();
        m_keys.clear();
        pastes.clear();
    }
    void pause(int ms) { note(QStringLiteral("wait %1").arg(ms)); }
    void note(const QString& step)
    {
        flush();
        m_steps << step;
    }

    QString backendName() const override { return QStringLiteral("recording"); }
    bool windowManagerRunning() override { return windows.windowManagerRunning(); }
    QList<platform::TopLevelWindow> topLevelWindows() override
    {
        ++listings;
        return windows.topLevelWindows();
    }
    platform::WindowHandle findWindow(const QString& title) override { return windows.findWindow(title); }
    QString windowTitle(platform::WindowHandle window) override { return windows.windowTitle(window); }
    bool activateWindow(platform::WindowHandle window) override
    {
        note(QStringLiteral("activate %1").arg(window));
        return windows.activateWindow(window);
    }
    bool hasKeyboardFocus(platform::WindowHandle window) override
    {
        if (focusChecksLeft == 0)
            return false;
        if (focusChecksLeft > 0)
            --focusChecksLeft;
        return window != 0 && windows.activeWindow() == window;
    }
    qint64 windowProcess(platform::WindowHandle window) override
    {
        return windows.windowTitle(window).isEmpty() ? 0 : windowsProcess;
    }
    bool closeWindow(platform::WindowHandle window) override
    {
        note(QStringLiteral("close %1").arg(window));
        return windows.closeWindow(window);
    }
    bool sendKey(const platform::KeyInput& key) override
    {
        switch (key.virtualKey) {
        case platform::vk::Shift: m_shift = !key.up; return true;
        case platform::vk::Control: m_ctrl = !key.up; return true;
        case platform::vk::Menu: m_alt = !key.up; return true;
        default: break;
        }
        if (key.up)
            return true;
        m_keys += render(key);
        if (m_ctrl && key.virtualKey == 'V') {
            if (readAtPaste)
                pastes << QGuiApplication::clipboard()->text();
            if (onPaste)
                onPaste();
        }
        return true;
    }
    void sync() override {}
    bool modifierKeysDown() override { return windows.modifierKeysDown(); }
    bool capsLock() override { return windows.capsLock(); }
    bool setCapsLock(bool on) override
    {
        note(on ? QStringLiteral("capslock on") : QStringLiteral("capslock off"));
        return windows.setCapsLock(on);
    }
    bool numLock() override { return windows.numLock(); }
    bool setNumLock(bool on) override { return windows.setNumLock(on); }

private:
    void flush()
    {
        if (!m_keys.isEmpty())
            m_steps << QStringLiteral("keys ") + m_keys;
        m_keys.clear();
    }
    QString render(const platform::KeyInput& key) const
    {
        if (key.virtualKey == platform::vk::Packet)
            return QString::fromUcs4(&key.character, 1);
        switch (key.virtualKey) {
        case 0x0D: return QStringLiteral("<ENTER>");
        case 0x1B: return QStringLiteral("<ESC>");
        case 0x09: return QStringLiteral("<TAB>");
        default: break;
        }
        const QChar plain = usCharacter(key.virtualKey, false);
        if (m_ctrl || m_alt)
            return QStringLiteral("<%1%2%3>").arg(m_ctrl ? "C-" : "", m_alt ? "A-" : "", QString(plain));
        const QChar typed = usCharacter(key.virtualKey, m_shift);
        return typed.isNull() ? QStringLiteral("<0x%1>").arg(key.virtualKey, 2, 16, QLatin1Char('0')) : QString(typed);
    }
    static QChar usCharacter(int vk, bool shift)
    {
        if (vk >= 'A' && vk <= 'Z')
            return QChar(shift ? vk : vk + 32);
        if (vk >= '0' && vk <= '9')
            return shift ? QChar(")!@#$%^&*("[vk - '0']) : QChar(vk);
        if (vk == 0x20)
            return QLatin1Char(' ');
        static const struct { int vk; char plain, shifted; } oem[] = {
            {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
            {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
            {0xDE, '\'', '"'},
        };
        for (const auto& key : oem)
            if (key.vk == vk)
                return QLatin1Char(shift ? key.shifted : key.plain);
        return QChar();
    }

    QStringList m_steps;
    QString m_keys;
    bool m_shift = false;
    bool m_ctrl = false;
    bool m_alt = false;
};
