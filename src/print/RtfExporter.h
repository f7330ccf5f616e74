// RtfExporter: styled text as a Rich Text Format document with a colour table.
#pragma once

#include "print/ExportSettings.h"

class QIODevice;

namespace kest {

class StyledSource;

struct RtfExporter {
    static constexpr const char* mimeType = "text/rtf";
    static constexpr const char* fileFilter = "Rich Text Format (*.rtf)";
    // Writes every line of source into out; false when out refuses a write.
    static bool write(const StyledSource& source, const ExportSettings& settings, QIODevice& out);
};

} // namespace kest
