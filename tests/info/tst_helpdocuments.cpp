// The Help menu: its submenus, every installed document opened in the editor or handed to the
// browser, a missing document's warning, the web-site documents, the About box; and the
// documents themselves: the shortcut list matches the commands, the example scripts run in R,
// and kest-r prints its version and its command line's forms.
#include "app/ShortcutList.h"
#include "base/Folders.h"
#include "commands/CommandRegistry.h"
#include "editor/EditorTestKit.h"
#include "info/InfoController.h"
#include "info/ShellOpen.h"
#include "info/WebLinks.h"
#include "info/ufrmAbout.h"

#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

using namespace kest;
using namespace kest::testkit;

// Triggers the Help commands and watches where they lead: to a document in the editor, to a
// message box collected by Answers, or to the launcher, which init() replaces with a recorder so
// that no browser starts. The recorder and the tests share m_opened and m_launchWorks, which
// init() resets. The install folder is set for the whole program, so cleanup() restores it after a
// test has moved it. The remaining tests read the shortcut list from the build folder and run the
// example scripts and kest-r itself as separate processes.
class TestHelpDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuHasTheLanguageSubmenus();
    void everyDocumentOpens_data();
    void everyDocumentOpens();
    void missingDocumentWarnsWithItsPath();
    void browserFailuresAreReported();
    void aboutBoxTellsTheFacts();
    void shortcutListMatchesTheCommands();
    void exampleScriptsRunInR_data();
    void exampleScriptsRunInR();
    void commandLineInformation_data();
    void commandLineInformation();

private:
    TdmSyn m_syn;
    QStringList m_opened;
    // What the recorder answers to a launch; false plays a browser that can't be started.
    bool m_launchWorks = true;
};

void TestHelpDocuments::initTestCase()
{
    // The documents are looked up in the build folder, so they must have been built before this
    // test runs.
    setInstallFolderForTesting(KEST_BUILD_DIR);
}

// Qt Test calls this before each test function and each data row, so no row sees the targets of
// the one before.
void TestHelpDocuments::init()
{
    m_opened.clear();
    m_launchWorks = true;
    // The lambda reads the fields when it is called, so a test can clear m_launchWorks halfway
    // through.
    setLauncher([this](const QString& target) {
        // Recorded before the answer is given, so a launch that fails is listed too.
        m_opened << target;
        return m_launchWorks;
    });
}

// Runs even when a check has ended the test early, which is why the folder is restored here and
// not in the test that moves it.
void TestHelpDocuments::cleanup()
{
    // The recorder holds a pointer to this object and must not stay installed beyond the test.
    setLauncher(nullptr);
    setInstallFolderForTesting(KEST_BUILD_DIR);
}

void TestHelpDocuments::menuHasTheLanguageSubmenus()
{
    Frame frame(m_syn);
    QMenu* help = frame.main()->findChild<QMenu*>("menHelp");
    QVERIFY(help);
    // Writes a separator as "-", so that one list comparison covers the texts, their order and
    // their grouping.
    const auto shape = [](QMenu* menu) {
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return items;
    };
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    QCOMPARE(shape(help), (QStringList{"From this version", "From Kest-R site (latest)", "-", "About Kest-R..."}));
    QCOMPARE(shape(submenuOf(help, "menHelpThisVersion")), (QStringList{"English", "French", "Portuguese"}));
    QCOMPARE(shape(submenuOf(help, "menHelpEnglish")),
             (QStringList{"Read me.html", "-", "FAQ.txt", "Changes.txt", "Shortcuts.txt", "-", "Recognized words.r",
                          "Example of script.r"}));
    QCOMPARE(shape(submenuOf(help, "menHelpFrench")),
             (QStringList{"Lisez moi.html", "-", "Mots reconnus.r", "Exemple de script.r"}));
    QCOMPARE(shape(submenuOf(help, "menHelpPortuguese")),
             (QStringList{"Leia me.html", "-", "Palavras reconhecidas.r", "Exemplo de script.r"}));
    QCOMPARE(shape(submenuOf(help, "menHelpSite")), (QStringList{"FAQ.txt", "Changes.txt"}));
}

// The rows come from the program's own document table, so a document added there is tested without
// a change here.
void TestHelpDocuments::everyDocumentOpens_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inBrowser");
    for (const weblinks::HelpDocument& document : weblinks::helpDocuments())
        QTest::newRow(document.command) << QString::fromLatin1(document.command)
                                        << QString::fromLatin1(KEST_BUILD_DIR "/") + document.relativePath
                                        << document.inBrowser;
}

