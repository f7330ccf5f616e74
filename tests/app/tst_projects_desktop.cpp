// Drags from the project tree as the user makes them: the mouse pressed on a node, moved and
// released through the X server (xdotool, which moves the pointer through XTest), in a private X
// server, with a window manager when KEST_TEST_WINDOW_MANAGER names one ("openbox"; CTest runs
// the suite both ways). A file dropped on a document opens, the project dropped on the frame
// opens all its files, a file dropped on another group's name moves there.
#include "app/ProjectController.h"
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/MessageBox.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/OpenDocument.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "platform/desktop.h"
#include "project/ProjectTreeModel.h"
#include "project/ProjectTreeView.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace kest;

namespace {

constexpr int kTimeoutMs = 60000;

QStringList pointerTo(const QPoint& at)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())};
}

} // namespace

class TestProjectsDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void dragFromTheTree_data();
    void dragFromTheTree();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    ProjectNode* node(const QString& caption) const;
    QPoint globalCentreOf(const QString& caption) const;
    // Presses the mouse on from, moves it beyond the drag distance and, once the drag has
    // started, on to `to` in steps and releases it there. The drag runs its own event loop, so
    // the later steps are started from a timer inside it.
    void drag(const QPoint& from, const QPoint& to);
    void tearDown();

    std::unique_ptr<platform::Desktop> m_desktop;
    QProcess m_windowManager;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    TfrmKestMain* m_main = nullptr;
    platform::WindowHandle m_mainWindow = 0;
    QStringList m_messages;
    QProcess m_pointer;
    QTimer m_dragSteps;
    bool m_dragStarted = false;
};

