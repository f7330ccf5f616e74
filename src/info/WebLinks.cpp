// The tables of the Web and Help menus and the addresses built from them.
#include "info/WebLinks.h"

#include <QUrl>

namespace kest::weblinks {

using W = WebHostSettings;

// Holds the fixed tables of web links, installed help documents and site documents, finds rows by
// command name, and joins a row's path to a host from the settings. A row stores a pointer to a
// settings member instead of a finished address, so the host is read at each call and a changed
// setting takes effect without rebuilding a table. The tables are function-local statics built on
// first use, so the row pointers that the lookups return stay valid until the program exits.
const std::vector<WebLink>& webLinks()
{
    // A search row's path has to end with the open query parameter ("q=" or "query="), because
    // webAddress appends the word straight after it. Its tail has to begin with "&" to end that
    // value. The shorter rows take search = false and an empty tail from the struct's defaults.
    static const std::vector<WebLink> links = {
        // R - Search on line, Selected text
        {"actWebRSearchWordSite", "Site search", &W::RSiteSearch, "/cgi-bin/namazu.cgi?query=", true,
         "&max=20&result=normal&sort=score&idxname=functions&idxname=docs&idxname=Rhelp02a"},
        {"actWebRSearchWordArchives", "Archives", &W::WebSearch, "/u/newcastlemaths?q=", true, "&sa=Google+Search"},
        {"actWebRSearchWordGoogle", "Google", &W::WebSearch, "/search?q=", true,
         "&domains=%DOMAIN%&sitesearch=%DOMAIN%&btnG=Google+Search"},
        // R - Search on line
        {"actWebRSiteSearch", "Site search", &W::RSiteSearch, "/search.html"},
        {"actWebRMailingArchives", "Mailing list archives", &W::RMailingArchive, "/pipermail/r-help/"},
        {"actWebRHelpCenter", "Help center", &W::RHelpCenter, "/ISdidactique/Rhelp/"},
        {"actWebRHelp", "Help for R", &W::RSiteSearch, "/"},
        // S - Search on line
        {"actWebSSearchWordArchives", "Archives search", &W::SNewsArchive, "/archives/cgi-bin/namazu.cgi?query=", true,
         "&submit=Search&idxname=s-news"},
        {"actWebSMailingArchives", "Mailing list archives", &W::SNewsArchive, "/archives/html/s-news/"},
        // R - Informations on line
        {"actWebCran", "CRAN", &W::Cran, "/"},
        {"actWebRProject", "Web site", &W::RProject, "/"},
        {"actWebRNews", "News", &W::Cran, "/doc/Rnews/"},
        {"actWebGuiProjects", "GUI projects", &W::Corvanta, "/_rgui/"},
        {"actWebBioconductor", "Bioconductor", &W::Bioconductor, "/"},
        // R - Tools
        {"actWebRCommander", "R Comander - basic GUI", &W::RCommander, "/jfox/Misc/Rcmdr/"},
        {"actWebCorvanta", "Corvanta - advanced GUI", &W::Corvanta, "/Corvanta-R/"},
        // Stat on line
        {"actWebJStatSoft", "Journal of Statistical Software", &W::JStatSoft, "/"},
        {"actWebHyperStat", "HyperStat Text Book", &W::HyperStat, "/hyperstat/index.html"},
        {"actWebStatSoftTextbook", "Electronic Textbook StatSoft", &W::StatSoftTextbook, "/textbook/stathome.html"},
        // Stat virtual laboratories
        {"actWebRiceLab", "Rice", &W::RiceLab, "/stat_sim/index.html"},
        {"actWebStatJava", "Statistical java", &W::StatJava, "/~sundar/java/applets/"},
        {"actWebVestac", "VESTAC", &W::Vestac, "/ucs/java/"},
        {"actWebVirtualLabs", "Virtual laboratories in probability and statistics", &W::VirtualLabs, "/stat/"},
    };
    return links;
}

// Scans the table from the top and returns the first match, so a command name used twice would
// hide the later row. The comparison is case-sensitive.
const WebLink* webLinkOf(const QString& command)
{
    for (const WebLink& link : webLinks())
        if (command == QLatin1String(link.command))
            return &link;
    return nullptr;
}

namespace {

// The host setting without a trailing "/", so "https://x.org/" + "/path" keeps one slash.
QString originOf(const QString& host)
{
    QString origin = host.trimmed();
    // A loop, because the setting may end in several slashes. An empty setting stays empty, and
    // the address is then the bare path.
    while (origin.endsWith('/'))
        origin.chop(1);
    return origin;
}

} // namespace

// Joins host, path, encoded word and tail. With the word "a&b" the Archives row ends in
// "?q=a%26b&sa=Google+Search", so the site sees one value and not a new parameter. For a row that
// is not a search, the word and the tail are ignored.
QString webAddress(const WebLink& link, const WebHostSettings& hosts, const QString& word)
{
    QString address = originOf(hosts.*link.host) + QString::fromLatin1(link.path);
    if (link.search) {
        // The domain is a setting that lands inside the query, so it is encoded like the word. The
        // tail around it is not, since its "&" and "=" are query syntax.
        const QString domain = QString::fromLatin1(QUrl::toPercentEncoding(hosts.RProjectDomain.trimmed()));
        address += QString::fromLatin1(QUrl::toPercentEncoding(word));
        // The replacement runs on the tail alone and covers each occurrence; the Google row uses
        // the domain twice.
        address += QString::fromLatin1(link.queryTail).replace(QLatin1String("%DOMAIN%"), domain);
    }
    return address;
}

// The command names differ between languages even for the same kind of document, because
// helpDocumentOf looks at the command alone and never at the language.
const std::vector<HelpDocument>& helpDocuments()
{
    static const std::vector<HelpDocument> documents = {
        {"actHelpReadMe", "Read me.html", "English", "doc/English/Kest-R_Read me.html", true},
        {"actHelpFaq", "FAQ.txt", "English", "doc/English/Kest-R_FAQ.txt", false},
        {"actHelpChanges", "Changes.txt", "English", "doc/English/Kest-R_Changes.txt", false},
        {"actHelpShortcuts", "Shortcuts.txt", "English", "doc/English/Kest-R_Shortcuts.txt", false},
        {"actHelpRecognizedWords", "Recognized words.r", "English", "doc/English/Kest-R_Recognized words.r", false},
        {"actHelpExample", "Example of script.r", "English", "sample/English/Kest-R_Example of script.r", false},
        {"actHelpReadMeFrench", "Lisez moi.html", "French", "doc/French/Kest-R_Lisez moi.html", true},
        {"actHelpRecognizedWordsFrench", "Mots reconnus.r", "French", "doc/French/Kest-R_Mots reconnus.r", false},
        {"actHelpExampleFrench", "Exemple de script.r", "French", "sample/French/Kest-R_Exemple de script.r", false},
        {"actHelpReadMePortuguese", "Leia me.html", "Portuguese", "doc/Portuguese/Kest-R_Leia me.html", true},
        {"actHelpRecognizedWordsPortuguese", "Palavras reconhecidas.r", "Portuguese",
         "doc/Portuguese/Kest-R_Palavras reconhecidas.r", false},
        {"actHelpExamplePortuguese", "Exemplo de script.r", "Portuguese",
         "sample/Portuguese/Kest-R_Exemplo de script.r", false},
    };
    return documents;
}

// Returns a pointer into the static table, which the caller must not delete, or null for an
// unknown command.
const HelpDocument* helpDocumentOf(const QString& command)
{
    for (const HelpDocument& document : helpDocuments())
        if (command == QLatin1String(document.command))
            return &document;
    return nullptr;
}

const std::vector<SiteDocument>& siteDocuments()
{
    static const std::vector<SiteDocument> documents = {
        {"actSiteFaq", "FAQ.txt", "/Kest-R/Kest-R_FAQ.txt"},
        {"actSiteChanges", "Changes.txt", "/Kest-R/Kest-R_Changes.txt"},
    };
    return documents;
}

QString siteAddress(const SiteDocument& document, const WebHostSettings& hosts)
{
    // The path is appended without encoding, so a row in siteDocuments must already be written as
    // it should stand in an address.
    return originOf(hosts.ProductSite) + QString::fromLatin1(document.path);
}

} // namespace kest::weblinks
