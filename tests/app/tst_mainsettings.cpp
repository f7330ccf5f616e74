// The main window over its settings file: what the start-up rewrite keeps, values out of range,
// the commands that stay disabled, and the word at the caret of an untitled document.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/IniFile.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "rbridge/RToolBarDock.h"
#include "rbridge/RViewText.h"
#include "rlang/uDMSyn.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace kest;

// Starts the main window over a settings file the test has written, then compares the running
// window, the documents and the file as it is written back. The usual path is writeIni(),
// makeWindow(), then storedIni(). The file has to be in place before the window is built. init()
// gives each test and each data row its own folder and store, and cleanup() removes the window, so
// only m_syn and the install folder are shared between tests.
class TestMainSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startupRewriteKeepsBandPlaces();
    void storedEditorOptionsKeepTheForcedBits_data();
    void storedEditorOptionsKeepTheForcedBits();
    void outOfRangeValuesLeaveAUsableEditor();
    void floatingRToolbarComesBackOnScreen();
    void frameCommandsEnableWithADocument();
    void untitledDocumentUsesGeneralWordCharacters();

private:
    TfrmKestMain* makeWindow();
    void writeIni(const QByteArray& text);
    IniFile storedIni() const;

    // QTemporaryDir deletes its folder when it is replaced or destroyed, so no settings file
    // reaches the next test.
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    // Owned by the test: cleanup() deletes it, and null means no window was made.
    TfrmKestMain* m_main = nullptr;
};

void TestMainSettings::initTestCase()
{
    setInstallFolderForTesting(KEST_BUILD_DIR);
}

void TestMainSettings::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SettingsStore>(m_config->filePath("Kest"));
}

// Runs after a failed test too. Each document gets leave to close first, so that no unsaved text
// holds up the removal, and the pointer is cleared for the next test.
void TestMainSettings::cleanup()
{
    if (m_main) {
        for (TfrmEditor* doc : m_main->documents())
            doc->grantClose();
        delete m_main;
        m_main = nullptr;
    }
}

// Sets StartupDone before the window is shown, so that the window does not open a blank document
// of its own and tests begin with none.
TfrmKestMain* TestMainSettings::makeWindow()
{
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->show();
    return m_main;
}

// A failed QVERIFY in this helper records the failure but returns only from the helper; the
// calling test goes on.
void TestMainSettings::writeIni(const QByteArray& text)
{
    // The store's folder does not exist yet in the new temporary folder, and opening the file does
    // not create it.
    QVERIFY(QDir().mkpath(m_store->folder()));
    QFile f(m_store->iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

IniFile TestMainSettings::storedIni() const
{
    m_store->finishBackgroundWrite(); // the start-up rewrite runs beside the start
    IniFile ini(m_store->iniPath());
    ini.load();
    return ini;
}

void TestMainSettings::startupRewriteKeepsBandPlaces()
{
    // What the start-up rewrite leaves is all a killed run keeps.
    QByteArray text = "[App Settings]\n";
    // Gives each bar its own position so that mixed-up bars are noticed: bar 0 gets 3 in row 0,
    // bar 2 gets 83 in row 0, bar 3 gets 123 in row 26.
    for (int n = 0; n < BandBarCount; ++n) {
        const QByteArray stem = bandBarStem(BandBar(n)).toLatin1();
        text += stem + "BarPosition=" + QByteArray::number(40 * n + 3) + "\n";
        text += stem + "BarPositionTop=" + QByteArray::number(n < 3 ? 0 : 26) + "\n";
    }
    writeIni(text);
    makeWindow();
    const IniFile ini = storedIni();
    for (int n = 0; n < BandBarCount; ++n) {
        const QString stem = bandBarStem(BandBar(n));
        QCOMPARE(ini.readInteger("App Settings", stem + "BarPosition", 0), 40 * n + 3);
        QCOMPARE(ini.readInteger("App Settings", stem + "BarPositionTop", 0), n < 3 ? 0 : 26);
    }
}

void TestMainSettings::storedEditorOptionsKeepTheForcedBits_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: a first start
    QTest::addColumn<int>("stored");
    // The default options with only the tab indent bit cleared.
    const int noTabIndent = EditorOption::Default & ~EditorOption::TabIndent;
    QTest::newRow("first start") << QByteArray() << EditorOption::Default;
    QTest::newRow("tab indent off, drop files on")
        << "[Editor Settings]\nOptions=" + QByteArray::number(noTabIndent) + "\n" << noTabIndent;
}

// The stored and the running options differ on purpose. The file must keep what it said, even with
// tab indent off, while the open editors run with the forced bits.
void TestMainSettings::storedEditorOptionsKeepTheForcedBits()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, stored);
    // Without a file the window starts from its defaults, and those are what the rewrite must
    // store.
    if (!ini.isEmpty())
        writeIni(ini);
    TfrmKestMain* main = makeWindow();
    QCOMPARE(storedIni().readInteger("Editor Settings", "Options", 0), stored);

    // The documents run with tab indent on and dropped files going to the frame.
    main->newDocument();
    const int running = main->activeDocument()->synEditor()->optionBits();
    QVERIFY(running & EditorOption::TabIndent);
    QVERIFY(!(running & EditorOption::DropFiles));

    for (TfrmEditor* doc : main->documents())
        doc->grantClose();
    QVERIFY(main->close());
    // Read again after closing: the forced bits of the open document must not find their way into
    // the file then either.
    QCOMPARE(storedIni().readInteger("Editor Settings", "Options", 0), stored);
}

