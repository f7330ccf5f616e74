// The tmux console: R in a private tmux server that the console launcher starts with --tmux.
// Text and keys go to R's pane through tmux itself, so no window, focus, keymap or clipboard
// plays a part, and no display is needed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kest {

class TmuxConsole {
public:
    // The server's socket: "kest-r-tmux/socket" in the runtime folder, a folder only this user
    // may enter (the launcher makes it with mode 0700). The launcher uses the same path.
    static QString defaultSocketPath();
    // The session the launcher names; R runs in its only pane.
    static QString sessionName() { return QStringLiteral("kest-r"); }

    explicit TmuxConsole(QString socketPath = defaultSocketPath()) : m_socket(std::move(socketPath)) {}

    const QString& socketPath() const { return m_socket; }

    // True while the session runs: the socket is there, in a folder of this user that no one
    // else may enter, and the server knows the session. Costs one tmux call when the socket is
    // there, none otherwise.
    bool running() const;

    // Empties R's input line (Ctrl+U), pastes `text` as paste() does and, with Enter, presses
    // Enter: in one call of tmux, so a send costs one process start.
    enum EnterAfter { NoEnter, Enter };
    bool send(const QString& text, EnterAfter enter) const;
    // Types `text` into R's pane as a paste (bracketed when R asks for it; line breaks run the
    // lines otherwise). The text goes to the server on standard input, never on a command line.
    bool paste(const QString& text) const;
    // Presses keys by tmux's key names ("Enter", "C-u", "C-c", "C-l").
    bool sendKeys(const QStringList& keys) const;
    // The process id of R's pane (0 when tmux does not tell).
    qint64 panePid() const;
    // Ends the session, and R with it.
    bool kill() const;

private:
    bool run(const QStringList& arguments, const QByteArray& input = {}, QByteArray* output = nullptr) const;

    QString m_socket;
};

} // namespace kest