void TestHelpDocuments::everyDocumentOpens()
{
    QFETCH(QString, command);
    QFETCH(QString, path);
    QFETCH(bool, inBrowser);
    // Existence alone would let an empty or stub file pass, hence the lower limit on the size.
    QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).size() > 200, qPrintable(path));
    Answers answers;
    Frame frame(m_syn);
    frame.main()->action(command)->trigger();
    // No message box may appear, whichever way the document is opened.
    QVERIFY(answers.seen.isEmpty());
    if (inBrowser) {
        QCOMPARE(m_opened, QStringList{QFileInfo(path).absoluteFilePath()});
        // The page must not have been opened in the editor as well. The empty check comes first
        // because without documents there may be no active one to ask.
        QVERIFY(frame.main()->documents().isEmpty() || !frame.main()->activeDocument()->DocumentName.endsWith(".html"));
    } else {
        QVERIFY(m_opened.isEmpty());
        QVERIFY(frame.main()->activeDocument());
        // Canonical paths make links and ".." irrelevant. They are empty for a missing file, but
        // the check at the top has shown that this one exists.
        QCOMPARE(QFileInfo(frame.main()->activeDocument()->DocumentName).canonicalFilePath(),
                 QFileInfo(path).canonicalFilePath());
    }
}

void TestHelpDocuments::missingDocumentWarnsWithItsPath()
{
    QTemporaryDir empty;
    // Nothing is installed in the fresh folder, so each document is missing.
    setInstallFolderForTesting(empty.path());
    Answers answers;
    answers.queue = {QMessageBox::Ok};
    Frame frame(m_syn);
    frame.main()->action("actHelpFaq")->trigger();
    // The expected path joins installFolder() and "doc/" directly, so the folder must come with
    // its trailing slash. The message breaks its lines with "\r".
    QCOMPARE(answers.texts(), QStringList{installFolder() + "doc/English/Kest-R_FAQ.txt\r\rThe file was not found.\r"
                                                            "Please, reinstall the program!"});
    QCOMPARE(answers.seen.value(0).kind, MessageKind::Warning);
    // A missing read-me page still goes to the browser, which tells the user itself.
    frame.main()->action("actHelpReadMeFrench")->trigger();
    QCOMPARE(m_opened, QStringList{installFolder() + "doc/French/Kest-R_Lisez moi.html"});
    // Still the one box from the FAQ: the missing page added none.
    QCOMPARE(answers.seen.size(), 1);
}

void TestHelpDocuments::browserFailuresAreReported()
{
    Answers answers;
    // Only two boxes are expected; the comparison of their texts fixes that number, not the length
    // of this queue.
    answers.queue = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    Frame frame(m_syn);
    frame.main()->action("actSiteFaq")->trigger();
    frame.main()->action("actSiteChanges")->trigger();
    QCOMPARE(m_opened, (QStringList{"https://kest-r.org/Kest-R/Kest-R_FAQ.txt", "https://kest-r.org/Kest-R/Kest-R_Changes.txt"}));
    QVERIFY(answers.seen.isEmpty());

    // From here on the recorder reports failure, and the same commands must now speak up.
    m_launchWorks = false;
    frame.main()->action("actSiteChanges")->trigger();
    frame.main()->action("actHelpReadMe")->trigger();
    // The wording depends on the document: one on the site blames the Internet, a local page the
    // browser.
    QCOMPARE(answers.texts(), (QStringList{"Internet is not accessible!", "Browser is not accessible!"}));
    QCOMPARE(answers.seen.value(1).kind, MessageKind::Information);
}

void TestHelpDocuments::aboutBoxTellsTheFacts()
{
    Frame frame(m_syn);
    QStringList lines;
    // Closes whatever window came up, even a wrong one, so that trigger() returns. The lines then
    // stay empty and the checks below fail instead of the test hanging.
    ModalAnswerer answer([&](QWidget* w) {
        if (auto* about = qobject_cast<TfrmAbout*>(w))
            lines = about->lines();
        w->close();
    });
    frame.main()->action("actAbout")->trigger();
    QCOMPARE(answer.count(), 1);
    const QString all = lines.join('\n');
    // value(0) gives an empty string when there are no lines, so this fails cleanly instead of
    // reading past the end.
    QVERIFY2(lines.value(0) == "Kest-R " KEST_TEST_VERSION, qPrintable(all));
    // The day of the build varies, so only the shape of the date is checked.
    QVERIFY2(all.contains(QRegularExpression("Built on \\d{4}-\\d\\d-\\d\\d")), qPrintable(all));
    QVERIFY2(all.contains("Qt " + QString::fromLatin1(qVersion())), qPrintable(all));
    QVERIFY2(all.contains(QRegularExpression("QScintilla \\d+\\.\\d+")), qPrintable(all));
    // Either unit will do, as it depends on the memory of the machine running the test.
    QVERIFY2(all.contains(QRegularExpression("Physical memory: \\d+\\.\\d GB|Physical memory: \\d+ MB")), qPrintable(all));
    QVERIFY2(all.contains(QRegularExpression("Memory load: \\d{1,3}%")), qPrintable(all));
    QVERIFY2(all.contains("GNU General Public License"), qPrintable(all));
}

