// PrintJob: the print options a print or a preview uses, from the stored settings or the fixed
// layout of the preview.
#pragma once

#include "base/PrintSettings.h"
#include "print/PageLayout.h"

namespace kest {

inline const QString HeaderTitleMacro = QStringLiteral("$TITLE$");
inline const QString FooterPageMacro = QStringLiteral("$PAGENUM$/$PAGECOUNT$");

// A print with the dialog's options: the title in the header, the page number in the footer.
PrintOptions printJobOptions(const PrintSettings& settings, const QString& title, const QFont& textFont);
// The preview's fixed layout: colours and syntax colours, wrapped lines, no header or footer,
// whatever the dialog's options are.
PrintOptions previewOptions(const QString& title, const QFont& textFont);

} // namespace kest
