// IniFile: profile semantics, order keeping and atomic saving.
#include "base/AtomicFile.h"
#include "base/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kest::IniFile;

// Checks how IniFile reads, edits and saves ini text. Most tests stay in memory: setText parses,
// the read and write calls work on the result, and toText gives back text that is compared byte
// for byte or parsed again by a second object. The last two tests use real files through load and
// save. Throughout, section and key names match without regard to case, and lines that a write
// does not concern have to come out as they went in.
class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void readsLikeProfileFunctions_data();
    void readsLikeProfileFunctions();
    void integers_data();
    void integers();
    void writesKeepOrder();
    void textSurvivesARewrite_data();
    void textSurvivesARewrite();
    void blanksAndQuotesSurviveAWrite_data();
    void blanksAndQuotesSurviveAWrite();
    void eraseAndDelete();
    void saveIsAtomicAndKeepsMode();
    void unreadableFileGivesDefaults();
};

void TestIniFile::readsLikeProfileFunctions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("case of section and key") << QByteArray("[App Settings]\nLastPath=/x\n") << "app settings"
                                             << "LASTPATH" << "/x";
    QTest::newRow("blanks around") << QByteArray("[s]\n  k  =   v v  \n") << "s" << "k" << "v v";
    // Only the outer pair goes: ""a"" is read as "a", with its inner quotes kept.
    QTest::newRow("one pair of quotes") << QByteArray("[s]\nk=\"\"a\"\"\n") << "s" << "k" << "\"a\"";
    QTest::newRow("quotes inside stay") << QByteArray("[s]\nk=a\"b\"\n") << "s" << "k" << "a\"b\"";
    // First wins on both levels: k=2 loses within the section, and k=3 loses because its section
    // repeats an earlier name.
    QTest::newRow("first duplicate wins") << QByteArray("[s]\nk=1\nk=2\n[s]\nk=3\n") << "s" << "k" << "1";
    QTest::newRow("CR LF file") << QByteArray("[s]\r\nk=v\r\n") << "s" << "k" << "v";
    QTest::newRow("equals in value") << QByteArray("[s]\nk=a=b\n") << "s" << "k" << "a=b";
    QTest::newRow("missing key") << QByteArray("[s]\nk=v\n") << "s" << "other" << "(none)";
    // Even a request for the exact text ";k" must not find the line.
    QTest::newRow("comment is no key") << QByteArray("[s]\n;k=v\n") << "s" << ";k" << "(none)";
    QTest::newRow("junk before sections") << QByteArray("garbage\n\x01\x02\n[s]\nk=v\n") << "s" << "k" << "v";
    // Values are cut to 2047 characters on reading, so 953 of these 3000 are dropped.
    QTest::newRow("long value cut") << QByteArray("[s]\nk=" + QByteArray(3000, 'x') + "\n") << "s" << "k"
                                    << QString(2047, 'x');
}

void TestIniFile::readsLikeProfileFunctions()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini;
    ini.setText(text);
    // The fallback is a text that no row stores, so a missing key cannot be mistaken for an empty
    // value.
    QCOMPARE(ini.readString(section, key, "(none)"), expected);
}

void TestIniFile::integers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("asBool");
    QTest::newRow("decimal") << "42" << 42 << true;
    QTest::newRow("negative colour") << "-16777201" << -16777201 << true;
    // A dollar sign marks hex just as 0x does: 1F is 16 + 15 = 31.
    QTest::newRow("dollar hex") << "$1F" << 31 << true;
    QTest::newRow("0x hex") << "0x10" << 16 << true;
    QTest::newRow("zero") << "0" << 0 << false;
    QTest::newRow("unreadable") << "abc" << 7 << true;
    // A key with nothing after the equals sign counts as unreadable and yields the default 7, not
    // 0.
    QTest::newRow("empty") << "" << 7 << true;
    // 0xFF00000F is 4278190095, too large for an int; it has to wrap by 2^32 to -16777201, the
    // same number as in the negative row, rather than fall back to the default.
    QTest::newRow("top bit colour") << "0xFF00000F" << int(0xFF00000F) << true;
}

void TestIniFile::integers()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    QFETCH(bool, asBool);
    IniFile ini;
    ini.setText("[s]\nk=" + value.toUtf8() + "\n");
    QCOMPARE(ini.readInteger("s", "k", 7), expected);
    // The default is true, so the unreadable and empty rows expect true, and only a stored 0 turns
    // the answer to false.
    QCOMPARE(ini.readBool("s", "k", true), asBool);
}

