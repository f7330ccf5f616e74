// Search in files in the main window: the dialog's rules and histories, the report of a search
// through the command, the results window's look and dock rules, a double click opening the
// match, cancelling a long search, a report of 100,000 lines, and the line filter.
#include "app/DocumentTabBar.h"
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "rlang/uDMSyn.h"
#include "search/SearchController.h"
#include "search/ufrmSearchInFiles.h"
#include "search/ufrmSearchResults.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

using namespace kest;

// Drives the real main window. init() gives each test its own settings and work folder, the test
// calls makeWindow() if it needs a window, and cleanup() deletes that window again. Nothing may
// wait for a user, so message boxes, the folder browser and the search dialog are answered through
// hooks. Most tests go through search(), which fills the dialog, triggers the command, waits for
// the end and returns the text of the results window.
class TestSearchInFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogOptionRules();
    void dialogHistoriesAndBrowser();
    void commandPreparesDialogFromState();
    void openDocumentsReportAndSummary();
    void malformedBytesInAnOpenDocument();
    void resultsWindowLookAndDocking();
    void doubleClickOpensUntitledDocumentLine();
    void doubleClickOpensFileAtLine();
    void invalidPatternInOpenDocumentsShowsError();
    void escapeCancelsLongSearch();
    void hundredThousandLines();
    void lineFilter();
    void lineFilterMessages();

private:
    TfrmKestMain* makeWindow();
    TfrmEditor* untitledWith(const QString& text);
    // Runs the command with the dialog filled by fill; waits until the search ends.
    QString search(const std::function<void(TfrmSearchInFiles&)>& fill);
    QString writeFile(const QString& name, const QByteArray& bytes);
    void doubleClickLine(int line);

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_work;
    // The window is built on this store, and cleanup() deletes the window before the next init()
    // replaces the store.
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    // Null in the tests that use the dialog alone. Otherwise it is set by makeWindow() and deleted
    // by cleanup().
    TfrmKestMain* m_main = nullptr;
    // The messages the program wanted to show, in order. init() empties the list, so a test can
    // count from zero.
    QList<MessageRequest> m_messages;
};

void TestSearchInFiles::initTestCase()
{
    // Done once, before any test makes a window.
    setInstallFolderForTesting(KEST_BUILD_DIR);
}

void TestSearchInFiles::init()
{
    // Assigning a new folder deletes the one of the test before, with its contents. No history or
    // option can pass from one test to the next this way.
    m_config = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SettingsStore>(m_config->filePath("Kest"));
    m_messages.clear();
    // Records the message and answers Ok at once; a real message box would hold the test until
    // somebody closed it.
    setMessageResponder([this](const MessageRequest& request) {
        m_messages += request;
        return QMessageBox::Ok;
    });
}

void TestSearchInFiles::cleanup()
{
    if (m_main) {
        // The documents have been changed and never saved, so each is granted its close before the
        // window is deleted.
        for (TfrmEditor* doc : m_main->documents())
            doc->grantClose();
        delete m_main;
        m_main = nullptr;
    }
    // The responder holds a pointer to this object and is kept outside it, so it is taken back
    // after each test.
    setMessageResponder(nullptr);
    // The browser hook is static too, and the one in dialogHistoriesAndBrowser() refers to a local
    // variable of that test. Qt Test calls cleanup() also after a failed check, so the hook never
    // outlives that variable for the next test.
    TfrmSearchInFiles::setFolderBrowser(nullptr);
}

