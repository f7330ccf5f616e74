// A real view in a shown window, with a line edit below it to take the focus Tab hands on: the
// fixture of the editing-option tests, offscreen and through the X server.
#pragma once

#include "editor/EditorView.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace kest::testkit {

struct ViewWindow {
    QWidget window;
    EditorView* view = new EditorView(&window);
    QLineEdit* next = new QLineEdit(&window);

    ViewWindow(int options, const QByteArray& text, bool wantTabs = true)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(next);
        EditorSettings settings;
        settings.Options = options;
        settings.TabWidth = 4;
        settings.WantTabs = wantTabs;
        view->applyEditorSettings(settings, FontSettings{});
        view->setBytes(text);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        // A fixed place keeps screen points of the X server tests inside the screen.
        window.setGeometry(100, 100, 480, 320);
        window.show();
    }
    // Waits until the window is shown and active and the view has the keyboard.
    bool ready()
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        window.activateWindow();
        view->setFocus();
        return QTest::qWaitForWindowActive(&window) && view->hasFocus();
    }
    // Lets the view draw and report its caret, and the work that waits for that run.
    void settle()
    {
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QPoint pointOf(long pos) const
    {
        using Sci = QsciScintillaBase;
        return {int(view->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos)),
                int(view->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos)) + 4};
    }
    QPoint screenPointOf(long pos) const { return view->viewport()->mapToGlobal(pointOf(pos) + QPoint(0, 1)); }
};

} // namespace kest::testkit
