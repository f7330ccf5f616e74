// The OK / Cancel row every Kest-R dialog ends with.
#pragma once

class QDialog;
class QDialogButtonBox;

namespace kest {

// "OK" (the default button, accepts) and "Cancel" (Esc, rejects) for dialog.
QDialogButtonBox* okCancelButtons(QDialog* dialog);

} // namespace kest
