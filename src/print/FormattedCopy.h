// FormattedCopy: the selection of a view put on the clipboard as RTF, HTML or TeX.
#pragma once

#include <QByteArray>

class QClipboard;
class QIODevice;
class QsciScintilla;

namespace kest {

class StyledSource;
struct ExportSettings;

enum class ExportFormat { Rtf, Html, Tex };

// Writes source in the format into out; false when out refuses a write.
bool exportStyled(ExportFormat format, const StyledSource& source, const ExportSettings& settings, QIODevice& out);

// Plain text on the clipboard goes first; then the selection of view, when there is one, goes
// there in the format's own clipboard format alone (text/rtf, text/html, plain text for TeX).
// Returns whether something was copied.
bool copyFormatted(QsciScintilla& view, ExportFormat format, QClipboard& clipboard);

} // namespace kest