void TestIniFile::writesKeepOrder()
{
    IniFile ini;
    ini.setText("; header\n[b]\nx=1\n\n[a]\ny=2\n");
    // A new key goes after the section's last key but before the blank line, so the gap ahead of
    // [a] stays where it was.
    ini.writeString("b", "z", "3");
    // Finds x in [b] despite the case; the value changes, while the old spelling and position
    // stay.
    ini.writeString("B", "X", "9");
    // An unknown section is added at the end, with no blank line put before it.
    ini.writeString("c", "w", "4");
    QCOMPARE(ini.toText(), QByteArray("; header\n[b]\nx=9\nz=3\n\n[a]\ny=2\n[c]\nw=4\n"));
    QCOMPARE(ini.sections(), QStringList({"b", "a", "c"}));
    QCOMPARE(ini.keys("b"), QStringList({"x", "z"}));
}

void TestIniFile::textSurvivesARewrite_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("lines before the first section") << QByteArray("; header\n\n[s]\nk=v\n");
    // A section with an empty name is still a section; its header must not be lost by treating its
    // keys as lines that precede the first section.
    QTest::newRow("empty section name first") << QByteArray("[]\nk=v\n[s]\nj=w\n");
    QTest::newRow("empty section name later") << QByteArray("[s]\nk=1\n[]\nx=2\n");
    // Here both occur, loose lines and then an empty name, and they have to remain two separate
    // things.
    QTest::newRow("empty section name after lines") << QByteArray("junk\n[]\nk=v\n");
}

void TestIniFile::textSurvivesARewrite()
{
    QFETCH(QByteArray, text);
    IniFile ini;
    ini.setText(text);
    ini.writeString("other", "k", "v"); // a write elsewhere changes nothing else
    QCOMPARE(ini.toText(), text + "[other]\nk=v\n");
}

void TestIniFile::blanksAndQuotesSurviveAWrite_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("trailing blank") << "# ";
    QTest::newRow("leading blank") << " x";
    QTest::newRow("quoted") << "\"q\"";
    QTest::newRow("plain") << "a b";
}

void TestIniFile::blanksAndQuotesSurviveAWrite()
{
    QFETCH(QString, value);
    IniFile ini;
    // Reading trims blanks and takes off one pair of quotes, so a value such as "q" written as it
    // stands would come back as q; the writer has to guard against that.
    ini.writeString("s", "k", value);
    IniFile back;
    back.setText(ini.toText());
    QCOMPARE(back.readString("s", "k"), value);
}

void TestIniFile::eraseAndDelete()
{
    IniFile ini;
    ini.setText("[MRU]\n0=a\n1=b\n[s]\nk=v\nj=w\n");
    // The header goes together with its keys; an emptied [MRU] left in the text would fail the
    // comparison.
    ini.eraseSection("mru");
    ini.deleteKey("s", "K");
    QCOMPARE(ini.toText(), QByteArray("[s]\nj=w\n"));
}

void TestIniFile::saveIsAtomicAndKeepsMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kest.ini");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("[old]\n");
    old.close();
    // A mode narrower than the usual default, so a save that replaces the file without carrying
    // the mode over is noticed.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    IniFile ini(path);
    QVERIFY(ini.load());
    ini.writeString("new", "k", "v");
    QVERIFY(ini.save());
    // The mask keeps the owner, group and other bits and drops Qt's separate bits for the current
    // user, which would otherwise upset the comparison.
    QCOMPARE(QFileInfo(path).permissions() & QFileDevice::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kest.ini"});
    IniFile back(path);
    QVERIFY(back.load());
    QCOMPARE(back.readString("new", "k"), QString("v"));

    // A folder that cannot take the file leaves nothing behind and reports why.
    QString error;
    // The parent folder does not exist; the write has to fail rather than create it.
    QVERIFY(!kest::writeFileSafely(dir.filePath("missing/x.ini"), "data", &error));
    QVERIFY(!error.isEmpty());
}

void TestIniFile::unreadableFileGivesDefaults()
{
    QTemporaryDir dir;
    IniFile missing(dir.filePath("none.ini"));
    // A file that does not exist loads successfully as an empty one, so a first start is no error.
    QVERIFY(missing.load());
    QVERIFY(missing.sections().isEmpty());
    IniFile folder(dir.path()); // a folder where a file was expected
    // The result is left open on purpose of the check: what counts is that reads afterwards still
    // give the default.
    folder.load();
    QCOMPARE(folder.readInteger("s", "k", 5), 5);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
