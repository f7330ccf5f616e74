// Start failures shown in an error box.
#include "rbridge/ShellErrorReport.h"

#include "base/MessageBox.h"
#include "rbridge/ShellStart.h"

namespace kest {

void ReportShellError(int code)
{
    const QString text = shellErrorText(code);
    if (code <= 32 && !text.isEmpty())
        ShowMessageBox(text, MessageKind::Error);
}

} // namespace kest
