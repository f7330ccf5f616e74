// The Web menu's pages and searches and the Help menu's documents, as tables, and the
// addresses they open.
#pragma once

#include "base/WebHostSettings.h"

#include <QString>
#include <vector>

namespace kest::weblinks {

// A page opened in the browser: host + path. A search puts the selected word, percent-encoded,
// between path and queryTail; "%DOMAIN%" in queryTail stands for the R project's domain.
struct WebLink {
    const char* command;  // the command's name in the registry
    const char* caption;
    QString WebHostSettings::* host;
    const char* path;
    bool search = false;
    const char* queryTail = "";
};

// Every page and search of the Web menu, in menu order within each submenu.
const std::vector<WebLink>& webLinks();
// The link of a command name; null when none.
const WebLink* webLinkOf(const QString& command);

// The address a link opens. For a search, `word` is the selected word: it is percent-encoded
// (UTF-8), so "&", "#", "+", blanks and other letters reach the site as part of the word
// instead of changing the query.
QString webAddress(const WebLink& link, const WebHostSettings& hosts, const QString& word = QString());

// An installed document of Help, "From this version".
struct HelpDocument {
    const char* command;
    const char* caption;
    const char* language;     // "English", "French", "Portuguese": its submenu
    const char* relativePath; // below the install folder, with "/" separators
    bool inBrowser;           // the read-me pages; the others open as documents
};
const std::vector<HelpDocument>& helpDocuments();
const HelpDocument* helpDocumentOf(const QString& command);

// The documents of the product's web site (Help, "From Kest-R site (latest)").
struct SiteDocument {
    const char* command;
    const char* caption;
    const char* path;
};
const std::vector<SiteDocument>& siteDocuments();
QString siteAddress(const SiteDocument& document, const WebHostSettings& hosts);

} // namespace kest::weblinks