TfrmKestMain* TestSearchInFiles::makeWindow()
{
    // Call it once per test: a second call would overwrite the pointer, and cleanup() would not
    // delete the first window.
    m_main = new TfrmKestMain(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->resize(900, 700);
    m_main->show();
    return m_main;
}

TfrmEditor* TestSearchInFiles::untitledWith(const QString& text)
{
    // Relies on the new document becoming the active one. In a fresh window the names run
    // Untitled1, Untitled2 in the order of the calls, and the expected reports are built on that.
    m_main->newDocument();
    TfrmEditor* document = m_main->activeDocument();
    document->synEditor()->setText(text);
    return document;
}

QString TestSearchInFiles::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_work->filePath(name);
    // Lets a name carry folders, such as sub/x.R. The returned path is the full one, as the report
    // prints it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString TestSearchInFiles::search(const std::function<void(TfrmSearchInFiles&)>& fill)
{
    SearchController* controller = m_main->searchController();
    // The hook stands in for the user at the dialog. It keeps a reference to fill and stays set
    // after this function returns, so a test that triggers the command by itself has to set its
    // own hook first, as escapeCancelsLongSearch() does.
    controller->setDialogHook([&fill](TfrmSearchInFiles& dialog) {
        dialog.show(); // the rules of the dialog's activation
        fill(dialog);
        // True stands for confirming the dialog, and the search starts.
        return true;
    });
    // Created before the command is triggered, so that the signal cannot be missed.
    QSignalSpy finished(controller, &SearchController::searchFinished);
    m_main->action("actSearchInFiles")->trigger();
    // The wait runs the event loop, through which the search delivers its report and its end.
    // After a minute a text comes back that no report can equal, so the caller's comparison fails
    // with the reason in view.
    if (!finished.wait(60000))
        return "(the search did not end)";
    return controller->results()->reportText();
}

void TestSearchInFiles::doubleClickLine(int line)
{
    QsciScintilla* view = m_main->searchController()->results()->synSearchResults();
    // The line, counted from 0, must be on screen first, because Scintilla gives pixel positions
    // relative to what is visible at the moment.
    view->setCursorPosition(line, 0);
    view->ensureLineVisible(line);
    // Scintilla maps the line to the position of its first character and that position to a pixel.
    // The 3 added to x and y moves the point off the edge and into the character.
    const long position = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const int x = int(view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)) + 3;
    const int y = int(view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 3;
    // The events go to the viewport, the child widget that shows the text and receives the mouse;
    // the pixel positions are relative to it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, y));
}

void TestSearchInFiles::dialogOptionRules()
{
    TfrmSearchInFiles dialog;
    // Finds the boxes by object name, so renaming one in the dialog makes this return null and the
    // test crash.
    auto box = [&dialog](const char* name) { return dialog.findChild<QCheckBox*>(name); };
    QCOMPARE(dialog.windowTitle(), QString("Search in files"));
    QVERIFY(box("cbSearchOpenFiles")->isChecked());
    QCOMPARE(dialog.findChild<QGroupBox*>("gbDirectoryOptions")->title(), QString(" Directory search options "));
    QCOMPARE(dialog.maskBox()->itemText(0), QString("*.*"));

    dialog.setCaseSensitive(true);
    dialog.setWholeWords(true);
    // Checking this box clears the two set just before and disables them, which is why the order
    // of the setters matters.
    dialog.setRegularExpression(true);
    QVERIFY(!dialog.caseSensitive() && !box("cbCaseSensitive")->isEnabled());
    QVERIFY(!dialog.wholeWords() && !box("cbWholeWords")->isEnabled());
    // Set after the regular-expression box, the other two keep what they are given.
    dialog.setCaseSensitive(true);
    QVERIFY(dialog.caseSensitive());
    // The way back clears as well: case sensitivity was on a moment ago, and it is off when the
    // boxes are enabled again.
    dialog.setRegularExpression(false);
    QVERIFY(!dialog.caseSensitive() && box("cbCaseSensitive")->isEnabled() && box("cbWholeWords")->isEnabled());

    QGroupBox* folderGroup = dialog.findChild<QGroupBox*>("gbDirectoryOptions");
    QVERIFY(!folderGroup->isEnabled());
    dialog.setFolderSearch(true);
    QVERIFY(folderGroup->isEnabled());
}

void TestSearchInFiles::dialogHistoriesAndBrowser()
{
    TfrmSearchInFiles dialog;
    QStringList many;
    for (int i = 0; i < 14; ++i)
        many += QStringLiteral("text%1").arg(i);
    // The histories go in before show(), as activation takes the text to display from them.
    dialog.setSearchHistory(many);
    dialog.setFolderHistory({"/old", "/older"});
    dialog.show();
    // Activation shows the newest entries, the folder only while its group is enabled.
    QCOMPARE(dialog.searchText(), QString("text0"));
    QCOMPARE(dialog.folder(), QString());

    dialog.setSearchText("TEXT3");
    dialog.setFolderSearch(true);
    QString asked;
    // Takes the place of the folder dialog. It gets the title and the start folder and returns the
    // choice, so the test can check what was asked as well as what came back.
    TfrmSearchInFiles::setFolderBrowser([&asked](const QString& title, const QString& start) {
        asked = title + "|" + start;
        return QStringLiteral("/chosen");
    });
    dialog.setFolder("/start");
    dialog.browseButton()->click();
    QCOMPARE(asked, QString("Choose Below a Directory for Search|/start"));
    QCOMPARE(dialog.folder(), QString("/chosen"));
    dialog.maskBox()->setEditText("*.R");
    // Accepting puts the current entries at the front of the histories, so they are read after
    // this line.
    dialog.accept();
    // Fourteen old texts and a new one are cut to ten, newest first.
    QCOMPARE(dialog.searchHistory().size(), 10);
    QCOMPARE(dialog.searchHistory().mid(0, 4), (QStringList{"TEXT3", "text0", "text1", "text2"}));
    // "/start" is missing because the folder in the box at the time of accept() is the one that is
    // kept, and the browser had replaced it by then.
    QCOMPARE(dialog.folderHistory(), (QStringList{"/chosen", "/old", "/older"}));
    QCOMPARE(dialog.maskHistory(), (QStringList{"*.R", "*.*"}));
}

void TestSearchInFiles::commandPreparesDialogFromState()
{
    makeWindow();
    QCOMPARE(m_main->action("actSearchInFiles")->shortcut(), QKeySequence("Shift+Ctrl+F"));
    TfrmEditor* document = untitledWith("first second\nthird\n");
    // "first " takes the positions 0 to 5, so the range from 6 to 12 covers exactly "second".
    document->synEditor()->selectRange(6, 12);
    m_main->settings().search.SearchDirectory = true;
    m_main->settings().search.SearchInSub = true;
    m_main->settings().SearchDirHistory = {m_work->path()};
    QString prefilled;
    bool folderChecked = false, subfolders = false;
    QString folder;
    // Reads the dialog before changing it, so the values are those the command prepared. They are
    // checked after the search, outside the hook.
    search([&](TfrmSearchInFiles& dialog) {
        prefilled = dialog.searchText();
        folderChecked = dialog.folderSearch();
        subfolders = dialog.subfolders();
        folder = dialog.folder();
        // Both options go from true to false, so the checks at the end can tell a stored choice
        // from a value left as it was.
        dialog.setFolderSearch(false);
        dialog.setSubfolders(false);
    });
    QCOMPARE(prefilled, QString("second"));
    QVERIFY(folderChecked && subfolders);
    QCOMPARE(folder, m_work->path());
    // The choices and the histories are kept.
    QVERIFY(!m_main->settings().search.SearchDirectory);
    QVERIFY(!m_main->settings().search.SearchInSub);
    // The history started empty in this test's own settings, so the searched text is its one
    // entry.
    QCOMPARE(m_main->settings().SearchTextHistory, QStringList{"second"});
}

void TestSearchInFiles::openDocumentsReportAndSummary()
{
    makeWindow();
    untitledWith("x\ny\n  z <- mean(mean(a))\n");
    TfrmEditor* second = untitledWith("nothing here\n");
    const QString report = search([](TfrmSearchInFiles& dialog) { dialog.setSearchText("mean"); });
    // The text in the window has no closing line break, whereas the report of the engine ends with
    // one.
    QCOMPARE(report, QStringList({QString(36, '-'), "Searching all open files", "Search for: mean", QString(36, '-'),
                                  "Untitled1:(3): z <- mean(mean(a))", "Untitled1:(3): z <- mean(mean(a))", "",
                                  "*** End search in all open files ***", "", "", "*** End search ***", "",
                                  "Found 2 matches in 1 file", "Searched 2 files"})
                         .join('\n'));

    // With the regular-expression box checked, letter case is ignored.
    const QString regex = search([](TfrmSearchInFiles& dialog) {
        // The A is optional and the text is in capitals, so finding both "mean" in the first
        // document shows that case is ignored.
        dialog.setSearchText("MEA?N");
        dialog.setRegularExpression(true);
    });
    QVERIFY(regex.contains("Found 2 matches in 1 file"));
    const QString nothing = search([](TfrmSearchInFiles& dialog) { dialog.setSearchText("absent"); });
    QVERIFY(nothing.endsWith("*** End search ***\nNothing found!\nSearched 2 files"));

    // The documents come from the least recently activated to the active one.
    second->synEditor()->setText("here\n");
    // Runs a search for "e", which both documents contain, and returns the document names in the
    // order of their first match line. Each call is a complete new search, so the result follows
    // the activation order of that moment.
    auto names = [this] {
        QStringList found;
        for (const QString& line : search([](TfrmSearchInFiles& dialog) { dialog.setSearchText("e"); }).split('\n'))
            if (line.contains(":(") && !found.contains(line.section(":(", 0, 0)))
                found += line.section(":(", 0, 0);
        return found;
    };
    // Untitled2 was made last and is active, so it comes last.
    QCOMPARE(names(), (QStringList{"Untitled1", "Untitled2"}));
    m_main->tabs()->setCurrentIndex(0);
    // The check is repeated for a while because the change of document may need a turn of the
    // event loop.
    QTRY_COMPARE(m_main->activeDocument()->DocumentName, QString("Untitled1"));
    QCOMPARE(names(), (QStringList{"Untitled2", "Untitled1"}));
}

void TestSearchInFiles::malformedBytesInAnOpenDocument()
{
    // Matched and shown as a file on disk is: the malformed byte as the replacement character.
    makeWindow();
    // setBytes() is used because setText() takes a QString, which would not carry the single byte
    // E9 unchanged.
    untitledWith("")->synEditor()->setBytes("caf\xe9 mean\n");
    const QString report = search([](TfrmSearchInFiles& dialog) { dialog.setSearchText("mean"); });
    QVERIFY2(report.contains(QString::fromUtf8("Untitled1:(1): caf\uFFFD mean\n")), qPrintable(report));
    QVERIFY(report.contains("Found 1 match in 1 file"));
}

void TestSearchInFiles::resultsWindowLookAndDocking()
{
    makeWindow();
    SearchResultsPanel* panel = m_main->searchController()->panel();
    QCOMPARE(panel->objectName(), QString("panSearchResults"));
    QSplitter* splitter = m_main->findChild<QSplitter*>("splBottom");
    // Handle 1 is the one between the first two widgets of the splitter; QSplitter keeps handle 0
    // hidden.
    QVERIFY(splitter && !splitter->handle(1)->isEnabled());
    QVERIFY(!panel->isVisible());

    untitledWith("mean\n");
    search([](TfrmSearchInFiles& dialog) { dialog.setSearchText("mean"); });
    TfrmSearchResults* results = m_main->searchController()->results();
    QCOMPARE(results->windowTitle(), QString("Search results"));
    QVERIFY(results->isVisible() && results->isDocked());
    QCOMPARE(results->parentWidget(), panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->minimumHeight(), 20);
    // The height is reached once the layout has settled in the event loop, hence the repeated
    // check.
    QTRY_COMPARE(panel->height(), 110);
    QVERIFY(splitter->handle(1)->isEnabled());
    // The status bar stays under the panel.
    QVERIFY(m_main->statusBar()->geometry().top() >= panel->mapTo(m_main, QPoint(0, panel->height())).y());

    QsciScintilla* view = results->synSearchResults();
    QCOMPARE(view->paper(), QColor(0xFF, 0xFF, 0xE1));
    QCOMPARE(view->wrapMode(), QsciScintilla::WrapWord);
    QCOMPARE(view->edgeMode(), QsciScintilla::EdgeNone);
    QVERIFY(!view->isReadOnly());
    QVERIFY(view->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLEALWAYS));
    // Scintilla holds a colour with red in the lowest byte, QColor with blue there. The expected
    // value is therefore built with red and blue exchanged: a highlight of 112233 comes back as
    // 332211.
    QCOMPARE(QColor(int(view->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK)) & 0xFFFFFF).rgb() & 0xFFFFFF,
             QColor(qBlue(QApplication::palette().color(QPalette::Highlight).rgb()),
                    qGreen(QApplication::palette().color(QPalette::Highlight).rgb()),
                    qRed(QApplication::palette().color(QPalette::Highlight).rgb())).rgb() & 0xFFFFFF);
    // As drawn: the caret line in the highlight colour, the other lines on the tooltip yellow.
    view->setCursorPosition(0, 0);
    view->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0L);
    const QImage drawn = view->viewport()->grab().toImage();
    auto lineY = [view](int line) {
        const long position = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        return int(view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 2;
    };
    // Near the right edge, past the end of these two short lines, so the pixel shows the
    // background and not a letter.
    const int x = drawn.width() - 20;
    QCOMPARE(drawn.pixelColor(x, lineY(0)).rgb(), QApplication::palette().color(QPalette::Highlight).rgb());
    QCOMPARE(drawn.pixelColor(x, lineY(1)).rgb(), QColor(0xFF, 0xFF, 0xE1).rgb());
    const QFontInfo font(view->font());
    QCOMPARE(font.pixelSize(), 13);
    QVERIFY(font.fixedPitch());

    // Undocked: the panel goes; docked again: back to its height.
    results->undock();
    QVERIFY(results->isWindow() && !results->isDocked());
    // The minimum height drops from 20 to 0 together with the panel, so no strip is left in the
    // window.
    QVERIFY(!panel->isVisible() && panel->minimumHeight() == 0 && !splitter->handle(1)->isEnabled());
    results->dock();
    QVERIFY(!results->isWindow() && panel->isVisible());
    // The height from before the undocking is restored.
    QTRY_COMPARE(panel->height(), 110);
    // Closing hides the window and the panel and disables the splitter.
    results->closeResults();
    QVERIFY(!results->isVisible() && !panel->isVisible() && !splitter->handle(1)->isEnabled());
}

