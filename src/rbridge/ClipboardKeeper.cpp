// Saving and restoring the clipboard with all its formats.
#include "rbridge/ClipboardKeeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kest {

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

void ClipboardKeeper::RestoreClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_saved)
        clipboard->setMimeData(m_saved.release()); // the clipboard owns it from here
    else
        clipboard->clear();
}

} // namespace kest
