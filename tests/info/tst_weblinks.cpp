// The Web menu in the main window: every item's address for the word at the caret, the rules
// without a document or a word, and launch failures, with the desktop's opener replaced by a
// recorder.
#include "editor/EditorTestKit.h"
#include "info/InfoController.h"
#include "info/ShellOpen.h"
#include "info/WebLinks.h"

#include <QMenu>

using namespace kest;
using namespace kest::testkit;

// Drives the Web menu of a main window and compares the addresses that arrive at a recording
// launcher with the expected ones. The recorder is put in place before a test function or data row
// starts and is taken out after it, so m_opened holds just that run's launches. A test opens a
// document if it needs one, sets the caret or a selection, triggers a command, and then reads
// m_opened for addresses and Answers for message boxes. The item table in WebLinks supplies both
// the data rows and the list that the menu is compared with.
class TestWebLinks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuHoldsEveryItem();
    void everyItemOpensItsAddress_data();
    void everyItemOpensItsAddress();
    void twoLineSelectionSearchesTheWordAtTheCaret();
    void searchesNeedADocumentAndAWord();
    void failedLaunchesAreReported();

private:
    TdmSyn m_syn;
    QStringList m_opened;
    bool m_launchWorks = true;
};

void TestWebLinks::init()
{
    m_opened.clear();
    m_launchWorks = true;
    // The target is noted before the result is returned, so a launch that fails still counts as an
    // attempt. m_launchWorks is read at the time of the call, which lets a test switch to failure
    // after init() has run.
    setLauncher([this](const QString& target) {
        m_opened << target;
        return m_launchWorks;
    });
}

void TestWebLinks::cleanup()
{
    // The lambda captures this test object, so it must not stay installed once the test is over.
    // Qt Test runs cleanup() after a failed test function too.
    setLauncher(nullptr);
}

void TestWebLinks::menuHoldsEveryItem()
{
    Frame frame(m_syn);
    QMenu* web = frame.main()->findChild<QMenu*>("menWeb");
    QVERIFY(web);
    QStringList titles;
    for (QAction* a : web->actions())
        titles << a->text();
    QCOMPARE(titles, (QStringList{"R - Search on line", "S - Search on line", "R - Informations on line", "R - Tools",
                                  "Stat on line", "Stat virtual laboratories"}));
    QStringList inMenu = commandNames(InfoController::webMenuTable());
    QStringList inTable;
    for (const weblinks::WebLink& link : weblinks::webLinks())
        inTable << QString::fromLatin1(link.command);
    // Both lists are sorted because only membership matters here. A command missing on one side,
    // or listed twice on one side, still makes them differ.
    inMenu.sort();
    inTable.sort();
    QCOMPARE(inMenu, inTable);
    QCOMPARE(submenuOf(web, "menWebRSearchWord")->actions().size(), 3);
}

void TestWebLinks::everyItemOpensItsAddress_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("text"); // the caret stands at its start
    QTest::addColumn<QString>("address");
    // These rows take the expected address from webAddress() itself, so they show that a command
    // reaches the launcher with its own link. The two rows with literal addresses below pin down
    // the text that webAddress() builds.
    for (const weblinks::WebLink& link : weblinks::webLinks()) {
        const QString expected = weblinks::webAddress(link, WebHostSettings(), "lm");
        QTest::newRow(link.command) << QString::fromLatin1(link.command) << QByteArray("lm(y ~ x)\n") << expected;
    }
    QTest::newRow("google, fixed keys in order")
        << "actWebRSearchWordGoogle" << QByteArray("lm(y ~ x)\n")
        << "https://www.google.com/search?q=lm&domains=r-project.org&sitesearch=r-project.org&btnG=Google+Search";
    QTest::newRow("S archives")
        << "actWebSSearchWordArchives" << QByteArray("lm\n")
        << "http://www.biostat.wustl.edu/archives/cgi-bin/namazu.cgi?query=lm&submit=Search&idxname=s-news";
}

void TestWebLinks::everyItemOpensItsAddress()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, text);
    Answers answers;
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("a.R", text);
    setCaret(doc->synEditor(), 0);
    frame.main()->action(command)->trigger();
    // value(0) gives an empty string when nothing was opened, so that case ends as a failed
    // comparison instead of an index out of range.
    QTEST(m_opened.value(0), "address");
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(answers.seen.isEmpty());
}

