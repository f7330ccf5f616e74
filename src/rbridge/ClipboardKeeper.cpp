// Saving and restoring the clipboard with all its formats.
#include "rbridge/ClipboardKeeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QVariant>

namespace kest {
namespace {

// Clipboard text that records being read. The clipboard owns it and may drop it any time, so
// the flag is shared.
class WatchedText final : public QMimeData {
public:
    WatchedText(const QString& text, std::shared_ptr<bool> fetched) : m_fetched(std::move(fetched))
    {
        setText(text);
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        *m_fetched = true;
        return QMimeData::retrieveData(format, type);
    }

private:
    std::shared_ptr<bool> m_fetched;
};

} // namespace

ClipboardKeeper::ClipboardKeeper() = default;
ClipboardKeeper::~ClipboardKeeper() = default;

void ClipboardKeeper::SaveClipboard()
{
    m_saved.reset();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* current = clipboard->mimeData();
    if (!current || current->formats().isEmpty())
        return;
    auto copy = std::make_unique<QMimeData>();
    for (const QString& format : current->formats())
        copy->setData(format, current->data(format));
    if (current->hasText()) {
        SavedClipboardText = current->text();
        copy->setText(SavedClipboardText);
    }
    m_saved = std::move(copy);
    clipboard->clear();
}

bool ClipboardKeeper::offerForPaste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    m_fetched.reset();
    if (text.isEmpty())
        return false;
    m_fetched = std::make_shared<bool>(false);
    clipboard->setMimeData(new WatchedText(text, m_fetched));
    *m_fetched = false; // setting it may have read it back
    return true;
}

void ClipboardKeeper::RestoreClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_saved)
        clipboard->setMimeData(m_saved.release()); // the clipboard owns it from here
    else
        clipboard->clear();
}

} // namespace kest
