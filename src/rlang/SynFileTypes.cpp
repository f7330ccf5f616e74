// Fixed data of the highlighter set, choice by file type and the file-type filter.
#include "rlang/SynFileTypes.h"

#include <algorithm>
#include <array>

namespace kest {
namespace {

// Holds the table of highlighters and answers questions about file types from it. A highlighter is
// picked by extension first and by the opening text second. The same filter strings are joined
// into one "description|masks" list, from which dialog filters and default extensions are derived.
// Row order matters: the first row with a matching extension wins, so ".inc" gives Object Pascal
// rather than PHP.
constexpr std::array<SynSetEntry, SynSetCount> kSet = {{
    {"Object Pascal", "Object Pascal",
     "Pascal Files (*.pas,*.pp,*.dpr,*.dpk,*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc"},
    {"HTML", "HTML", "HTML Document (*.html,*.htm)|*.html;*.htm"},
    {"JavaScript", "JavaScript", "Javascript files (*.js)|*.js"},
    {"SQL", "SQL", "SQL files (*.sql)|*.sql"},
    {"Perl", "Perl", "Perl files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi"},
    {"C/C++", "C/C++", "C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp"},
    {"Java", "Java", "Java files (*.java)|*.java"},
    {"INI", "INI", "INI Files (*.ini)|*.ini"},
    {"General", "General", "*.*"},
    {"PHP", "PHP", "PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc"},
    {"MS VBScript", "MS VBScript", "MS VBScript Files (*.vbs)|*.vbs"},
    {"PHPcomplex", "General Multi-Highlighter",
     "PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc"},
    {"HTMLComplex", "General Multi-Highlighter", "HTML Document (*.htm,*.html)|*.htm;*.html"},
    {"Cascading Style Sheet", "Cascading Style Sheet", "Cascading Stylesheets (*.css)|*.css"},
    {"XML", "XML", "XML Files (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd"},
    {"x86 Assembly", "x86 Assembly", "x86 Assembly Files (*.asm)|*.asm"},
    {"R", "R", "R files (*.r, *.q)|*.r;*.q"},
    {"C#", "C#", "C# Files (*.cs)|*.cs"},
}};

// Four description and mask pairs; DefaultSaveExtension relies on this number and order.
const QString kFixedTypes = QStringLiteral(
    "R and S files (*.r, *.q)|*.r; *.q|Kest-R project files (*.kps)|*.kps|Text files (*.txt)|*.txt|"
    "All files (*.*)|*.*");

} // namespace

// The bounds-checked access throws for a bad index; a negative one turns into a huge unsigned
// value and throws as well.
const SynSetEntry& synSetEntry(int index)
{
    return kSet.at(static_cast<std::size_t>(index));
}

// The comparison is case-sensitive, and an unknown name gives -1.
int synSetIndexOf(const QString& listName)
{
    for (int i = 0; i < SynSetCount; ++i)
        if (listName == QLatin1String(kSet[i].listName))
            return i;
    return -1;
}

QStringList synListNames()
{
    QStringList names;
    for (const auto& entry : kSet)
        names << QString::fromLatin1(entry.listName);
    return names;
}

QStringList synSortedListNames()
{
    QStringList names = synListNames();
    // Ties on case alone would be ordered by the raw text; the set has none.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString chooseByFileType(const QString& extension, const QString& firstLines)
{
    if (!extension.isEmpty()) {
        // The table's extensions are lower case. Matching with the following ')', '|' or ';'
        // demands a whole extension, so ".htm" is not found inside ".html".
        const QString ext = extension.toLower();
        for (const auto& entry : kSet) {
            const QString filter = QString::fromLatin1(entry.filter);
            if (filter.contains(ext + ')') || filter.contains(ext + '|') || filter.contains(ext + ';'))
                return QString::fromLatin1(entry.listName);
        }
    }
    // Reached when the extension is empty or unknown. HTML is tested first, so a page that also
    // contains "<?php" opens as HTMLComplex.
    if (firstLines.contains(QLatin1String("<html")) || firstLines.contains(QLatin1String("<HTML")))
        return QStringLiteral("HTMLComplex");
    if (firstLines.contains(QLatin1String("<?php")))
        return QStringLiteral("PHP");
    return QStringLiteral("General");
}

// Joins the lines without their breaks, accepting LF, CR and CRLF: "a\r\nb\rc\nd" gives "abc".
QString firstThreeLines(const QString& text)
{
    QString joined;
    int start = 0;
    for (int line = 0; line < 3 && start <= text.size(); ++line) {
        int end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        joined += QStringView(text).mid(start, end - start);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return joined;
}

FileTypeFilterSet buildFileTypeFilter()
{
    FileTypeFilterSet set;
    set.FileTypeFilter = kFixedTypes;
    for (const QString& name : synSortedListNames()) {
        // The two complex entries would repeat the HTML and PHP file types, and R is already among
        // the fixed ones.
        if (name == QLatin1String("HTMLComplex") || name == QLatin1String("PHPcomplex") || name == QLatin1String("R"))
            continue;
        const QString filter = QString::fromLatin1(synSetEntry(synSetIndexOf(name)).filter).trimmed();
        // A bare "*.*" has no '|' and would upset the pairing of descriptions and masks.
        if (filter == QLatin1String("*.*"))
            continue;
        // Both lists grow together, so entry n of HighlighterFilters is pair n + 4 of the whole
        // filter, counted from 0.
        set.HighlighterFilters << filter;
        set.FileTypeFilter += '|' + filter;
    }
    return set;
}

// Turns a pair into Qt's form: "R and S files (*.r, *.q)" with "*.r; *.q" becomes "R and S files
// (*.r *.q)". The old bracket is cut off first so that the masks do not appear twice.
QString toNameFilter(const QString& description, const QString& masks)
{
    QString text = description.trimmed();
    if (text.endsWith(')')) {
        const int open = text.lastIndexOf('(');
        if (open > 0)
            text = text.left(open).trimmed();
    }
    QStringList patterns;
    for (const QString& mask : masks.split(';', Qt::SkipEmptyParts)) {
        const QString m = mask.trimmed();
        if (!m.isEmpty())
            patterns << (m == QLatin1String("*.*") ? QStringLiteral("*") : m);
    }
    return text + QStringLiteral(" (") + patterns.join(' ') + ')';
}

QStringList FileTypeFilterSet::nameFilters() const
{
    QStringList filters;
    const QStringList parts = FileTypeFilter.split('|');
    // Takes two parts per step; a last part without a partner is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << toNameFilter(parts[i], parts[i + 1]);
    return filters;
}

QString FileTypeFilterSet::DefaultSaveExtension(int filterIndex, const QString& fileName) const
{
    // Only the name itself counts: a dot in a folder of a typed path is no extension.
    const QString name = fileName.mid(fileName.lastIndexOf('/') + 1);
    if (name.contains('.'))
        return QString();
    // The index counts from 1, with the fixed types first.
    switch (filterIndex) {
    case 1: return QStringLiteral(".r");
    case 2: return QStringLiteral(".kps");
    case 3: return QStringLiteral(".txt");
    case 4: return QStringLiteral(".temp");
    default: break;
    }
    // Index 5 is the first highlighter filter, "C# Files (*.cs)|*.cs", which gives ".cs".
    const int entry = filterIndex - 5;
    if (entry < 0 || entry >= HighlighterFilters.size())
        return QString();
    const QString& filter = HighlighterFilters[entry];
    const int star = filter.indexOf('*');
    if (star < 0)
        return QString();
    // The first mask ends at a comma or, if it is the only one, at the bracket:
    // "(*.cpp,*.h,*.hpp)" gives ".cpp".
    int end = filter.indexOf(',', star + 1);
    if (end < 0)
        end = filter.indexOf(')', star + 1);
    if (end < 0)
        return QString();
    return filter.mid(star + 1, end - star - 1);
}

// The dot is part of the result: "a.tar.gz" gives ".gz", and "dir.d/name" gives an empty string.
QString fileExtension(const QString& fileName)
{
    const QString name = fileName.mid(fileName.lastIndexOf('/') + 1);
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

bool FileTypeFilterSet::isRecognisedFileType(const QString& fileName) const
{
    const QString ext = fileExtension(fileName);
    // A name without an extension counts as recognised; otherwise both sides are lower-cased, so
    // "A.R" is found through ".r".
    return ext.isEmpty() || FileTypeFilter.toLower().contains(ext.toLower());
}

} // namespace kest
