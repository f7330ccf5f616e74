// Tips from a live R session: the R-side helper, the conversation with it, and the proposal's
// fallbacks when no session runs or the session is busy.
#include "base/KestSettings.h"
#include "editor/EditorView.h"
#include "editor/ParameterTipProposal.h"
#include "platform/posix/PosixTipServer.h"
#include "rlang/ParameterTips.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace kest;
using platform::PosixTipServer;

namespace {
// Starts one real R session, loads the helper script into it and talks to it in three ways:
// through the conversation the editor uses, with raw lines over a socket, and through
// ParameterTipProposal. The session announces itself by a port file named after its process id,
// holding port, token and pid, and PosixTipServer::liveServers() reads these files. All tests
// share this session, so each one has to leave it idle and remove the port files it added. No
// parameter table is set up, so the tips can come only from R.
constexpr int RStartMs = 60000;
constexpr int AnswerMs = 10000; // an idle session answers in milliseconds; this is for slow machines

// The mask strips the file type from the mode and leaves the permission bits: a regular file with
// 0100600 gives 0600. A path that cannot be read gives -1, which equals no mode.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Writes a port file the way a session would. The rights are set explicitly because the mode of a
// new file depends on the umask, and liveServers() passes over files that others can read. A
// failing QVERIFY leaves only this helper; the calling test is marked failed but runs on.
void writePrivateFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}
} // namespace

class TestTipsServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_work; // R's working folder: a file R was tricked into creating would land here
    QProcess m_r;
    // Kept from the start because QProcess reports 0 once the process has ended, while
    // cleanupTestCase() still needs the file name made from it.
    qint64 m_rPid = 0;
    // Collects all output of the session and is not cleared, so each marker waited for has to be a
    // word that was not printed before: READY, BUSY, IDLE.
    QByteArray m_output;
    AppSettings m_settings;
    // Tests that read the panels empty them first, since there is no init() to do it.
    std::array<QString, 6> m_panels;

    ParameterTipProposal::StatusWriter panelWriter()
    {
        return [this](int panel, const QString& text) { m_panels.at(size_t(panel)) = text; };
    }

    // Returns once the line is written, not once R has run it. A caller that depends on the effect
    // has to wait for a marker in m_output.
    void sendToR(const QByteArray& code)
    {
        m_r.write(code + '\n');
        m_r.waitForBytesWritten(5000);
    }

    // Keeps two outcomes apart: nullopt means no connection, a refused command or no answer in
    // time, while an empty string is the session's answer for a name it has no tip for.
    std::optional<QString> askSession(const QString& name)
    {
        // The conversation the editor gets: the platform's own choice of backend.
        const std::unique_ptr<platform::TipServer> conversation = platform::createTipServer();
        // The order is fixed: connect, then execute to name the function, then request to fetch
        // the result.
        if (!conversation->connect(TipServerService, TipServerTopic) || !conversation->execute(callTipCommand(name)))
            return std::nullopt;
        return conversation->request(TipServerItem, AnswerMs);
    }

    // Sends raw lines to the session and returns its first line of answer (empty when none).
    QByteArray exchange(const QList<QByteArray>& lines)
    {
        const QList<PosixTipServer::Endpoint> servers = PosixTipServer::liveServers();
        if (servers.isEmpty())
            return "no session";
        // A plain socket is used because PosixTipServer would not send the malformed lines these
        // tests need.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, servers.first().port);
        if (!socket.waitForConnected(AnswerMs))
            return "no connection";
        // Takes each line by value, since replace() changes it in place. "<token>" becomes the
        // session's real token; rows that want a wrong one or none leave the placeholder out.
        for (QByteArray line : lines)
            socket.write(line.replace("<token>", servers.first().token) + '\n');
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        // Ends at the first full line, at the time limit or when the session closes the
        // connection. The short waits let the three conditions be looked at again about ten times
        // a second.
        while (!answer.contains('\n') && clock.elapsed() < AnswerMs && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(100);
            answer += socket.readAll();
        }
        // An answer sent just before the connection closed may still be in the buffer.
        answer += socket.readAll();
        return answer.left(answer.indexOf('\n'));
    }

