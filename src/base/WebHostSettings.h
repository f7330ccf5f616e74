// WebHostSettings: the [Web Hosts] section of Kest.ini, the sites the Web and Help menus open.
#pragma once

#include <QString>

namespace kest {

// Each value is a scheme and host ("https://cran.r-project.org") that the menus append their
// paths to; RProjectDomain is a bare domain, the one the web search is limited to.
struct WebHostSettings {
    QString RSiteSearch = QStringLiteral("https://search.r-project.org");
    QString WebSearch = QStringLiteral("https://www.google.com");
    QString RProjectDomain = QStringLiteral("r-project.org");
    QString RMailingArchive = QStringLiteral("https://stat.ethz.ch");
    QString RHelpCenter = QStringLiteral("https://www.sciviews.org");
    QString SNewsArchive = QStringLiteral("http://www.biostat.wustl.edu");
    QString Cran = QStringLiteral("https://cran.r-project.org");
    QString RProject = QStringLiteral("https://www.r-project.org");
    QString Corvanta = QStringLiteral("https://www.sciviews.org");
    QString Bioconductor = QStringLiteral("https://www.bioconductor.org");
    QString RCommander = QStringLiteral("https://socialsciences.mcmaster.ca");
    QString JStatSoft = QStringLiteral("https://www.jstatsoft.org");
    QString HyperStat = QStringLiteral("http://davidmlane.com");
    QString StatSoftTextbook = QStringLiteral("http://www.statsoft.com");
    QString RiceLab = QStringLiteral("https://onlinestatbook.com");
    QString StatJava = QStringLiteral("http://www.stat.vt.edu");
    QString Vestac = QStringLiteral("http://lstat.kuleuven.be");
    QString VirtualLabs = QStringLiteral("http://www.math.uah.edu");
    QString ProductSite = QStringLiteral("https://kest-r.org");
    bool operator==(const WebHostSettings&) const = default;
};

} // namespace kest