void TestSearchInFiles::doubleClickOpensUntitledDocumentLine()
{
    makeWindow();
    TfrmEditor* first = untitledWith("a\nb\nmean here\nc\n");
    // Makes another document active, so the double click has to bring the first one back.
    untitledWith("other\n");
    search([](TfrmSearchInFiles& dialog) { dialog.setSearchText("mean"); });
    QCOMPARE(m_main->searchController()->results()->synSearchResults()->text(4), QString("Untitled1:(3): mean here\n"));
    doubleClickLine(4);
    QCOMPARE(m_main->activeDocument(), first);
    EditorView* view = first->synEditor();
    // caretLine() counts from 1, as the report does.
    QCOMPARE(view->caretLine(), 3);
    QCOMPARE(QString::fromUtf8(view->textRange(view->selectionStart(), view->selectionEnd())), QString("mean here"));

    // A header line only selects in the active document.
    doubleClickLine(1);
    QCOMPARE(m_main->activeDocument(), first);
}

void TestSearchInFiles::doubleClickOpensFileAtLine()
{
    makeWindow();
    const QString path = writeFile("sub/x.R", "one\ntwo\n  three mean\n");
    m_main->settings().SearchDirHistory = {m_work->path()};
    // Turns the search of open documents off, so the folder's header comes first. With subfolders
    // it has six lines, 0 to 5, which puts the match at index 6. The mask *.r also shows that the
    // case of the ending does not matter, as the file is x.R.
    const QString report = search([](TfrmSearchInFiles& dialog) {
        dialog.setSearchText("mean");
        dialog.setOpenDocuments(false);
        dialog.setFolderSearch(true);
        dialog.setFolder(dialog.folderHistory().value(0));
        dialog.setSubfolders(true);
        dialog.maskBox()->setEditText("*.r");
    });
    const QStringList lines = report.split('\n');
    QCOMPARE(lines.value(6), path + ":(3): three mean");
    doubleClickLine(6);
    TfrmEditor* document = m_main->activeDocument();
    QVERIFY(document);
    QCOMPARE(document->DocumentName, path);
    EditorView* view = document->synEditor();
    QCOMPARE(view->caretLine(), 3);
    // The whole line of the file is selected, with the two leading blanks that the report leaves
    // out.
    QCOMPARE(QString::fromUtf8(view->textRange(view->selectionStart(), view->selectionEnd())), QString("  three mean"));
    QCOMPARE(m_main->settings().SearchFileMaskHistory.value(0), QString("*.r"));
}

