// InfoController: the commands of the chart, the Web and Help menus and the About box.
#include "info/InfoController.h"

#include "base/Folders.h"
#include "base/KestSettings.h"
#include "base/MessageBox.h"
#include "commands/CommandRegistry.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "info/ShellOpen.h"
#include "info/WebLinks.h"
#include "info/ufrmAbout.h"
#include "base/MenuLook.h"
#include "info/ufrmAsciiChart.h"
#include "rbridge/RConsoleSession.h"
#include "rbridge/RViewText.h"
#include "rbridge/ShellErrorReport.h"

#include <QAction>
#include <QMenu>

namespace kest {

using namespace weblinks;

// Connects the chart, web, help and About commands to what they do. The constructor registers a
// command for each entry of the link and document tables, then builds two menus from static tables
// that refer to commands by name. When a web, help or site command runs, its handler looks the
// name up again and passes the address or file found to the shell or the host. The active
// document, the settings and the dialog parent are asked from the host at each call. The text
// picked in the chart travels through m_pendingInsert.
const MenuItem& InfoController::webMenuTable()
{
    static const MenuItem table = submenu("menWeb", "W&eb", {
        submenu("menWebRSearch", "R - Search on line", {
            submenu("menWebRSearchWord", "Selected text", {
                item("actWebRSearchWordSite"), item("actWebRSearchWordArchives"), item("actWebRSearchWordGoogle"),
            }),
            item("actWebRSiteSearch"), item("actWebRMailingArchives"), item("actWebRHelpCenter"), item("actWebRHelp"),
        }),
        submenu("menWebSSearch", "S - Search on line", {
            submenu("menWebSSearchWord", "Selected text", {item("actWebSSearchWordArchives")}),
            item("actWebSMailingArchives"),
        }),
        submenu("menWebRInfo", "R - Informations on line", {
            item("actWebCran"), item("actWebRProject"), item("actWebRNews"), item("actWebGuiProjects"),
            item("actWebBioconductor"),
        }),
        submenu("menWebRTools", "R - Tools", {item("actWebRCommander"), item("actWebCorvanta")}),
        submenu("menWebStat", "Stat on line", {
            item("actWebJStatSoft"), item("actWebHyperStat"), item("actWebStatSoftTextbook"),
        }),
        submenu("menWebStatLabs", "Stat virtual laboratories", {
            item("actWebRiceLab"), item("actWebStatJava"), item("actWebVestac"), item("actWebVirtualLabs"),
        }),
    });
    return table;
}

// Built once, on the first call. The items carry only command names, so a command renamed in its
// own table has to be renamed here as well.
const MenuItem& InfoController::helpMenuTable()
{
    static const MenuItem table = submenu("menHelp", "&Help", {
        submenu("menHelpThisVersion", "From this version", {
            submenu("menHelpEnglish", "English", {
                item("actHelpReadMe"), separator(), item("actHelpFaq"), item("actHelpChanges"),
                item("actHelpShortcuts"), separator(), item("actHelpRecognizedWords"), item("actHelpExample"),
            }),
            submenu("menHelpFrench", "French", {
                item("actHelpReadMeFrench"), separator(), item("actHelpRecognizedWordsFrench"),
                item("actHelpExampleFrench"),
            }),
            submenu("menHelpPortuguese", "Portuguese", {
                item("actHelpReadMePortuguese"), separator(), item("actHelpRecognizedWordsPortuguese"),
                item("actHelpExamplePortuguese"),
            }),
        }),
        submenu("menHelpSite", "From Kest-R site (latest)", {item("actSiteFaq"), item("actSiteChanges")}),
        separator(),
        item("actAbout"),
    });
    return table;
}

// The commands are registered before the menus are built, because the menu tables name them. The
// menu parent is also the QObject parent, so it deletes the controller.
InfoController::InfoController(CommandRegistry& commands, InfoHost& host, QWidget* menuParent)
    : QObject(menuParent), m_host(host)
{
    commands.add({.name = "actAsciiChart", .caption = "Ascii chart", .icon = "accessories-character-map",
                  .enabling = Enabling::WithDocuments},
                 [this] { showAsciiChart(); });
    for (const WebLink& link : webLinks()) {
        // The handler keeps its own QString of the name, so it depends on neither the loop
        // variable nor the table entry later.
        const QString name = QString::fromLatin1(link.command);
        commands.add({.name = link.command, .caption = link.caption, .icon = link.search ? "system-search" : nullptr},
                     [this, name] { openWebLink(name); });
    }
    for (const HelpDocument& document : helpDocuments()) {
        const QString name = QString::fromLatin1(document.command);
        commands.add({.name = document.command, .caption = document.caption}, [this, name] { openHelpDocument(name); });
    }
    for (const SiteDocument& document : siteDocuments()) {
        const QString name = QString::fromLatin1(document.command);
        commands.add({.name = document.command, .caption = document.caption}, [this, name] { openSiteDocument(name); });
    }
    commands.add({.name = "actAbout", .caption = "About Kest-R...", .icon = "help-about"}, [this] { showAbout(); });

    m_webMenu = buildMenu(webMenuTable(), commands, menuParent);
    m_helpMenu = buildMenu(helpMenuTable(), commands, menuParent);
}

void InfoController::showAsciiChart()
{
    // A pick left from an earlier call must not be inserted again when the chart is closed without
    // one.
    m_pendingInsert.clear();
    {
        // The chart lives in its own block, so it is destroyed before the document is changed.
        TfrmAsciiChart chart(m_host.settings().font.name, m_pendingInsert, m_host.dialogParent());
        applyMenuLook(&chart, m_host.settings().app.Appearance);
        chart.exec();
    }
    // The result of exec() is not used: a non-empty m_pendingInsert and an active document decide
    // whether something is inserted.
    TfrmEditor* document = m_host.activeDocument();
    if (m_pendingInsert.isEmpty() || !document)
        return;
    document->activeView()->replaceSelectedText(m_pendingInsert);
    document->MarkModified();
}

void InfoController::openWebLink(const QString& command)
{
    // The command has to be a name from the web link table, as those registered in the constructor
    // are, since the entry found is used directly.
    const WebLink* link = webLinkOf(command);
    QString word;
    // Only search links need a word: without a document the command ends silently, and without a
    // valid word a message says so. Other links go on with an empty word.
    if (link->search) {
        TfrmEditor* document = m_host.activeDocument();
        if (m_host.documents().isEmpty() || !document)
            return;
        word = selectedWordOf(*document->activeView());
        if (word.isEmpty()) {
            ShowMessageBox(QString::fromLatin1(NoValidWordMessage), MessageKind::Information);
            return;
        }
    }
    // Values up to 32 count as failure, so 32 is reported as an error and 33 is a success.
    const int result = shellOpen(webAddress(*link, m_host.settings().web, word));
    if (result <= 32)
        ReportShellError(result);
}

void InfoController::openHelpDocument(const QString& command)
{
    const HelpDocument* document = helpDocumentOf(command);
    const QString relative = QString::fromLatin1(document->relativePath);
    if (!document->inBrowser) {
        m_host.openInstallFile(relative);
        return;
    }
    // A missing page goes to the browser all the same: its own message is what the user sees.
    if (shellOpen(installFolder() + relative) <= 32)
        ShowMessageBox(QStringLiteral("Browser is not accessible!"), MessageKind::Information);
}

void InfoController::openSiteDocument(const QString& command)
{
    // The name is compared first, so shellOpen() runs only for a matching entry; a name that is
    // not in the table does nothing.
    for (const SiteDocument& document : siteDocuments())
        if (command == QLatin1String(document.command) && shellOpen(siteAddress(document, m_host.settings().web)) <= 32)
            ShowMessageBox(QStringLiteral("Internet is not accessible!"), MessageKind::Information);
}

void InfoController::showAbout()
{
    // exec() returns only when the box is closed, so the dialog can live on the stack.
    TfrmAbout about(m_host.dialogParent());
    about.exec();
}

} // namespace kest
