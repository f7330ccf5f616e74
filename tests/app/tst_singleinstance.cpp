// One instance per desktop: a real second kest-r process hands its files to this one.
#include "app/SettingsStore.h"
#include "app/SingleInstance.h"
#include "app/StartupFiles.h"
#include "app/ufrmMain.h"
#include "editor/ufrmEditor.h"
#include "rlang/uDMSyn.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace kest;

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondStartHandsOverInOrder();
    void secondStartWithoutFilesOnlyRestores();
    void socketIsUserOnly();
    void strangersAreRefused_data();
    void strangersAreRefused();
    void stalledClientBlocksNobody();

private:
    int runSecond(const QStringList& args);
    QString file(const QString& name);

    QTemporaryDir m_config, m_work;
    std::unique_ptr<SettingsStore> m_store;
    TdmSyn m_syn;
    std::unique_ptr<TfrmKestMain> m_main;
    std::unique_ptr<InstanceServer> m_server;
    int m_restores = 0;
};

void TestSingleInstance::initTestCase()
{
    m_store = std::make_unique<SettingsStore>(m_config.filePath("Kest"));
    m_main = std::make_unique<TfrmKestMain>(*m_store, m_syn);
    m_syn.StartupDone = true;
    m_main->show();
    m_server = std::make_unique<InstanceServer>();
    QVERIFY(m_server->listen());
    m_server->onOpenEntry = [this](const QString& entry) { m_main->openStartupEntry(entry); };
    m_server->onRestore = [this] { ++m_restores; };
}

void TestSingleInstance::cleanupTestCase()
{
    for (TfrmEditor* doc : m_main->documents())
        doc->grantClose();
    m_server.reset();
    m_main.reset();
}

QString TestSingleInstance::file(const QString& name)
{
    QFile f(m_work.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write("x <- 1\n");
    return f.fileName();
}

// Starts a second kest-r and serves this instance's event loop until it ends.
int TestSingleInstance::runSecond(const QStringList& args)
{
    QProcess second;
    second.setWorkingDirectory(m_work.path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(KEST_BUILD_DIR "/bin/kest-r", args);
    if (!second.waitForStarted(30000))
        return -1;
    if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000))
        return -2;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
}

void TestSingleInstance::secondStartHandsOverInOrder()
{
    const QString a = file("a.r"), b = file("b.r");
    const int restoresBefore = m_restores;
    QCOMPARE(runSecond({"a.r", "b.r"}), 0);
    QCOMPARE(m_restores, restoresBefore + 1);
    const QList<TfrmEditor*> docs = m_main->documents();
    QCOMPARE(docs.size(), 2);
    QCOMPARE(docs[0]->DocumentName, a);
    QCOMPARE(docs[1]->DocumentName, b);
    QCOMPARE(m_main->activeDocument()->DocumentName, b);
    // A line handed over moves the caret.
    QCOMPARE(runSecond({"a.r", "lin=1"}), 0);
    QCOMPARE(m_main->activeDocument()->DocumentName, a);
}

void TestSingleInstance::secondStartWithoutFilesOnlyRestores()
{
    const int docs = int(m_main->documents().size());
    const int restoresBefore = m_restores;
    QCOMPARE(runSecond({}), 0);
    QCOMPARE(m_restores, restoresBefore + 1);
    QCOMPARE(int(m_main->documents().size()), docs);
}

void TestSingleInstance::socketIsUserOnly()
{
    const QFileInfo socket(instanceSocketPath());
    QVERIFY(socket.exists());
    QCOMPARE(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());
}

void TestSingleInstance::strangersAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    auto frame = [](const QByteArray& payload) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(payload.size()), out.data());
        return out + payload;
    };
    QTest::newRow("garbage") << QByteArray("\x00\x00\x00\x05hello", 9);
    QTest::newRow("unknown message") << frame("1026 \"/etc/passwd\"");
    QTest::newRow("huge frame") << QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(1000, 'x');
    QTest::newRow("entry before handshake is fine, garbage after") << frame("1025 \"/nonexistent\"") + frame("junk");
}

void TestSingleInstance::strangersAreRefused()
{
    QFETCH(QByteArray, bytes);
    const int docs = int(m_main->documents().size());
    QLocalSocket socket;
    socket.connectToServer(instanceSocketPath());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(bytes);
    socket.flush();
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 15000));
    QVERIFY(int(m_main->documents().size()) <= docs + 1);
    // The instance still serves a real second start.
    const QString c = file("c.r");
    QCOMPARE(runSecond({"c.r"}), 0);
    QCOMPARE(m_main->activeDocument()->DocumentName, c);
}

void TestSingleInstance::stalledClientBlocksNobody()
{
    QLocalSocket stalled;
    stalled.connectToServer(instanceSocketPath());
    QVERIFY(stalled.waitForConnected(5000));
    stalled.write(QByteArray("\x00\x00\x10\x00partial", 11)); // announces 4096 bytes, sends 7
    stalled.flush();
    const QString d = file("d.r");
    QCOMPARE(runSecond({"d.r"}), 0);
    QCOMPARE(m_main->activeDocument()->DocumentName, d);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
