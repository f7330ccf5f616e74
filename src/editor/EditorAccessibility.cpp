// Editor accessibility: a plain accessible while no assistive tool listens, QScintilla's while one does.
#include "editor/EditorAccessibility.h"

#include "editor/EditorView.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QList>

namespace kest {
namespace {

// Stands in for QScintilla's text accessible while nobody reads it: names the view as editable
// text and answers nothing that needs the text.
class QuietEditorAccessible : public QAccessibleWidget {
public:
    explicit QuietEditorAccessible(QWidget* view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
        all().append(this);
    }
    ~QuietEditorAccessible() override { all().removeOne(this); }

    static QList<QuietEditorAccessible*>& all()
    {
        static QList<QuietEditorAccessible*> instances;
        return instances;
    }
};

// Consulted before QScintilla's factory: Qt asks for the most derived class first. Returning
// nothing while a tool listens lets the query go on to QScintilla's own accessible.
QAccessibleInterface* editorViewFactory(const QString& className, QObject* object)
{
    if (QAccessible::isActive() || !object || !object->isWidgetType()
        || className != QLatin1String(EditorView::staticMetaObject.className()))
        return nullptr;
    return new QuietEditorAccessible(static_cast<QWidget*>(object));
}

// Qt keeps an object's accessible until the object goes; when a tool starts or stops listening
// the views' accessibles are dropped, so the next query makes the kind that fits.
class ActivationWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active) {
            const QList<QuietEditorAccessible*> quiet = QuietEditorAccessible::all();
            for (QuietEditorAccessible* iface : quiet)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
            return;
        }
        const QList<QWidget*> widgets = QApplication::allWidgets();
        for (QWidget* widget : widgets) {
            if (!qobject_cast<EditorView*>(widget))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            if (iface && !dynamic_cast<QuietEditorAccessible*>(iface))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
};

} // namespace

void installEditorAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(editorViewFactory);
    static ActivationWatch watch;
    QAccessible::installActivationObserver(&watch);
}

} // namespace kest
