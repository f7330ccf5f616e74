// TfrmEditor: the split view — a second view of the same document above or beside the primary
// one, the bar between them, and the settings both views share.
#include "editor/ufrmEditor.h"

#include "base/AppSettings.h"
#include "base/EditorSettings.h"
#include "base/WinColor.h"
#include "commands/CommandRegistry.h"
#include "editor/DocumentHost.h"
#include "editor/ParameterTipProposal.h"
#include "rlang/SynHighlighterR.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QSplitter>
#include <QTimer>

namespace kest {
namespace {
// Hands a double click on the split bar to the window's split timer.
class SplitBarWatcher : public QObject {
public:
    SplitBarWatcher(QTimer* timer, QObject* parent) : QObject(parent), m_timer(timer) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_timer->start();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer* m_timer;
};
} // namespace

void TfrmEditor::createSplitTimer()
{
    // A double click on the bar removes the split outside the bar's own event.
    m_splitTimer = new QTimer(this);
    m_splitTimer->setObjectName("timerSplit");
    m_splitTimer->setSingleShot(true);
    m_splitTimer->setInterval(5);
    connect(m_splitTimer, &QTimer::timeout, this, [this] {
        m_splitTimer->stop();
        if (m_splitHorizontal)
            ToggleSplit(SplitKind::Horizontal);
        else if (m_splitVertical)
            ToggleSplit(SplitKind::Vertical);
    });
}

bool TfrmEditor::isSplit(SplitKind kind) const
{
    return kind == SplitKind::Horizontal ? m_splitHorizontal : m_splitVertical;
}

void TfrmEditor::updateSplitCommands()
{
    m_host.commands().command("actSplitWindowVert")->setEnabled(!m_splitHorizontal);
    m_host.commands().command("actSplitWindowHoriz")->setEnabled(!m_splitVertical);
}

void TfrmEditor::ToggleSplit(SplitKind kind)
{
    // Only one kind of split at a time: the other kind's command waits until this one is off.
    if (isSplit(kind == SplitKind::Horizontal ? SplitKind::Vertical : SplitKind::Horizontal))
        return;
    bool& flag = kind == SplitKind::Horizontal ? m_splitHorizontal : m_splitVertical;
    flag = !flag;
    if (kind == SplitKind::Horizontal)
        setCommandChecked("pmenSplitWindow", flag);
    updateSplitCommands();
    if (flag)
        createSecondView(kind);
    else
        removeSecondView();
    ActiveViewName = QStringLiteral("synEditor");
}

void TfrmEditor::createSecondView(SplitKind kind)
{
    // Horizontal: the second view above the primary one, a 3-pixel bar; vertical: the second
    // view at the right, a 1-pixel bar. The bar draws a tracking line while it is dragged and
    // resizes the views when it is let go.
    const bool horizontal = kind == SplitKind::Horizontal;
    m_splitter = new QSplitter(horizontal ? Qt::Vertical : Qt::Horizontal, this);
    m_splitter->setObjectName(horizontal ? "splEditorHoriz" : "splEditorVert");
    m_splitter->setHandleWidth(horizontal ? 3 : 1);
    m_splitter->setOpaqueResize(false);
    m_splitter->setChildrenCollapsible(false);
    const QSize size = m_view->size();

    auto* second = new EditorView(m_splitter);
    second->setFrameShape(QFrame::NoFrame);
    second->shareDocumentOf(*m_view);
    delete layout()->replaceWidget(m_view, m_splitter); // the layout item that held the view
    if (horizontal) {
        m_splitter->addWidget(second);
        m_splitter->addWidget(m_view);
    } else {
        m_splitter->addWidget(m_view);
        m_splitter->addWidget(second);
    }
    const int whole = horizontal ? size.height() : size.width();
    m_splitter->setSizes({whole / 2, whole - whole / 2});
    m_splitter->handle(1)->setObjectName("splEditorBar");
    m_splitter->handle(1)->installEventFilter(new SplitBarWatcher(m_splitTimer, m_splitter));

    setSecondView(second);
    attachViewHandlers(second);
    second->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(second, &QWidget::customContextMenuRequested, this,
            [this, second](const QPoint& pos) { contextMenu()->popup(second->mapToGlobal(pos)); });
    shareViewSettings(second);
    m_host.applyRememberedHighlighter(this);
    const long caret = m_view->caretPosition();
    second->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    m_view->setFocus();
}

void TfrmEditor::removeSecondView()
{
    EditorView* second = m_view2;
    setSecondView(nullptr);
    if (!m_splitter)
        return;
    delete layout()->replaceWidget(m_splitter, m_view);
    m_view->setParent(this);
    m_view->show();
    delete second;
    delete m_splitter;
    m_splitter = nullptr;
    m_view->setFocus();
}

void TfrmEditor::ApplyEditorSettings()
{
    // The View menu's special-characters command keeps its state over the options; word wrap
    // stays as it is, and the trim option is the one the options now hold.
    const bool special = m_view->optionBits() & EditorOption::ShowSpecialChars;
    m_view->applyEditorSettings(m_host.editorSettings(), m_host.fontSettings());
    m_view->setKeyBindings(m_host.keyBindings());
    m_view->setShowSpecialChars(special);
    m_host.editorLookChanged(m_view);
    if (m_view2)
        shareViewSettings(m_view2);
}

void TfrmEditor::applySettingsChange(SettingsChannel::Sections sections)
{
    if (sections & SettingsChannel::EditorSection) {
        ApplyEditorSettings();
        SetShowSpecialChars(m_host.editorSettings().Options & EditorOption::ShowSpecialChars);
        if (m_view->showLineNumbers() != m_host.appSettings().ShowLineNumbers)
            ToggleLineNumbers();
    }
    if (sections & SettingsChannel::AppSection) {
        const AppSettings& app = m_host.appSettings();
        const QColor activeLine = app.HighlightActiveLine ? colorFromStored(app.HighlightActiveLineColor) : QColor();
        m_view->setActiveLineColor(activeLine);
        if (m_view2)
            m_view2->setActiveLineColor(activeLine);
        SetWordWrap(app.WordWrap);
        m_synRPCP->applySettings(app);
        // The lexer reads the function-word switch while it scans: text styled under the other
        // setting is scanned again.
        if (m_functionWordsStyled != TSynRSyn::functionWordsShown()) {
            m_functionWordsStyled = TSynRSyn::functionWordsShown();
            m_view->recolor();
            if (m_view2)
                m_view2->recolor();
        }
        update();
    }
}

void TfrmEditor::shareViewSettings(EditorView* second)
{
    // The second view takes the primary view's option bits as they are: word wrap has already
    // set the trim option there, and the options dialog may have set it since.
    EditorSettings shared = m_host.editorSettings();
    shared.Options = m_view->optionBits();
    second->applyEditorSettings(shared, m_host.fontSettings());
    second->setKeyBindings(m_host.keyBindings());
    second->setShowLineNumbers(m_view->showLineNumbers());
    second->setShowSpecialChars(m_view->optionBits() & EditorOption::ShowSpecialChars);
    second->takeWrapFrom(*m_view);
    second->setActiveLineColor(m_view->activeLineColor());
    second->setReadOnly(m_view->isReadOnly());
    second->setLineSelectionMode(m_view->lineSelectionMode());
    m_host.editorLookChanged(second);
}

} // namespace kest
