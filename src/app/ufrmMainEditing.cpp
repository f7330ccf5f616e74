// TfrmKestMain: drops of items dragged from the tool panel.
#include "app/ufrmMain.h"

#include "base/MessageBox.h"
#include "editor/ufrmEditor.h"
#include "rlang/SynFileTypes.h"

#include <QFileInfo>

namespace kest {

// Announces a drop of source kind 0 or 1 by signal, then opens the dragged path if it is an
// existing file of a recognised type and warns if not; an empty path ends it quietly.
void TfrmKestMain::dropDraggedItem()
{
    // A copy, so path stays valid even if a slot of the signal below changes m_dragState.
    const DragState drag = m_dragState;
    if (drag.DragSourceKind == 0 || drag.DragSourceKind == 1)
        emit projectNodesDropped(drag.DragSourceKind);
    const QString& path = drag.DraggedPath;
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(path + "\r\r" + "File above was not found!", MessageKind::Warning);
        return;
    }
    if (m_fileTypes->isRecognisedFileType(QFileInfo(path).fileName()))
        OpenFileAtLine(path, 0);
    else
        ShowMessageBox(path + "\r\r" + "Kest-R does not recognize the filetype!", MessageKind::Warning);
}

} // namespace kest
