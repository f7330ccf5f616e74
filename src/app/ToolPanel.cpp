// ToolPanel: the Computer tab's folder tree and file list.
#include "app/ToolPanel.h"

#include "app/FolderTreeModel.h"
#include "base/Icons.h"
#include "base/MessageBox.h"
#include "rlang/SynFileTypes.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kest {

// Shows a folder tree above a file list narrowed by a file-type mask, and passes drags and double
// clicks on through callbacks. Selecting a folder in the tree leads to showFolder, which moves the
// watch to it, and then to refreshFileList, which fills the list. A change on disk takes another
// path: folderChanged starts a timer, and refreshShownFolder then updates the tree but leaves the
// list alone. The list items carry their absolute path under Qt::UserRole, which both the drag and
// the double click read.
ToolFileList::ToolFileList(QWidget* parent)
    : QListWidget(parent)
{
    setObjectName("slvComputer");
    setDragEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    setPalette(pal);
}

void ToolFileList::startDrag(Qt::DropActions actions)
{
    // Without a current item neither callback runs, so onDragStart and onDragEnd stay paired.
    QListWidgetItem* item = currentItem();
    if (!item)
        return;
    if (onDragStart)
        onDragStart(item->data(Qt::UserRole).toString());
    // The base call returns only when the drag is over, which is why onDragEnd can follow it
    // directly. The panel's onDragEnd clears the list, so item must not be used after this point.
    QListWidget::startDrag(actions);
    if (onDragEnd)
        onDragEnd();
}

// Keeps a reference to fileTypes for later double clicks, so the set must outlive the panel.
ToolPanel::ToolPanel(const FileTypeFilterSet& fileTypes, QWidget* parent)
    : QWidget(parent)
    , m_fileTypes(fileTypes)
{
    setObjectName("panTools");
    setMinimumWidth(100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pgTools");
    layout->addWidget(m_pages);

    auto* computer = new QWidget(m_pages);
    computer->setObjectName("tbsComputer");
    auto* computerLayout = new QVBoxLayout(computer);
    computerLayout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    auto* refresh = new QToolButton(computer);
    refresh->setObjectName("tbRefreshFiles");
    refresh->setIcon(themedIcon("view-refresh"));
    refresh->setToolTip(tr("Refresh list file"));
    refresh->setAutoRaise(true);
    m_fileType = new QComboBox(computer);
    m_fileType->setObjectName("fcbbTools");
    m_fileType->setToolTip(tr("File type"));
    m_fileType->addItems(fileTypes.nameFilters());
    m_fileType->setMinimumContentsLength(8);
    m_fileType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bar->addWidget(refresh);
    bar->addWidget(m_fileType, 1);
    computerLayout->addLayout(bar);

    m_split = new QSplitter(Qt::Vertical, computer);
    m_folders = new FolderTreeModel(this);
    m_tree = new QTreeView(m_split);
    m_tree->setObjectName("stvComputer");
    m_tree->setModel(m_folders);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(true);
    m_files = new ToolFileList(m_split);
    m_split->addWidget(m_tree);
    m_split->addWidget(m_files);
    // The file list, at index 1, takes the extra height when the panel grows.
    m_split->setStretchFactor(1, 1);
    computerLayout->addWidget(m_split, 1);
    m_pages->addTab(computer, tr("Computer"));

    m_projectPage = new QWidget(m_pages);
    m_projectPage->setObjectName("tbsProject");
    m_pages->addTab(m_projectPage, tr("Project"));

    connect(refresh, &QToolButton::clicked, this, &ToolPanel::refreshFileList);
    // Connected after addItems, because filling the box already changes its current index and
    // refreshFileList needs m_files, which is created later.
    connect(m_fileType, &QComboBox::currentIndexChanged, this, &ToolPanel::refreshFileList);
    m_watcher = new QFileSystemWatcher(this);
    m_folderRefresh = new QTimer(this);
    m_folderRefresh->setSingleShot(true);
    m_folderRefresh->setInterval(FolderRefreshDelayMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ToolPanel::folderChanged);
    connect(m_folderRefresh, &QTimer::timeout, this, &ToolPanel::refreshShownFolder);
    // The tree gets its selection model from setModel, so this connection must come after that
    // call; a later setModel would need it made again.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        showFolder(m_folders->filePath(index));
        refreshFileList();
    });
    connect(m_tree, &QTreeView::expanded, m_folders, &FolderTreeModel::refresh);
    connect(m_files, &QListWidget::itemDoubleClicked, this, &ToolPanel::fileDoubleClicked);
    m_files->onDragEnd = [this] { refreshFileList(); };
    // Comes last because it uses the tree, the list, the watcher and the timer.
    setFolder(QDir::homePath());
}