void TestMainSettings::outOfRangeValuesLeaveAUsableEditor()
{
    // Each value lies far outside its usable range: the position off any screen, the width beyond
    // it, the font without size, gutter and spacing huge.
    writeIni("[Form Position]\nLeft=50000\nTop=-40000\nWidth=99999\nHeight=400\n"
             "[Font Settings]\nSize=0\n"
             "[Editor Settings]\nGutterWidth=99999\nExtraLineSpacing=5000\n");
    TfrmKestMain* main = makeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // Its top-left corner is on the screen and it is no wider than the screen.
    const QRect screen = main->screen()->availableGeometry();
    QVERIFY2(screen.contains(main->frameGeometry().topLeft()), qPrintable(QDebug::toString(main->frameGeometry())));
    QVERIFY(main->width() <= screen.width());

    main->newDocument();
    EditorView* view = main->activeDocument()->synEditor();
    view->setText(QStringLiteral("x <- c(1, 2, 3)\nmean(x)\n"));
    QTRY_VERIFY(view->viewport()->isVisible());
    // The text is drawn: dark pixels in the view's visible area.
    const QImage shot = view->viewport()->grab().toImage();
    // Counts pixels with a grey value under 96 of 255. More than 50 are required, so a stray dark
    // dot does not pass for text.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 96)
                ++dark;
    QVERIFY2(dark > 50, qPrintable(QString::number(dark)));

    // And the values written back are the usable ones.
    const IniFile ini = storedIni();
    // The limits as they are written back: gutter 99999 becomes 300, spacing 5000 becomes 64 and
    // font size 0 becomes 6.
    QCOMPARE(ini.readInteger("Editor Settings", "GutterWidth", 0), 300);
    QCOMPARE(ini.readInteger("Editor Settings", "ExtraLineSpacing", 0), 64);
    QCOMPARE(ini.readInteger("Font Settings", "Size", 0), 6);
    QVERIFY(ini.readInteger("Form Position", "Left", -1) < screen.right());
}

void TestMainSettings::floatingRToolbarComesBackOnScreen()
{
    // The stored place, 30000 by 30000, is beyond the screen; the bar must still float, with its
    // top-left corner inside the available area.
    writeIni("[RToolbarTBRMain]\nRev=2000\nVisible=1\nDockedTo=+\nFloatLeft=30000\nFloatTop=30000\nFloatRightX=300\n");
    TfrmKestMain* main = makeWindow();
    auto* dock = main->findChild<RToolBarDock*>("TBRMainDock");
    QVERIFY(dock && dock->isFloating());
    const QRect screen = main->screen()->availableGeometry();
    QVERIFY2(screen.contains(dock->geometry().topLeft()), qPrintable(QDebug::toString(dock->geometry())));
}

void TestMainSettings::frameCommandsEnableWithADocument()
{
    TfrmKestMain* main = makeWindow();
    main->newDocument();
    for (const char* name : {"tbReload", "tbFilter", "actPrint"})
        QVERIFY2(main->action(name)->isEnabled(), name);
}

void TestMainSettings::untitledDocumentUsesGeneralWordCharacters()
{
    // A new document is "General": its words are runs of every character from '!' up, but ','.
    TfrmKestMain* main = makeWindow();
    main->newDocument();
    EditorView* view = main->activeDocument()->synEditor();
    view->setText(QStringLiteral("s <- my.data$col[1] + y,z\n"));
    // Column 9 is inside "data". The word runs from column 5 up to the blank at 19, so '.', '$'
    // and the brackets all belong to it.
    view->setCursorPosition(0, 9);
    QCOMPARE(selectedWordOf(*view), QStringLiteral("my.data$col[1]"));
    const auto [start, end] = view->wordRangeAt(view->caretPosition());
    // The range counts bytes, so it is cut from the bytes and not from the decoded text.
    QCOMPARE(QString::fromUtf8(view->bytes().mid(start, end - start)), QStringLiteral("my.data$col[1]"));
    // Column 23 lies between "y" and the comma: the word that ends at the caret is taken, and the
    // comma keeps "z" out.
    view->setCursorPosition(0, 23);
    QCOMPARE(selectedWordOf(*view), QStringLiteral("y"));
}

QTEST_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