void TestProjectsDesktop::initTestCase()
{
    if (const QString missing = test::missingProgram({QStringLiteral("xdotool")}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    m_desktop = platform::createDesktop();
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    test::startWindowManagerOfRun(m_windowManager, *m_desktop, kTimeoutMs);
    m_dragSteps.setInterval(20);
}

void TestProjectsDesktop::cleanupTestCase()
{
    tearDown();
    test::stopProcess(m_windowManager);
}

void TestProjectsDesktop::init()
{
    tearDown();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
    setMessageResponder([this](const MessageRequest& request) {
        m_messages << request.text;
        return QMessageBox::Yes;
    });
    m_store = std::make_unique<SettingsStore>(path(QStringLiteral("config")));
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->resize(1000, 700);
    m_main->show();
    m_mainWindow = m_main->winId();
}

void TestProjectsDesktop::cleanup()
{
    tearDown();
}

void TestProjectsDesktop::tearDown()
{
    m_dragSteps.stop();
    m_dragSteps.disconnect();
    test::stopProcess(m_pointer);
    test::closeFrame(m_main, m_mainWindow, m_desktop.get(), kTimeoutMs);
    setMessageResponder(nullptr);
    m_store.reset();
    m_dir.reset();
}

ProjectNode* TestProjectsDesktop::node(const QString& caption) const
{
    ProjectNode* root = m_main->projects()->model().root();
    if (root->caption() == caption)
        return root;
    for (int g = 0; g < root->childCount(); ++g) {
        ProjectNode* group = root->child(g);
        if (group->caption() == caption)
            return group;
        for (int f = 0; f < group->childCount(); ++f)
            if (group->child(f)->caption() == caption)
                return group->child(f);
    }
    return nullptr;
}

QPoint TestProjectsDesktop::globalCentreOf(const QString& caption) const
{
    ProjectTreeView* tree = m_main->projects()->tree();
    const QRect r = tree->visualRect(m_main->projects()->treeModel().indexOf(node(caption)));
    // On the node's picture: inside the row however narrow the panel is.
    return tree->viewport()->mapToGlobal(QPoint(r.left() + tree->iconSize().width() / 2 + 2, r.center().y()));
}

void TestProjectsDesktop::drag(const QPoint& from, const QPoint& to)
{
    const QPoint away = from + QPoint(QApplication::startDragDistance() + 12, 6);
    const QList<QStringList> steps = {
        pointerTo(away + QPoint(8, 4)), pointerTo((away + to) / 2), pointerTo(to - QPoint(4, 4)), pointerTo(to),
        {QStringLiteral("mouseup"), QStringLiteral("1")},
    };
    m_dragStarted = false;
    m_dragSteps.disconnect();
    auto next = std::make_shared<int>(0);
    connect(&m_dragSteps, &QTimer::timeout, this, [this, steps, next] {
        // A view starts its drag at the second move with the button down; the way on waits for it.
        if (!m_main->findChildren<QDrag*>().isEmpty())
            m_dragStarted = true;
        if ((*next > 0 && !m_dragStarted) || m_pointer.state() != QProcess::NotRunning)
            return;
        if (*next >= steps.size()) {
            m_dragSteps.stop();
            return;
        }
        m_pointer.start(QStringLiteral("xdotool"), steps[(*next)++]);
    });
    m_dragSteps.start();
    QStringList press = pointerTo(from);
    press << QStringLiteral("mousedown") << QStringLiteral("1");
    press << pointerTo(away);
    m_pointer.start(QStringLiteral("xdotool"), press);
    QVERIFY(m_pointer.waitForStarted());
}

void TestProjectsDesktop::dragFromTheTree_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target"); // "document", "frame", or a group's caption
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("groupOfB"); // the group b.r is in afterwards
    QTest::newRow("file onto a document") << "b.r" << "document" << QStringList{"first.r", "b.r"} << "Models";
    QTest::newRow("project onto the frame") << "p.kps" << "frame" << QStringList{"first.r", "a.r", "b.r"} << "Models";
    QTest::newRow("file onto a group") << "b.r" << "Reports" << QStringList{"first.r"} << "Reports";
    // Text dragged from a document onto a group moves nothing, whatever the tree has selected.
    QTest::newRow("document text onto a group") << "text" << "Reports" << QStringList{"first.r"} << "Models";
}

void TestProjectsDesktop::dragFromTheTree()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QStringList, opened);
    QFETCH(QString, groupOfB);
    const QByteArray folder = m_dir->path().toLocal8Bit() + "/";
    QFile project(path(QStringLiteral("p.kps")));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write("\\Models\r\n  " + folder + "a.r\r\n  " + folder + "b.r\r\n\\Reports\r\n");
    project.close();
    for (const char* name : {"a.r", "b.r"}) {
        QFile file(path(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x <- 1\n");
    }
    QVERIFY(m_main->projects()->OpenProject(path(QStringLiteral("p.kps"))));
    TfrmEditor* first = test::writeAndOpen(*m_main, path(QStringLiteral("first.r")), "y <- 2\n");
    QVERIFY(first);
    ProjectTreeView* tree = m_main->projects()->tree();
    tree->expandAll();
    tree->selectNode(node(QStringLiteral("b.r")));
    QTRY_VERIFY_WITH_TIMEOUT(test::windowListed(*m_desktop, m_mainWindow), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->windowHandle()->isExposed(), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->activateWindow(m_mainWindow), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), kTimeoutMs);

    const auto targetPoint = [&] {
        if (target == QLatin1String("document")) {
            EditorView* view = first->synEditor();
            return view->viewport()->mapToGlobal(view->viewport()->rect().center());
        }
        if (target == QLatin1String("frame")) // the empty end of the status bar, which takes no drops itself
            return m_main->mapToGlobal(QPoint(m_main->width() - 120, m_main->height() - 8));
        return globalCentreOf(target);
    };
    // The frame lays out its bars after it is first shown: the points are taken once they stay.
    const auto sourcePoint = [&] {
        if (dragged != QLatin1String("text"))
            return globalCentreOf(dragged);
        EditorView* view = first->synEditor();
        // Inside the selected text of the first line.
        const int x = int(view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 2L));
        const int y = int(view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 2L));
        const int height = int(view->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL, 0L));
        return view->viewport()->mapToGlobal(QPoint(x + 2, y + height / 2));
    };
    if (dragged == QLatin1String("text"))
        first->synEditor()->selectAll();
    const auto points = [&] { return std::pair(sourcePoint(), targetPoint()); };
    auto placed = points();
    QTRY_VERIFY_WITH_TIMEOUT(std::exchange(placed, points()) == placed && (QTest::qWait(100), placed == points()), kTimeoutMs);
    const QPoint to = placed.second;
    drag(placed.first, to);
    const QStringList expectedOpened = opened;
    const auto openNow = [this] {
        QStringList names;
        for (const TfrmEditor* doc : m_main->documents())
            names << QFileInfo(doc->DocumentName).fileName();
        return names;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!m_dragSteps.isActive() && m_pointer.state() == QProcess::NotRunning, kTimeoutMs);
    QVERIFY2(m_dragStarted, "the drag did not start");
    QTRY_COMPARE_WITH_TIMEOUT(openNow(), expectedOpened, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(node(QStringLiteral("b.r"))->parent()->caption(), groupOfB, kTimeoutMs);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QVERIFY(m_main->dragState().DraggedPath.isEmpty());
}

QTEST_MAIN(TestProjectsDesktop)
#include "tst_projects_desktop.moc"
