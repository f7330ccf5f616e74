// The document window behind the R commands' document interface.
#include "rbridge/RDocument.h"

#include "editor/ufrmEditor.h"

namespace kest {

// Passes each request on to the wrapped editor window. Without one, the name is empty, both views
// are null, the document counts as unmodified and saving does nothing, so callers check the views
// first.
QString EditorRDocument::DocumentName() const
{
    return m_editor ? m_editor->DocumentName : QString();
}

EditorView* EditorRDocument::synEditor() const
{
    return m_editor ? m_editor->synEditor() : nullptr;
}

EditorView* EditorRDocument::wordView() const
{
    return m_editor ? m_editor->activeView() : nullptr;
}

bool EditorRDocument::isModified() const
{
    return m_editor && m_editor->synEditor()->modifiedFlag();
}

void EditorRDocument::save()
{
    if (m_editor)
        m_editor->Save();
}

} // namespace kest
