// The error box for a program that did not start (see ShellStart.h).
#pragma once

namespace kest {

// Shows shellErrorText(code) in an error box; nothing for codes without a text or above 32.
void ReportShellError(int code);

} // namespace kest
