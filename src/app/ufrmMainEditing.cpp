// TfrmKestMain: the frame commands that act on the active document's views, and drops of
// items dragged from the tool panel.
#include "app/ufrmMain.h"

#include "base/MessageBox.h"
#include "editor/ufrmEditor.h"
#include "rlang/SynFileTypes.h"

#include <QAction>
#include <QFileInfo>

namespace kest {

void TfrmKestMain::connectEditingCommands()
{
    const std::pair<const char*, TfrmEditor::SplitKind> splits[] = {
        {"actSplitWindowVert", TfrmEditor::SplitKind::Vertical},
        {"actSplitWindowHoriz", TfrmEditor::SplitKind::Horizontal},
    };
    for (const auto& [name, kind] : splits)
        connect(action(name), &QAction::triggered, this, [this, kind] {
            if (TfrmEditor* doc = activeDocument())
                doc->ToggleSplit(kind);
        });
}

void TfrmKestMain::dropDraggedItem()
{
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
