// Walking the menu bar and the default key table into the shortcut list.
#include "app/ShortcutList.h"

#include "app/ufrmMain.h"
#include "base/VirtualKeys.h"
#include "commands/CommandRegistry.h"
#include "commands/EditorCommands.h"
#include "editor/ufrmEditor.h"

#include <QAction>
#include <QList>
#include <QPair>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace kest {
namespace {

// Builds the help text in three parts: menu commands under their menu titles, commands with
// shortcuts that no menu showed, and the editor's default keys. One set of listed actions runs
// through the first two parts, so an action found in several places appears once, where it was met
// first. The menu bar may be walked twice, without and with a document, and lines for an equal
// title are joined.
constexpr int kKeyColumn = 30;

// Strips the mnemonic marks and the dots of a caption: "Save &As..." becomes "Save As". In "Cut &&
// Paste" the expression already removes the second ampersand, the one not followed by another; the
// later replacement is for longer runs, such as "&&&&", which ends as "&&".
QString plain(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return caption.replace(QLatin1String("&&"), QLatin1String("&")).remove(QLatin1String("...")).trimmed();
}

QString keysOf(const QAction* action)
{
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString(QKeySequence::PortableText);
    return keys.join(QLatin1String(", "));
}

// Two spaces, the keys padded to 29 characters and one space put the description after 32
// characters. Longer keys are not cut; they push the description to the right.
QString row(const QString& keys, const QString& what)
{
    return QStringLiteral("  ") + keys.leftJustified(kKeyColumn - 1) + ' ' + what + '\n';
}

// Descends into submenus and carries their titles along, so an entry two levels down reads "Sub >
// Command". Actions without a shortcut are left out.
void collectMenu(const QMenu* menu, const QString& prefix, QString& lines, QSet<const QAction*>& listed)
{
    for (const QAction* action : menu->actions()) {
        if (action->menu()) {
            collectMenu(action->menu(), prefix + plain(action->text()) + QStringLiteral(" > "), lines, listed);
            continue;
        }
        if (action->isSeparator() || action->shortcuts().isEmpty() || listed.contains(action))
            continue;
        listed.insert(action);
        lines += row(keysOf(action), prefix + plain(action->text()));
    }
}

QString bindingKeys(const KeyBinding& binding)
{
    const auto sequence = [](int vk, int shift) {
        const QKeyCombination key = qtKeyFromVk(vk);
        return QKeySequence(QKeyCombination(key.keyboardModifiers() | qtFromVkShift(shift), key.key()))
            .toString(QKeySequence::PortableText);
    };
    QString text = sequence(binding.key, binding.shift);
    // A second key of 0 means a binding of a single stroke.
    if (binding.key2)
        text += QStringLiteral(", ") + sequence(binding.key2, binding.shift2);
    return text;
}

} // namespace

QString shortcutListText(TfrmKestMain& frame)
{
    // The frame's menus without a document, then those a document window brings: both sets
    // of commands are the user's, under the menu titles they appear in.
    QList<QPair<QString, QString>> sections; // menu title, its lines
    QSet<const QAction*> listed;
    const auto collectMenuBar = [&] {
        for (const QAction* top : frame.menuBar()->actions()) {
            if (!top->menu())
                continue;
            QString lines;
            collectMenu(top->menu(), QString(), lines, listed);
            if (lines.isEmpty())
                continue;
            const QString title = plain(top->text());
            auto section = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == title; });
            if (section == sections.end())
                sections.append({title, lines});
            else
                section->second += lines;
        }
    };
    // Must be read before newDocument, since it decides whether the documents closed below were
    // all opened here.
    const bool hadDocuments = !frame.documents().isEmpty();
    collectMenuBar();
    if (!hadDocuments) {
        frame.newDocument();
        // The second walk adds only what the first did not list.
        collectMenuBar();
        for (TfrmEditor* document : frame.documents()) {
            document->grantClose();
            document->close();
        }
    }

    QString text = QStringLiteral(
        "Kest-R - keyboard shortcuts\n"
        "===========================\n"
        "\n"
        "Written when the program was built, from its own commands and key table.\n"
        "The editor keys can be changed in Options > Editor options (Key bindings).\n");
    for (const auto& [title, lines] : std::as_const(sections))
        text += '\n' + title + '\n' + lines;
    QString others;
    for (const QAction* action : frame.commands().commands())
        if (!action->shortcuts().isEmpty() && !listed.contains(action))
            others += row(keysOf(action), plain(action->text()));
    if (!others.isEmpty())
        text += QStringLiteral("\nOther commands\n") + others;

    text += QStringLiteral("\nEditor keys\n");
    // These are the defaults, not bindings changed in the options.
    for (const KeyBinding& binding : EditorCommand::defaultBindings())
        text += row(bindingKeys(binding), EditorCommand::nameOf(binding.command));
    return text;
}

} // namespace kest
