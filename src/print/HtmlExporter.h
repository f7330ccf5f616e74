// HtmlExporter: styled text as a complete HTML document with inline styles.
#pragma once

#include "print/ExportSettings.h"

class QIODevice;

namespace kest {

class StyledSource;

struct HtmlExporter {
    static constexpr const char* mimeType = "text/html";
    static constexpr const char* fileFilter = "HTML Document (*.htm *.html)";
    static bool write(const StyledSource& source, const ExportSettings& settings, QIODevice& out);
};

} // namespace kest