void TestSearchInFiles::invalidPatternInOpenDocumentsShowsError()
{
    makeWindow();
    untitledWith("x\n");
    const QString report = search([](TfrmSearchInFiles& dialog) {
        dialog.setSearchText("(x");
        dialog.setRegularExpression(true);
    });
    // search() has returned, so the signal for the end comes after an error too. Just one message
    // was shown.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].kind, MessageKind::Error);
    QVERIFY(report.startsWith(QString(36, '-') + "\nSearching all open files"));
    // The wait cursor has to be taken back on the error path as well, or it would stay over the
    // whole application.
    QVERIFY(!QApplication::overrideCursor());
}

void TestSearchInFiles::escapeCancelsLongSearch()
{
    makeWindow();
    // Enough files that the search is still running when Escape comes.
    const QByteArray text = QByteArray("mean <- function(x) sum(x) / length(x)\n").repeated(2000);
    for (int i = 0; i < 1500; ++i)
        writeFile(QStringLiteral("f%1.R").arg(i, 4, 10, QLatin1Char('0')), text);
    m_main->settings().SearchDirHistory = {m_work->path()};
    SearchController* controller = m_main->searchController();
    // Does not go through search(), which would wait for the end and leave no moment to press
    // Escape.
    controller->setDialogHook([](TfrmSearchInFiles& dialog) {
        dialog.show();
        dialog.setSearchText("mean");
        dialog.setOpenDocuments(false);
        dialog.setFolderSearch(true);
        dialog.setFolder(dialog.folderHistory().value(0));
        return true;
    });
    QSignalSpy finished(controller, &SearchController::searchFinished);
    m_main->action("actSearchInFiles")->trigger();
    TfrmSearchResults* results = controller->results();
    // The command has returned while the search goes on, so the window stays usable and can take
    // the key.
    QVERIFY(results->isSearching());
    QVERIFY(results->stopButton()->isVisible());
    QVERIFY(QApplication::overrideCursor());
    // Waits for the first match line before pressing Escape, so the search is stopped in the
    // middle and not before its first result.
    QTRY_VERIFY_WITH_TIMEOUT(results->reportText().contains(":(1): "), 60000);
    QTest::keyClick(results->synSearchResults(), Qt::Key_Escape);
    QVERIFY(finished.wait(60000));
    const QString report = results->reportText();
    QVERIFY(report.contains("*** Search cancelled ***\n\n*** End search ***"));
    // As in the engine, the number is that of the listed files and not of those read before the
    // stop.
    QVERIFY(report.endsWith("Searched 1500 files"));
    // Each of the 2000 lines in a file has one match, so a full report would have 3,000,000 match
    // lines; fewer line breaks show that the search really stopped.
    QVERIFY(report.count('\n') < 1500 * 2000);
    // The window takes the next search at once.
    QVERIFY(!results->isSearching());
    QVERIFY(!results->stopButton()->isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestSearchInFiles::hundredThousandLines()
{
    makeWindow();
    QByteArray text;
    // One match per line, so the number of matches equals the number of lines.
    for (int i = 0; i < 100000; ++i)
        text += "x <- mean(" + QByteArray::number(i) + ")\n";
    const QString path = writeFile("big.R", text);
    m_main->settings().SearchDirHistory = {m_work->path()};
    const QString report = search([](TfrmSearchInFiles& dialog) {
        dialog.setSearchText("mean");
        dialog.setOpenDocuments(false);
        dialog.setFolderSearch(true);
        dialog.setFolder(dialog.folderHistory().value(0));
    });
    QsciScintilla* view = m_main->searchController()->results()->synSearchResults();
    // Five header lines without subfolders, the matches, then five closing lines: blank, end line,
    // blank, "Found", "Searched".
    QCOMPARE(view->lines(), 5 + 100000 + 5);
    QCOMPARE(view->text(5 + 99999), path + ":(100000): x <- mean(99999)\n");
    QVERIFY(report.endsWith("Found 100000 matches in 1 file\nSearched 1 file"));
}

void TestSearchInFiles::lineFilter()
{
    makeWindow();
    QLineEdit* filter = m_main->findChild<QLineEdit*>("edFilter");
    QVERIFY(filter && filter->isEnabled());
    QCOMPARE(filter->toolTip(), QString("Filter"));
    QAction* apply = m_main->action("tbFilter");
    QCOMPARE(apply->toolTip(), QString("Apply filter"));
    // Without a document the action is disabled; it is enabled as soon as one is opened below.
    QVERIFY(!apply->isEnabled());
    const QString script = "library(stats)\nx <- 1\n  library(utils)\nlibrary(grid)\n";
    TfrmEditor* source = untitledWith(script);
    QVERIFY(apply->isEnabled());
    filter->setText("^library");
    // Return in the field applies the filter, as the action does further down.
    QTest::keyClick(filter, Qt::Key_Return);
    TfrmEditor* result = m_main->activeDocument();
    QVERIFY(result != source);
    QVERIFY(result->isUntitled());
    // The kept lines are joined without a closing line break. The indented library(utils) is
    // missing because ^ is tested against the untrimmed line.
    QCOMPARE(result->synEditor()->text(), QString("library(stats)\nlibrary(grid)"));
    QCOMPARE(source->synEditor()->text(), script);

    filter->setText("absent");
    // Applying a filter leaves its result as the active document, and the filter works on the
    // active one. The source in tab 0 is chosen again first, here and before the next filter.
    m_main->tabs()->setCurrentIndex(0);
    apply->trigger();
    QCOMPARE(m_main->activeDocument()->synEditor()->text(), QString("No matches found."));

    filter->setText("(");
    m_main->tabs()->setCurrentIndex(0);
    const int before = m_main->documents().size();
    apply->trigger();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].kind, MessageKind::Error);
    // An invalid pattern shows the error and still opens a new document, which stays empty.
    QCOMPARE(m_main->documents().size(), before + 1);
    QCOMPARE(m_main->activeDocument()->synEditor()->text(), QString());
}

void TestSearchInFiles::lineFilterMessages()
{
    makeWindow();
    QLineEdit* filter = m_main->findChild<QLineEdit*>("edFilter");
    filter->setText("x");
    // Return reaches the filter even with no document open, when the action is disabled, so this
    // message is the answer on that path.
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QString("No archive is opened!"));
    QCOMPARE(m_messages[0].kind, MessageKind::Information);
    // The message also clears the field, and the second half of the test builds on it: with a
    // document open, the empty pattern is what gets reported.
    QVERIFY(filter->text().isEmpty());

    untitledWith("x\n");
    m_main->action("tbFilter")->trigger();
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages[1].text, QString("You need to define a RegEx filter before running it!"));
    // The count of 1 shows that no result document was opened for the refused filter.
    QCOMPARE(m_main->documents().size(), 1);
}

// Creates a full QApplication, as the tests show real widgets, grab their pixels and send them
// mouse and key events.
QTEST_MAIN(TestSearchInFiles)
#include "tst_searchinfiles.moc"
