// PrintJob: print options from settings.
#include "print/PrintJob.h"

namespace kest {

// Builds print options by two routes, from the stored settings or with fixed preview values; both
// start from default options, so margins, tab width and header font keep their defaults.
PrintOptions printJobOptions(const PrintSettings& settings, const QString& title, const QFont& textFont)
{
    PrintOptions options;
    options.title = title;
    // The macro goes in unexpanded; an empty text means no header and no rule under it, and the
    // footer follows the same scheme.
    options.headerText = settings.FileName ? HeaderTitleMacro : QString();
    options.footerText = settings.PageNumber ? FooterPageMacro : QString();
    options.lineNumbers = settings.LineNumber;
    options.wordWrap = settings.WordWrap;
    options.syntaxColor = settings.SyntaxColor;
    options.colors = settings.Colors;
    options.textFont = textFont;
    return options;
}

PrintOptions previewOptions(const QString& title, const QFont& textFont)
{
    PrintOptions options;
    options.title = title;
    options.wordWrap = true;
    options.syntaxColor = true;
    options.colors = true;
    options.textFont = textFont;
    return options;
}

} // namespace kest