// Compares the built file with the list made from the live commands, then looks up each key on its
// own. The keys are searched with a blank before and a blank or comma after, because a bare
// "Ctrl+S" would also be found inside "Ctrl+Shift+S".
void TestHelpDocuments::shortcutListMatchesTheCommands()
{
    QFile built(KEST_BUILD_DIR "/doc/English/Kest-R_Shortcuts.txt");
    QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(built.fileName()));
    const QString text = QString::fromUtf8(built.readAll());
    Frame frame(m_syn);
    // Must match to the character, so a shortcut changed without rebuilding the file fails here.
    QCOMPARE(text, shortcutListText(*frame.main()));
    // Every command with a shortcut is listed with its keys.
    for (const QAction* action : frame.main()->commands().commands())
        for (const QKeySequence& key : action->shortcuts())
            QVERIFY2(text.contains(' ' + key.toString(QKeySequence::PortableText) + ' ')
                     || text.contains(' ' + key.toString(QKeySequence::PortableText) + ','),
                     qPrintable(action->objectName()));
    // The line breaks at both ends make this match a whole line: two blanks, the keys, padding,
    // the command's text.
    QVERIFY(text.contains(QRegularExpression("\n  Ctrl\\+S +Save\n")));
    QVERIFY(text.contains(QRegularExpression("\n  Ctrl\\+Shift\\+Z +ecRedo\n")));
}

// Only documents under "sample/" become rows, each named after its language.
void TestHelpDocuments::exampleScriptsRunInR_data()
{
    QTest::addColumn<QString>("script");
    for (const weblinks::HelpDocument& document : weblinks::helpDocuments())
        if (QByteArray(document.relativePath).startsWith("sample/"))
            QTest::newRow(document.language) << QString::fromLatin1(KEST_BUILD_DIR "/") + document.relativePath;
}

void TestHelpDocuments::exampleScriptsRunInR()
{
    QFETCH(QString, script);
    const QString rscript = QStandardPaths::findExecutable("Rscript");
    if (rscript.isEmpty())
        QSKIP("Rscript is not installed");
    QTemporaryDir work; // where the plot's Rplots.pdf goes
    QProcess r;
    // Rscript writes plots to Rplots.pdf in its working directory, so this keeps the file out of
    // the source tree and tells the last check where to look.
    r.setWorkingDirectory(work.path());
    // With --vanilla R reads no profile and no saved workspace, so the user's own setup can't
    // affect the outcome.
    r.start(rscript, {"--vanilla", script});
    QVERIFY(r.waitForFinished(120000));
    // The exit code means nothing after a crash, so the exit status is asked first.
    QVERIFY2(r.exitStatus() == QProcess::NormalExit && r.exitCode() == 0, r.readAllStandardError().constData());
    QVERIFY(QFile::exists(work.filePath("Rplots.pdf")));
}

void TestHelpDocuments::commandLineInformation_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("mentions");
    // The line break after the version matters: without it, a longer number that merely begins the
    // same way would pass.
    QTest::newRow("--version") << "--version" << QStringList{"Kest-R " KEST_TEST_VERSION "\n", "Qt "};
    QTest::newRow("-v") << "-v" << QStringList{"Kest-R " KEST_TEST_VERSION "\n"};
    QTest::newRow("--help") << "--help"
                            << QStringList{"Usage: kest-r [OPTION]... [FILE [lin=N]]...", "lin=N", "wildcard",
                                           "--version", "--help"};
    QTest::newRow("-h after a file") << "-h" << QStringList{"Usage: kest-r"};
}

void TestHelpDocuments::commandLineInformation()
{
    QFETCH(QString, option);
    QFETCH(QStringList, mentions);
    // No display and no instance: the options answer before either is looked for.
    QProcess program;
    // A copy for the child process only; the test's own environment stays as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    // Left in place, a platform chosen for the test run could let a graphical start succeed
    // without a display and hide an option answered too late.
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    // For "-h" a file name goes first, to show that the option is found behind other arguments.
    program.start(KEST_BUILD_DIR "/bin/kest-r", option == "-h" ? QStringList{"a.R", option} : QStringList{option});
    // Fails as well if the program can't be started, or if it stays open instead of answering and
    // leaving.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    // Only standard output is read, so text sent to the error stream wouldn't count.
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    for (const QString& mention : mentions)
        QVERIFY2(out.contains(mention), qPrintable(out));
}

QTEST_MAIN(TestHelpDocuments)
#include "tst_helpdocuments.moc"
