// Keeps what the clipboard held across a send that carries code through it.
#pragma once

#include <QString>
#include <memory>

class QMimeData;

namespace kest {

class ClipboardKeeper {
public:
    ClipboardKeeper();
    ~ClipboardKeeper();

    // SaveClipboard: takes a copy of everything the clipboard holds (every format, not only its
    // text, which also goes into SavedClipboardText) and empties it.
    void SaveClipboard();
    // RestoreClipboard: puts the copy back; a clipboard that was empty is emptied again.
    void RestoreClipboard();

    // Puts the clipboard's text back in a form that notices when another program fetches it
    // (a console pastes by asking this program for the text); false when there is no text.
    bool offerForPaste();
    // True once the text offered last was fetched (our own reads count too).
    bool pasteFetched() const { return m_fetched && *m_fetched; }

    // The text the last send found on the clipboard; kept until a later send finds text.
    QString SavedClipboardText;

private:
    std::unique_ptr<QMimeData> m_saved;
    std::shared_ptr<bool> m_fetched;
};

} // namespace kest