private slots:
    // Brings the session up in steps that build on each other: start R, load the helper, define a
    // function, then wait for proof that both are done.
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable("R").isEmpty(), "R is needed (Debian: r-base-core)");
        QVERIFY(m_work.isValid());
        // In the user's normal runtime folder other R sessions could have port files too, and the
        // tests count the files.
        QVERIFY2(PosixTipServer::portFolder().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")),
                 "the test needs its own runtime folder");
        connect(&m_r, &QProcess::readyReadStandardOutput, this, [this] { m_output += m_r.readAllStandardOutput(); });
        // R writes its messages to stderr; merged, they end up in the same buffer as the markers.
        m_r.setProcessChannelMode(QProcess::MergedChannels);
        m_r.setWorkingDirectory(m_work.path());
        // An interactive session reading its input from us: it waits at its prompt like a console.
        m_r.start("R", {"--interactive", "--no-readline", "--vanilla", "--quiet"});
        QVERIFY(m_r.waitForStarted(RStartMs));
        m_rPid = m_r.processId();
        const QString helper = QStringLiteral(KEST_SOURCE_DIR) + "/resources/r/autostart/kest-tips.R";
        sendToR("source(\"" + helper.toUtf8() + "\")");
        // Defined after the helper started: the session's own functions get tips too.
        sendToR("kestUserFn <- function(alpha, beta = c(1, 2), ...) NULL");
        sendToR("cat('READY', '\\n')");
        // R works through its input in order, so READY means that the helper and the function
        // definition were processed. The port file is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(m_output.contains("READY"), RStartMs);
        QTRY_VERIFY_WITH_TIMEOUT(!PosixTipServer::liveServers().isEmpty(), RStartMs);
    }

    // Ends R through its own q(), without saving the workspace, so the helper gets the chance to
    // remove its port file. kill() is only the last resort and gives it no such chance, so the
    // final check would then normally fail.
    void cleanupTestCase()
    {
        // Nothing to end if R did not start or has already stopped.
        if (m_r.state() == QProcess::NotRunning)
            return;
        sendToR("q('no')");
        if (!m_r.waitForFinished(RStartMs))
            m_r.kill();
        // The session takes its port file with it.
        QVERIFY(!QFile::exists(PosixTipServer::portFolder() + '/' + QString::number(m_rPid)));
    }

    void portFileIsPrivate()
    {
        const QString folder = PosixTipServer::portFolder();
        const QString file = folder + '/' + QString::number(m_rPid);
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // The file holds the token, so folder and file must be closed to everyone but the owner.
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(file), 0600);
        const QList<PosixTipServer::Endpoint> servers = PosixTipServer::liveServers();
        QCOMPARE(servers.size(), 1);
        QCOMPARE(servers.first().pid, m_rPid);
        QCOMPARE(servers.first().token.size(), 32);
    }

    // An answer is the parameter list followed by the place the function was found in. mean shows
    // the short list of the generic function in base.
    void sessionAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");
        QTest::newRow("user function") << "kestUserFn" << "alpha, beta = c(1, 2), ... [.GlobalEnv]";
        QTest::newRow("package function") << "mean" << "x, ... [base]";
        QTest::newRow("unknown name") << "noSuchFunctionHere" << "";
        // pi exists in R but is a number, so it is answered like an unknown name.
        QTest::newRow("not a function") << "pi" << "";
    }

    void sessionAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QString, answer);
        const std::optional<QString> got = askSession(name);
        // Has to come first: an empty answer is valid here, a missing one is not.
        QVERIFY(got.has_value());
        QCOMPARE(*got, answer);
    }

    // The detail text tells a session that was asked in vain ("linked!") from one that was not
    // reached or not to be asked ("not linked!").
    void proposalOutcomes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("askServer");
        QTest::addColumn<bool>("sessionRuns");
        QTest::addColumn<QString>("shown"); // empty: no tip
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("detail");

        // The answer is split at its bracket: the location goes to panel 4 and the shown tip keeps
        // the blank before it. One comma is typed, so beta is the marked parameter.
        QTest::newRow("tip from the session")
            << "z <- kestUserFn(1, " << true << true << "alpha, beta = c(1, 2), ... " << "R [.GlobalEnv]"
            << "< kestUserFn >";
        QTest::newRow("session does not know it")
            << "noSuchFunctionHere(" << true << true << "" << "Tip not found" << "< noSuchFunctionHere >   R server linked!";
        QTest::newRow("server disabled")
            << "kestUserFn(" << false << true << "" << "Tip not found" << "< kestUserFn >   R server not linked!";
        QTest::newRow("no session runs")
            << "kestUserFn(" << true << false << "" << "Tip not found" << "< kestUserFn >   R server not linked!";
    }

    void proposalOutcomes()
    {
        QFETCH(QString, text);
        QFETCH(bool, askServer);
        QFETCH(bool, sessionRuns);
        QFETCH(QString, shown);
        QFETCH(QString, source);
        QFETCH(QString, detail);

        QTemporaryDir emptyRuntime;
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // Hides the running session instead of stopping it: with the variable pointing to an empty
        // folder, no port file is found.
        if (!sessionRuns) {
            QFile::setPermissions(emptyRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(emptyRuntime.path()));
        }
        m_settings.RAsServer = askServer;
        m_settings.RServerDelay = AnswerMs;
        m_panels = {};
        EditorView view;
        QString tipParameters;
        ParameterTipProposal proposal(view, m_settings, panelWriter(), tipParameters);
        view.setText(text);
        view.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        // The request is made directly, so neither a visible window nor the trigger delay plays a
        // part.
        const bool found = proposal.synRPCPExecute();
        // Restored before the first comparison, because a failing QCOMPARE leaves the function and
        // later tests would then find no session.
        qputenv("XDG_RUNTIME_DIR", runtime);

        QCOMPARE(found, !shown.isEmpty());
        QCOMPARE(proposal.shownTip(), shown);
        QCOMPARE(m_panels[4], source);
        QCOMPARE(m_panels[5], detail);
        if (found) {
            QCOMPARE(proposal.highlightedText(), QStringLiteral("beta = c(1, 2)"));
            QCOMPARE(tipParameters, QStringLiteral("alpha, beta=c(1, 2), ..."));
        }
    }

    // Each row is one conversation in raw lines with the first line expected back. Refusals come
    // in two kinds: "ERROR token" when the connection has not proved itself, and "ERROR command"
    // when it has but the line is not of the one accepted form.
    void refusedRequests_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray request = "REQUEST CorvantaR_CallTip";
        // Puts the name in unchanged, so a row can leave the braces: "mean} ; file.create('pwned')
        // ; {x" becomes {mean} ; file.create('pwned') ; {x}.
        auto command = [](const QByteArray& name) { return "EXECUTE [guiCallTip {" + name + "} NULL TRUE 300 TRUE]"; };

        QTest::newRow("wrong token") << QList<QByteArray>{"AUTH 00000000000000000000000000000000", command("mean"), request}
                                     << QByteArray("ERROR token");
        // Here the command is well formed, so the error shows that the token is asked for before
        // the command is looked at.
        QTest::newRow("no token first") << QList<QByteArray>{command("mean"), request} << QByteArray("ERROR token");
        QTest::newRow("statement in the name")
            << QList<QByteArray>{"AUTH <token>", command("a;file.create(\"pwned\")"), request} << QByteArray("ERROR command");
        QTest::newRow("call as the name")
            << QList<QByteArray>{"AUTH <token>", command("file.create('pwned')"), request} << QByteArray("ERROR command");
        QTest::newRow("brace break-out")
            << QList<QByteArray>{"AUTH <token>", command("mean} ; file.create('pwned') ; {x"), request}
            << QByteArray("ERROR command");
        QTest::newRow("backquoted name") << QList<QByteArray>{"AUTH <token>", command("`file.create`"), request}
                                         << QByteArray("ERROR command");
        QTest::newRow("another Tcl command")
            << QList<QByteArray>{"AUTH <token>", "EXECUTE [exec touch pwned]", request} << QByteArray("ERROR command");
        QTest::newRow("another item") << QList<QByteArray>{"AUTH <token>", command("mean"), "REQUEST [exec touch pwned]"}
                                      << QByteArray("ERROR command");
        // The counterpart to the refusals: the same lines with the right token bring a tip, so the
        // errors above come from what was changed in each row.
        QTest::newRow("right token and command")
            << QList<QByteArray>{"AUTH <token>", command("mean"), request} << QByteArray("TIP x, ... [base]");
    }

    void refusedRequests()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, answer);
        QCOMPARE(exchange(lines), answer);
        // The session is still serving, and made nothing of what it was sent.
        QCOMPARE(askSession("kestUserFn").value_or("no answer"), QStringLiteral("alpha, beta = c(1, 2), ... [.GlobalEnv]"));
        // file.create() and touch with a bare name would write into R's working folder, which is
        // m_work, so the missing file shows that nothing was run.
        QVERIFY(!QFileInfo::exists(m_work.filePath("pwned")));
        // Our side sends no command that would pass for several lines.
        PosixTipServer conversation;
        // Has to succeed first, so that the refusal below is due to the line break and not to a
        // missing connection.
        QVERIFY(conversation.connect(TipServerService, TipServerTopic));
        QVERIFY(!conversation.execute(callTipCommand("mean") + "\nREQUEST CorvantaR_CallTip"));
    }

    // Adds two port files to the real one, a leftover of an ended process and one of a live
    // process with a dead port, then checks which are kept, in what order they are tried, and that
    // a tip still arrives.
    void portFilesChooseALiveSession()
    {
        const QString folder = PosixTipServer::portFolder();
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted(RStartMs));
        // Read while QProcess still knows it, because after waitForFinished() it would be 0. That
        // wait also makes sure the process is gone when the file is judged.
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished(RStartMs));
        const QString stale = folder + '/' + QString::number(endedPid);
        writePrivateFile(stale, "port=1\ntoken=0123456789abcdef0123456789abcdef\npid=" + QByteArray::number(endedPid) + "\n");
        // A newer file of a live process whose port takes no connection.
        QTcpServer closed;
        // Listening and closing again gives a port number that was free a moment ago and now has
        // no listener.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 deadPort = closed.serverPort();
        closed.close();
        // The test's own pid is certain to belong to a live process while the test runs.
        const QString unreachable = folder + '/' + QString::number(::getpid());
        writePrivateFile(unreachable, "port=" + QByteArray::number(deadPort)
                                          + "\ntoken=0123456789abcdef0123456789abcdef\npid=" + QByteArray::number(::getpid()));
        QFile::setPermissions(unreachable, QFile::ReadOwner | QFile::WriteOwner);

        const QList<PosixTipServer::Endpoint> servers = PosixTipServer::liveServers();
        // Listing the servers also clears away the file of the ended process.
        QVERIFY(!QFileInfo::exists(stale));
        // The session's file and the unreachable one: listing checks the process, not whether the
        // port answers.
        QCOMPARE(servers.size(), 2);
        // The newest file comes first, so the dead port is the one tried first.
        QCOMPARE(servers.first().pid, qint64(::getpid()));
        // The answer can come only from the R session, so connecting has to go on to the next file
        // when the first port refuses.
        QCOMPARE(askSession("mean").value_or("no answer"), QStringLiteral("x, ... [base]"));

        // A file others could read is not trusted.
        QFile::setPermissions(unreachable, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QCOMPARE(PosixTipServer::liveServers().size(), 1);
        // Must not stay behind: the tests below take servers.first() and would get the dead port.
        QVERIFY(QFile::remove(unreachable));
    }

    void silentConnectionsDoNotHoldTheSession()
    {
        // Anyone on this machine may connect to the port: more connections than the session
        // serves at once, none of which ever sends the token.
        const QList<PosixTipServer::Endpoint> servers = PosixTipServer::liveServers();
        QVERIFY(!servers.isEmpty());
        // Keeps every socket open until the end of the test. They are held by pointer because a
        // QTcpSocket can be neither copied nor moved.
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        for (int i = 0; i < 20; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QHostAddress::LocalHost, servers.first().port);
            // A connection may be accepted by the system before R has looked at it, so this does
            // not show that the session is already serving it.
            QVERIFY(silent.back()->waitForConnected(AnswerMs));
        }
        // Dropped well before the ten seconds an authorised connection may stay idle.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(silent.begin(), silent.end(),
                                             [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; }),
                                 5000);
        QCOMPARE(askSession("kestUserFn").value_or("no answer"), QStringLiteral("alpha, beta = c(1, 2), ... [.GlobalEnv]"));
    }

    // Checks that a session which accepts connections but cannot answer costs the user one waiting
    // time, not one for each open call on the line.
    void busySessionFallsBackInTime()
    {
        // Compiled code and system calls hold R's event loop; Sys.sleep and R loops do not.
        sendToR("cat('BUSY', '\\n'); system('sleep 8'); cat('IDLE', '\\n')");
        // BUSY is printed before system() starts, so from here on R is inside the call or about to
        // enter it. The eight seconds are far longer than the delay allowed below.
        QTRY_VERIFY_WITH_TIMEOUT(m_output.contains("BUSY"), RStartMs);

        const int delay = 1000;
        m_settings.RAsServer = true;
        m_settings.RServerDelay = delay;
        m_panels = {};
        EditorView view;
        QString tipParameters;
        ParameterTipProposal proposal(view, m_settings, panelWriter(), tipParameters);
        // Two names only the session knows: after the first stays unanswered the second is not asked.
        view.setText("kestUserFn(mean2(");
        view.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QElapsedTimer clock;
        clock.start();
        // No tip is expected, since the session cannot answer within the delay.
        QVERIFY(!proposal.synRPCPExecute());
        const qint64 spent = clock.elapsed();
        // Waiting for both names would take at least 2 x 1000 ms. The limit of 1900 ms therefore
        // proves that only one wait took place, and leaves 900 ms for slow machines.
        QVERIFY2(spent < 2 * delay - 100, qPrintable(QString::number(spent)));
        QCOMPARE(m_panels[4], QStringLiteral("Tip not found"));
        // "linked!" because the session could be reached, although no answer came.
        QCOMPARE(m_panels[5], QStringLiteral("< kestUserFn >   R server linked!"));

        // The next question has to wait until R is back at its prompt. The answer then shows that
        // the abandoned request did not upset the session.
        QTRY_VERIFY_WITH_TIMEOUT(m_output.contains("IDLE"), RStartMs);
        QCOMPARE(askSession("kestUserFn").value_or("no answer"), QStringLiteral("alpha, beta = c(1, 2), ... [.GlobalEnv]"));
    }
};

QTEST_MAIN(TestTipsServer)
#include "tst_tips_server.moc"
