// TfrmKestMain: the tool panel beside the documents, its side and visibility.
#include "app/ProjectController.h"
#include "app/ToolPanel.h"
#include "app/ViewController.h"
#include "app/ufrmMain.h"
#include "rlang/SynFileTypes.h"

#include <QComboBox>
#include <QSplitter>
#include <QTabWidget>

namespace kest {

// Builds the splitter that holds the tool panel beside the document area, and carries the panel's
// state between the widgets and m_settings.app. createToolPanel must run first, since the other
// methods use its splitter and panel. applyToolPanelSettings shows the stored values, and
// collectToolPanelSettings reads the current ones back.
void TfrmKestMain::createToolPanel()
{
    m_splTools = new QSplitter(Qt::Horizontal, this);
    m_splTools->setObjectName("splTools");
    m_splTools->setChildrenCollapsible(false);
    m_toolPanel = new ToolPanel(*m_fileTypes, m_splTools);
    m_splTools->addWidget(m_toolPanel);
    m_splTools->addWidget(m_centre);
    m_splTools->setStretchFactor(1, 1);
    setCentralWidget(m_splTools);

    m_toolPanel->onOpenFile = [this](const QString& path) { OpenFileAtLine(path, 0); };
    m_toolPanel->onOpenProject = [this](const QString& path) {
        m_project->AskSaveProject();
        m_project->OpenProject(path);
    };
    m_toolPanel->fileList()->onDragStart = [this](const QString& path) {
        // -1 marks a plain file, so dropDraggedItem opens the path without emitting
        // projectNodesDropped.
        dragState().DragSourceKind = -1;
        dragState().DraggedPath = path;
    };
    // The handler already set on the list is kept and runs after the path is cleared.
    auto previousEnd = m_toolPanel->fileList()->onDragEnd;
    m_toolPanel->fileList()->onDragEnd = [this, previousEnd] {
        dragState().DraggedPath.clear();
        if (previousEnd)
            previousEnd();
    };
}

void TfrmKestMain::placeToolPanel(bool right)
{
    // The splitter always sits on the document side of the panel.
    const int width = m_toolPanel->width() > 0 && m_toolPanel->isVisible() ? m_toolPanel->width() : m_settings.app.ToolsWidth;
    // insertWidget moves a widget the splitter already holds. A 200 wide panel in a 900 wide
    // splitter gives 200 and 700, reversed to 700 and 200 on the right.
    m_splTools->insertWidget(right ? 1 : 0, m_toolPanel);
    QList<int> sizes = {width, std::max(100, m_splTools->width() - width)};
    if (right)
        std::reverse(sizes.begin(), sizes.end());
    m_splTools->setSizes(sizes);
}

void TfrmKestMain::applyToolPanelSettings()
{
    const AppSettings& a = m_settings.app;
    m_view->setToolPanelSide(a.ToolsPos == 4);
    QList<int> sizes = m_splTools->sizes();
    const int panel = a.ToolsPos == 4 ? 1 : 0;
    // The frame's width is used when the splitter's sizes add up to less. With a total of 1000 and
    // ToolsWidth 150, the documents get 850.
    const int total = std::max(sizes.value(0) + sizes.value(1), width());
    sizes[panel] = a.ToolsWidth;
    sizes[1 - panel] = std::max(100, total - a.ToolsWidth);
    m_splTools->setSizes(sizes);
    m_view->setToolPanelChecked(a.ViewTools);
    m_toolPanel->setVisible(a.ViewTools);
    m_toolPanel->setFolderTreeHeight(a.ToolsHeight);
    m_toolPanel->pages()->setCurrentIndex(std::clamp(a.ToolsTabIndex, 0, 1));
    // A stored index outside the current list leaves the selection as it is.
    if (a.ToolsItemIndex >= 0 && a.ToolsItemIndex < m_toolPanel->fileTypeBox()->count())
        m_toolPanel->fileTypeBox()->setCurrentIndex(a.ToolsItemIndex);
    if (!a.LastPath.isEmpty())
        m_toolPanel->setFolder(a.LastPath);
}

void TfrmKestMain::collectToolPanelSettings()
{
    AppSettings& a = m_settings.app;
    a.ViewTools = m_view->toolPanelChecked();
    // While the panel is hidden the stored width and height stay, so its last visible size is not
    // lost.
    if (m_toolPanel->isVisible() && m_toolPanel->width() > 0)
        a.ToolsWidth = std::max(100, m_toolPanel->width());
    if (m_toolPanel->isVisible() && m_toolPanel->folderTreeHeight() > 0)
        a.ToolsHeight = m_toolPanel->folderTreeHeight();
    a.ToolsTabIndex = m_toolPanel->pages()->currentIndex();
    a.ToolsItemIndex = m_toolPanel->fileTypeBox()->currentIndex();
}

} // namespace kest
