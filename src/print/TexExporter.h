// TexExporter: styled text as a complete LaTeX document for pdflatex.
#pragma once

#include "print/ExportSettings.h"

class QIODevice;

namespace kest {

class StyledSource;

struct TexExporter {
    static constexpr const char* mimeType = "text/plain";
    static constexpr const char* fileFilter = "TeX Files (*.tex)";
    static bool write(const StyledSource& source, const ExportSettings& settings, QIODevice& out);
};

} // namespace kest