void ToolPanel::setFolder(const QString& folder)
{
    const QModelIndex index = m_folders->indexOf(folder);
    if (index.isValid()) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
    // Repeats what the selection handler may just have done, since that handler stays silent when
    // the folder has no index in the tree or is already the current one.
    showFolder(folder);
    refreshFileList();
}

void ToolPanel::showFolder(const QString& folder)
{
    m_folder = folder;
    // A refresh still pending belongs to the folder shown before, so it is dropped.
    m_folderRefresh->stop();
    // Qt prints a warning when removePaths gets an empty list, hence the check.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
}

void ToolPanel::folderChanged()
{
    // Unwatched until the refresh, so a folder that changes all the time wakes us no more
    // often than the refresh runs; the refresh lists what happened meanwhile.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_folderRefresh->start();
}

void ToolPanel::refreshShownFolder()
{
    // A folder that has vanished stays unwatched until showFolder is called again.
    if (!QFileInfo(m_folder).isDir())
        return;
    // The watch is restored before the tree is refreshed, so a change made during the refresh is
    // still reported and starts another round.
    m_watcher->addPath(m_folder);
    const QModelIndex index = m_folders->indexOf(m_folder);
    if (index.isValid())
        m_folders->refresh(index);
}

QString ToolPanel::currentMask() const
{
    const QString filter = m_fileType->currentText();
    // Searching from the end skips parentheses in the description: "Text (plain) (*.txt)" gives
    // "*.txt". Text without a closed pair serves as the mask itself.
    const qsizetype open = filter.lastIndexOf('('), close = filter.lastIndexOf(')');
    return open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
}

bool ToolPanel::passesMask(const QString& fileName, const QString& mask)
{
    const QString m = mask.trimmed();
    if (m == QLatin1String("*.*") || m == QLatin1String("*"))
        return true;
    const QString extension = fileExtension(fileName).toLower();
    // This is a substring test, so the mask "*.rmd" also lets a.r through, as ".r" occurs in it. A
    // name without an extension passes only the two catch-all masks.
    return !extension.isEmpty() && m.toLower().contains(extension);
}

void ToolPanel::refreshFileList()
{
    m_files->clear();
    const QString mask = currentMask();
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    const QIcon fileIcon = themedIcon("text-x-generic");
    for (const QFileInfo& info : entries) {
        if (!passesMask(info.fileName(), mask))
            continue;
        // Passing m_files as the parent inserts the item and gives the list ownership of it, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(fileIcon, info.fileName(), m_files);
        item->setData(Qt::UserRole, info.absoluteFilePath());
    }
}

int ToolPanel::folderTreeHeight() const
{
    return m_tree->height();
}

void ToolPanel::setFolderTreeHeight(int height)
{
    // The list asks for at least 50 pixels. With a splitter 400 high and a height of 380 the sizes
    // are 380 and 50, which QSplitter then scales to the room it has.
    m_split->setSizes({height, std::max(50, m_split->height() - height)});
}

void ToolPanel::fileDoubleClicked(QListWidgetItem* item)
{
    // The path is copied out first, since a callback that refreshes the list deletes item.
    const QString path = item->data(Qt::UserRole).toString();
    const QString extension = fileExtension(QFileInfo(path).fileName()).toLower();
    // Project files are tested before the recognised types, so .kps never reaches onOpenFile.
    if (extension == QLatin1String(".kps")) {
        m_pages->setCurrentWidget(m_projectPage);
        if (onOpenProject)
            onOpenProject(path);
        return;
    }
    if (m_fileTypes.isRecognisedFileType(QFileInfo(path).fileName())) {
        if (onOpenFile)
            onOpenFile(path);
        return;
    }
    ShowMessageBox(path + "\r\r" + "Kest-R does not recognize the filetype!", MessageKind::Warning);
}

} // namespace kest
