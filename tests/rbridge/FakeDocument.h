// A document for the R commands without a document window: two views, a name and a save count.
#pragma once

#include "editor/EditorView.h"
#include "rbridge/RDocument.h"

// Takes the place of an open document by giving the caller two shown editor views and noting what
// is done to the document. The name, the modified flag and the choice of word view are plain state
// a test can set, and a save only raises a counter and clears the primary view's flag.
class FakeDocument final : public kest::RDocument {
public:
    FakeDocument()
    {
        for (kest::EditorView* view : {&primary, &second}) {
            view->resize(500, 300);
            view->show();
        }
    }

    QString DocumentName() const override { return name; }
    kest::EditorView* synEditor() const override { return const_cast<kest::EditorView*>(&primary); }
    kest::EditorView* wordView() const override
    {
        // With the switch off, both view getters return the same editor; with it on, word commands
        // read one view while the rest use the other.
        return const_cast<kest::EditorView*>(useSecondForWords ? &second : &primary);
    }
    bool isModified() const override { return primary.modifiedFlag(); }
    void save() override
    {
        ++saves;
        primary.setModifiedFlag(false);
    }

    kest::EditorView primary;
    kest::EditorView second;
    QString name = QStringLiteral("Untitled1");
    bool useSecondForWords = false;
    int saves = 0;
};
