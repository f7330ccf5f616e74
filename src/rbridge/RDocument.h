// What the R commands take from the active document: its name, its views and its Save.
#pragma once

#include <QString>

namespace kest {

class EditorView;
class TfrmEditor;

class RDocument {
public:
    virtual ~RDocument() = default;
    // The full path, or "Untitled" + number for a document never saved.
    virtual QString DocumentName() const = 0;
    // The primary view: every text the commands send comes from it, split or not.
    virtual EditorView* synEditor() const = 0;
    // The view named by the document's ActiveViewName: where SelectedWord looks.
    virtual EditorView* wordView() const = 0;
    virtual bool isModified() const = 0;
    // The main window's Save of this document; a refused or failed save is not reported.
    virtual void save() = 0;
};

// The document window as the R commands see it.
class EditorRDocument final : public RDocument {
public:
    explicit EditorRDocument(TfrmEditor* editor = nullptr) : m_editor(editor) {}
    void setEditor(TfrmEditor* editor) { m_editor = editor; }
    TfrmEditor* editor() const { return m_editor; }

    QString DocumentName() const override;
    EditorView* synEditor() const override;
    EditorView* wordView() const override;
    bool isModified() const override;
    void save() override;

private:
    TfrmEditor* m_editor;
};

} // namespace kest