void TestWebLinks::twoLineSelectionSearchesTheWordAtTheCaret()
{
    Answers answers;
    Frame frame(m_syn);
    // Positions count UTF-8 bytes. The first line takes 0 to 6 and "glm" starts at 7, so 11 to 16
    // is "a & b". The third line starts at 18, so 20 to 25 is the accented word: three letters in
    // five bytes.
    TfrmEditor* doc = frame.open("a.R", "x <- 1\nglm(a & b)\n# \xC3\xA9t\xC3\xA9\n");
    // A selection on one line is the word as it is: "&" and the blanks reach the site encoded.
    select(doc->synEditor(), 11, 16);
    frame.main()->action("actWebRSearchWordGoogle")->trigger();
    // Cutting at the first "&" drops the fixed keys after the query. It also proves the encoding:
    // a bare "&" from the selection would end the section early, at "q=a%20".
    QCOMPARE(m_opened.value(0).section('&', 0, 0), QStringLiteral("https://www.google.com/search?q=a%20%26%20b"));
    // Across two lines the selection is ignored: the word at the caret ("glm") is searched.
    select(doc->synEditor(), 2, 9);
    frame.main()->action("actWebRSearchWordGoogle")->trigger();
    QCOMPARE(m_opened.value(1).section('&', 0, 0), QStringLiteral("https://www.google.com/search?q=glm"));
    // A word beyond ASCII goes as its UTF-8 bytes.
    select(doc->synEditor(), 20, 25);
    frame.main()->action("actWebRSearchWordGoogle")->trigger();
    QCOMPARE(m_opened.value(2).section('&', 0, 0), QStringLiteral("https://www.google.com/search?q=%C3%A9t%C3%A9"));
    QVERIFY(answers.seen.isEmpty());
}

void TestWebLinks::searchesNeedADocumentAndAWord()
{
    Answers answers;
    // One answer is queued, for the message about the missing word at the end. The searches
    // without a document must not use it up.
    answers.queue = {QMessageBox::Ok};
    Frame frame(m_syn);
    const QStringList searches{"actWebRSearchWordSite", "actWebRSearchWordArchives", "actWebRSearchWordGoogle",
                               "actWebSSearchWordArchives"};
    for (const QString& search : searches) {
        QVERIFY(frame.main()->action(search)->isEnabled());
        frame.main()->action(search)->trigger();
    }
    // Without a document the searches stay enabled but do nothing, and they do so silently: no
    // address and no message.
    QVERIFY(m_opened.isEmpty());
    QVERIFY(answers.seen.isEmpty());
    // The pages need no document.
    frame.main()->action("actWebCran")->trigger();
    QCOMPARE(m_opened, QStringList{"https://cran.r-project.org/"});

    m_opened.clear();
    TfrmEditor* doc = frame.open("a.R", "x <- (1)\n");
    // Position 5 lies between the blank and "(", so no word touches the caret.
    setCaret(doc->synEditor(), 5);
    frame.main()->action("actWebRSearchWordSite")->trigger();
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(answers.texts(), QStringList{"No valid word selected from the file!"});
    QCOMPARE(answers.seen.value(0).kind, MessageKind::Information);
}

void TestWebLinks::failedLaunchesAreReported()
{
    Answers answers;
    answers.queue = {QMessageBox::Ok, QMessageBox::Ok};
    // init() has already set this to true, so it has to be changed inside the test.
    m_launchWorks = false;
    Frame frame(m_syn);
    TfrmEditor* doc = frame.open("a.R", "lm\n");
    setCaret(doc->synEditor(), 0);
    frame.main()->action("actWebJStatSoft")->trigger();
    frame.main()->action("actWebRSearchWordGoogle")->trigger();
    // A plain page and a word search are both tried, and each must report its own failure, hence
    // two attempts and two messages.
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(answers.texts(), QStringList(2, "There is no application associated with the given filename extension!"));
    QCOMPARE(answers.seen.value(0).kind, MessageKind::Error);
}

QTEST_MAIN(TestWebLinks)
#include "tst_weblinks.moc"
