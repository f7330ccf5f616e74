// BatchPrint: a file printed into a PDF with the stored print options, without a window.
#pragma once

#include <QString>

namespace kest {

struct KestSettings;
class TdmSyn;

// Prints file into pdf with settings' print options, font and the highlighter the file's type
// chooses; the title is the file's absolute path. False with a message in error when the file
// cannot be read or the PDF cannot be written.
bool printFileToPdf(const QString& file, const QString& pdf, const KestSettings& settings, TdmSyn& highlighters,
                    QString* error);

} // namespace kest
