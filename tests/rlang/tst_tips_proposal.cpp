// The parameter-tip proposal on a real view: trigger, tip text and mark, status panels, beeps.
#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/Folders.h"
#include "base/MessageBox.h"
#include "editor/EditorView.h"
#include "editor/ParameterTipProposal.h"
#include "editor/ufrmEditor.h"
#include "rlang/DbfTable.h"
#include "rlang/uDMSyn.h"
#include "rlang/uModDados.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kest;

namespace {
// Types into a real EditorView and reads back what ParameterTipProposal made of it: the tip, its
// marked part, the status panels, the compact text and the beeps. initTestCase() writes a small
// parameter table into a temporary install folder once, and init() then builds a new view and
// proposal for each test and data row, so no tip or panel text carries over. Some tests send keys
// and wait for the delayed trigger, others place the text at once and call synRPCPExecute()
// directly. The last one goes through a whole main window.
const QString NotMatchedParens =
    "(..) NOT MATCHED: check integrity of the parameter(s) for this function in the database!";
const QString NotMatchedBrackets =
    "[..] NOT MATCHED: check integrity of the parameter(s) for this function in the database!";
} // namespace

class TestTipsProposal : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Made once the table exists and kept for the whole run, while view and proposal are replaced
    // for each test.
    std::unique_ptr<TmodDados> m_data;
    AppSettings m_settings;
    std::array<QString, 6> m_panels;
    std::unique_ptr<EditorView> m_view;
    std::unique_ptr<ParameterTipProposal> m_proposal;
    // Handed to the proposal by reference, which writes the compact form into it, so it has to
    // outlive the proposal.
    QString m_tipParameters;
    int m_beeps = 0;

    // Puts the text in without key events. The caret then has to be moved to the end, because the
    // scan looks only at what stands left of it.
    void typeLine(const QString& text)
    {
        m_view->setText(text);
        m_view->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString data = m_root.filePath("install/data/");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(m_root.filePath("install/bin")));
        // Has to come before TmodDados is created, so that the table is looked for in this folder
        // and not in a real installation.
        setInstallFolderForTesting(m_root.filePath("install"));
        const QString table = data + TmodDados::TableFileName;
        QVERIFY(DbfTable::create(table, {{"FUN", 100}, {"RPCP", 254}, {"LOCATION", 50}}));
        {
            // The block closes the writer before TmodDados opens the same file.
            DbfTable writer;
            QVERIFY(writer.open(table, "FUN"));
            // Two sound records and two damaged ones: broken lacks a closing parenthesis, brk a
            // closing bracket.
            const QList<QStringList> records{{"mean", "x, trim = 0, na.rm = FALSE, ...", "base"},
                                             {"log", "x, base = exp(1)", "base"},
                                             {"broken", "x, (y", "test"},
                                             {"brk", "x[1", "test"}};
            for (const QStringList& record : records)
                QVERIFY(writer.append(record) && writer.post());
        }
        // Answers message boxes at once, since a real one would wait for a click and hold up the
        // run. An unexpected message leaves a warning in the log but does not fail the test.
        setMessageResponder([](const MessageRequest& request) {
            qWarning() << "unexpected message:" << request.text;
            return QMessageBox::Ok;
        });
        m_data = std::make_unique<TmodDados>();
        QVERIFY(m_data->hasTable());
        ParameterTipProposal::setBeepForTesting([this] { ++m_beeps; });
    }

    // Runs before every test and every data row. The settings are reset first, so the proposal
    // starts from known values, and with RAsServer off the tips can come only from the table.
    void init()
    {
        m_settings = AppSettings{};
        m_settings.RAsServer = false;
        m_panels = {};
        m_beeps = 0;
        m_tipParameters.clear();
        m_view = std::make_unique<EditorView>();
        m_proposal = std::make_unique<ParameterTipProposal>(
            *m_view, m_settings, [this](int panel, const QString& text) { m_panels.at(size_t(panel)) = text; },
            m_tipParameters);
        m_view->show();
        m_view->setFocus();
        // Key events need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup()
    {
        // The proposal works on the view, so it goes first.
        m_proposal.reset();
        m_view.reset();
    }

    // Follows one line as it grows. After "v, f(1, 2), " two commas count for mean, which marks
    // the third parameter; the comma inside f(1, 2) does not count. The closing parenthesis then
    // leaves no open call and the tip goes away.
    void tipFollowsTheTypedCall()
    {
        QTest::keyClicks(m_view.get(), "y <- mean(");
        QVERIFY(!m_proposal->isTipShown()); // not before the delay
        QTRY_VERIFY(m_proposal->isTipShown());
        QCOMPARE(m_proposal->shownTip(), QStringLiteral("x, trim = 0, na.rm = FALSE, ..."));
        QCOMPARE(m_proposal->highlightedText(), QStringLiteral("x"));
        QCOMPARE(m_panels[4], QStringLiteral("DB base"));
        QCOMPARE(m_panels[5], QStringLiteral("< mean >"));
        // The compact form has no blanks around the equals sign, unlike the shown tip.
        QCOMPARE(m_tipParameters, QStringLiteral("x, trim=0, na.rm=FALSE, ..."));

        QTest::keyClicks(m_view.get(), "v, f(1, 2), ");
        QTRY_COMPARE(m_proposal->highlightedText(), QStringLiteral("na.rm = FALSE"));
        QTest::keyClicks(m_view.get(), "TRUE)");
        QTRY_VERIFY(!m_proposal->isTipShown());
    }

    void requestOutcomes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");     // empty: no tip
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("source");    // status panel 4
        QTest::addColumn<QString>("detail");    // status panel 5
        QTest::addColumn<int>("beeps");

        // A name that is found nowhere still reports in the panels, without a beep.
        QTest::newRow("not in the table, no server")
            << "foo(" << "" << "" << "Tip not found" << "< foo >   R server not linked!" << 0;
        // foo is unknown, so the tip goes to the outer mean; one comma stands before foo, hence
        // the second parameter.
        QTest::newRow("unknown inner call, known outer one")
            << "mean(a, foo(" << "x, trim = 0, na.rm = FALSE, ..." << "trim = 0" << "DB base" << "< mean >" << 0;
        QTest::newRow("table location stays in the parameters")
            << "log(2, " << "x, base = exp(1)" << "base = exp(1)" << "DB base" << "< log >" << 0;
        // A damaged record counts as a shown tip: the message takes the place of the parameters
        // with nothing marked, both panels stay empty and there is one beep.
        QTest::newRow("extra paren in the table") << "broken(" << NotMatchedParens << "" << "" << "" << 1;
        QTest::newRow("extra bracket in the table") << "brk(" << NotMatchedBrackets << "" << "" << "" << 1;
        // Only the caret's line is scanned, and it holds just two blanks here, so even the "not
        // found" text is missing.
        QTest::newRow("call split over two lines") << "mean(x,\n  " << "" << "" << "" << "" << 0;
        // Four commas point at a fifth parameter and mean has four, so the tip is shown with
        // nothing marked. The accented letters take two bytes each in UTF-8, so character and byte
        // positions differ on this line.
        QTest::newRow("past the last parameter, after accented text")
            << "\u00e9t\u00e9 <- mean(1, 2, 3, 4, " << "x, trim = 0, na.rm = FALSE, ..." << "" << "DB base"
            << "< mean >" << 0;
    }

    void requestOutcomes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, marked);
        QFETCH(QString, source);
        QFETCH(QString, detail);
        QFETCH(int, beeps);
        typeLine(text);
        // The return value and isTipShown() have to agree in every row.
        QCOMPARE(m_proposal->synRPCPExecute(), !shown.isEmpty());
        QCOMPARE(m_proposal->isTipShown(), !shown.isEmpty());
        if (!shown.isEmpty()) {
            QCOMPARE(m_proposal->shownTip(), shown);
            QCOMPARE(m_proposal->highlightedText(), marked);
        }
        QCOMPARE(m_panels[4], source);
        QCOMPARE(m_panels[5], detail);
        QCOMPARE(m_beeps, beeps);
    }

    void triggerKeystroke_data()
    {
        QTest::addColumn<QString>("keystroke");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+D") << "Ctrl+D" << int(Qt::Key_D) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Ins") << "Ctrl+Ins" << int(Qt::Key_Insert) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Ctrl+Space")
            << "Shift+Ctrl+Space" << int(Qt::Key_Space) << int(Qt::ShiftModifier | Qt::ControlModifier);
    }

    // With RPCPAlways off there are no trigger characters, so typing a parenthesis or comma must
    // not open a tip; only the chosen keystroke does.
    void triggerKeystroke()
    {
        QFETCH(QString, keystroke);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        m_settings.RPCPAlways = false;
        m_settings.TriggerRPCP = keystroke;
        m_proposal->applySettings(m_settings);
        QCOMPARE(m_proposal->triggerCharacters(), QString());
        QTest::keyClicks(m_view.get(), "mean(x, ");
        // Waits three times the trigger delay, so a tip that was wrongly scheduled would have
        // appeared by now.
        QTest::qWait(3 * ParameterTipProposal::TriggerDelayMs);
        QVERIFY(!m_proposal->isTipShown());
        QTest::keyClick(m_view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Checked without waiting: the keystroke opens the tip at once, with no delay as after
        // typing.
        QVERIFY(m_proposal->isTipShown());
        QCOMPARE(m_proposal->highlightedText(), QStringLiteral("trim = 0"));
        // The keystroke must not reach the editor as well; Ctrl+D, for one, duplicates text in
        // Scintilla by default.
        QCOMPARE(m_view->text(), QStringLiteral("mean(x, "));
    }

    // Checks the wiring: a document window made by the main window has its own proposal, whose
    // texts arrive in the document's TipParameters and in the main window's status bar. The
    // settings live in a temporary folder.
    void documentWindowOfTheMainWindow()
    {
        QTemporaryDir config;
        SettingsStore store(config.filePath("Kest"));
        TdmSyn syn;
        syn.StartupDone = true;
        TfrmKestMain main(store, syn);
        main.show();
        main.newDocument();
        TfrmEditor* document = main.activeDocument();
        QVERIFY(document && document->synRPCP());
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        document->synEditor()->setFocus();
        QTest::keyClicks(document->synEditor(), "log(");
        // Waits for the delayed trigger; the checks below then need no wait of their own.
        QTRY_COMPARE(document->TipParameters, QStringLiteral("x, base=exp(1)"));
        QVERIFY(document->synRPCP()->isTipShown());
        QCOMPARE(main.statusText(4), QStringLiteral("DB base"));
        QCOMPARE(main.statusText(5), QStringLiteral("< log >"));
        document->grantClose();
    }
};

QTEST_MAIN(TestTipsProposal)
#include "tst_tips_proposal.moc"
