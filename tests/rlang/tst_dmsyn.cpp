// The highlighter module: the set, assignment to views, shared elements and loading colour files.
#include "base/Folders.h"
#include "rlang/SynColorFiles.h"
#include "rlang/uDMSyn.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kest;

namespace {

// Drives TdmSyn against real QsciScintilla views and checks what reaches the screen and the disk:
// lexers, Scintilla style colours, element attributes and colour files. A new data folder is set
// up before each test, so a TdmSyn built inside a test finds only the files that test wrote or
// saved. Colour files are read when TdmSyn is constructed, so they must be written before it is
// built. Colours are read back from the view by Scintilla style number, while elements are found
// by name and changed through their highlighter.
int elementIndex(const TSynHighlighter* h, const QString& name)
{
    for (int i = 0; i < h->elementCount(); ++i)
        if (h->elementName(i) == name)
            return i;
    return -1;
}

// Asks the view itself, not the lexer, so a change that never got as far as the view is noticed.
// Scintilla returns the colour with red in the lowest byte.
long styleFore(QsciScintilla& view, int style)
{
    return view.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
}

void writeFile(const QString& name, const QByteArray& text)
{
    // The temporary configuration folder starts out empty, so the data folder must be created
    // before a file can be opened in it.
    QDir().mkpath(dataFolder());
    QFile file(dataFolder() + name);
    // A failing QVERIFY leaves only this helper: the test is marked as failed, but the caller
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when it goes out of scope, so the text is on disk before the
    // caller builds a TdmSyn.
    file.write(text);
}

} // namespace

class TestDmSyn : public QObject {
    Q_OBJECT
private slots:
    void init();
    void setEntries_data();
    void setEntries();
    void chooseAndApply_data();
    void chooseAndApply();
    void applyByNameToBothViews();
    void generalStylesEveryCharacterInTheDefaultStyle();
    void elementChangeReachesEveryView_data();
    void elementChangeReachesEveryView();
    void viewLook();
    // Uses the same rows, one for each highlighter of the set, so each of them is saved and read
    // back.
    void colorFileRoundTrip_data() { setEntries_data(); }
    void colorFileRoundTrip();
    void colorFilesAtStart_data();
    void colorFilesAtStart();
    void multiSavesSharedFiles();

private:
    // Owns the folder of the running test. Assigning the next one deletes the previous folder with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestDmSyn::init()
{
    // A private data folder for each test.
    m_config = std::make_unique<QTemporaryDir>();
    // Qt Test does not run the test function when init fails, so no test goes on without its own
    // folder.
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
}

// The rows come from the static set description, so no TdmSyn is needed yet. The row name is the
// list name, and the value is the position in the set.
void TestDmSyn::setEntries_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < TdmSyn::count(); ++i)
        QTest::newRow(synSetEntry(i).listName) << i;
}

void TestDmSyn::setEntries()
{
    QFETCH(int, index);
    TdmSyn syn;
    const TSynHighlighter* h = syn.highlighter(index);
    QVERIFY(h);
    // Position in the set, position in synListNames() and setIndex() must be the same number,
    // because callers use one index for all three.
    QCOMPARE(h->listName(), synListNames().at(index));
    QCOMPARE(h->setIndex(), index);
    QVERIFY(h->elementCount() > 0);
    // Elements are colour-file sections, which match without regard to case.
    QSet<QString> names;
    for (int i = 0; i < h->elementCount(); ++i) {
        QVERIFY2(!h->elementName(i).isEmpty(), qPrintable(QString::number(i)));
        names.insert(h->elementName(i).toLower());
    }
    // Names equal apart from case collapse into one entry of the set, so "Tag" beside "tag" would
    // leave it one short of elementCount().
    QCOMPARE(names.size(), h->elementCount());
    // createLexer() is not const, hence the cast. The lexer is declared after syn and is therefore
    // destroyed before the highlighter it came from.
    std::unique_ptr<QsciLexer> lexer(const_cast<TSynHighlighter*>(h)->createLexer(SynLook{}, nullptr));
    QVERIFY(lexer);
    QCOMPARE(TSynHighlighter::ownerOf(lexer.get()), h);
}

void TestDmSyn::chooseAndApply_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("model.R") << ".R" << "x <- 1\n" << "R" << QByteArray("R");
    QTest::newRow(".c with <?php") << ".c" << "<?php\necho 1;\n" << "PHP" << QByteArray("PHP");
    // The marker stands on the third line, the last one that counts for the choice.
    QTest::newRow(".txt with <HTML") << ".txt" << "\n\n<HTML>\n" << "HTMLComplex" << QByteArray("HTML");
    QTest::newRow("untitled, empty") << "" << "" << "General" << QByteArray("General");
    // The list name and the lexer's own language name differ here, "C/C++" against "C++", so the
    // table carries both.
    QTest::newRow(".h") << ".h" << "" << "C/C++" << QByteArray("C++");
}

void TestDmSyn::chooseAndApply()
{
    QFETCH(QString, extension);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QByteArray, language);
    TdmSyn syn;
    QsciScintilla view;
    view.setText(text);
    const int index = syn.chooseAndApply(&view, nullptr, extension);
    QCOMPARE(index, syn.indexOf(name));
    QCOMPARE(syn.assignedIndex(&view), index);
    QVERIFY(view.lexer());
    QCOMPARE(QByteArray(view.lexer()->language()), language);
}

void TestDmSyn::applyByNameToBothViews()
{
    TdmSyn syn;
    QsciScintilla view;
    QsciScintilla second;
    // Both views show one document, as in a split window, yet each needs a lexer of its own.
    second.setDocument(view.document());

    // The blanks around the name must be ignored for this to find Java.
    QCOMPARE(syn.applyByName(&view, &second, QStringLiteral("  Java ")), syn.indexOf("Java"));
    // QPointer turns null once the lexer is deleted, which the last check of this test relies on.
    QPointer<QsciLexer> first = view.lexer();
    QVERIFY(first && second.lexer());
    QVERIFY(first != second.lexer());   // one lexer per view
    QCOMPARE(syn.assignedIndex(&second), syn.indexOf("Java"));

    // The same highlighter again keeps the lexer; an unknown name changes nothing.
    syn.applyByName(&view, &second, QStringLiteral("Java"));
    QCOMPARE(view.lexer(), first.data());
    QCOMPARE(syn.applyByName(&view, &second, QStringLiteral("Cobol")), -1);
    QCOMPARE(view.lexer(), first.data());

    // A replaced lexer of the module goes away.
    syn.applyByName(&view, &second, QStringLiteral("R"));
    QCOMPARE(QByteArray(view.lexer()->language()), QByteArray("R"));
    // The deletion may be deferred to the event loop, so this keeps processing events until the
    // pointer is null or the time runs out.
    QTRY_VERIFY(first.isNull());
}

void TestDmSyn::generalStylesEveryCharacterInTheDefaultStyle()
{
    TdmSyn syn;
    QsciScintilla view;
    const QByteArray text = "int main() { return 0; } // C++ first\n/* then plain */ \"x\"\n";
    view.setText(QString::fromLatin1(text));
    syn.applyByName(&view, nullptr, QStringLiteral("C/C++"));
    const auto styleAt = [&view](long pos) { return view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos); };
    // Proves that the C++ lexer really left styles other than 0. Without this the final loop would
    // also pass on text that had never been styled.
    bool styled = false;
    for (long pos = 0; pos < text.size(); ++pos)
        styled = styled || styleAt(pos) != 0;
    QVERIFY(styled);

    // The styles the C++ lexer left go, all the way to the end.
    syn.applyByName(&view, nullptr, QStringLiteral("General"));
    // The text is plain ASCII, so byte positions and characters agree and the styled range must
    // end exactly at text.size().
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), long(text.size()));
    for (long pos = 0; pos < text.size(); ++pos)
        QCOMPARE(styleAt(pos), 0L);
}

// Each row names a Scintilla style that must follow the change of an element. Where highlighter
// and editedThrough differ, the element is shared: changing "Keyword" in JavaScript must recolour
// style 47 in a view that uses HTMLComplex.
void TestDmSyn::elementChangeReachesEveryView_data()
{
    QTest::addColumn<QString>("highlighter");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("editedThrough");   // the highlighter the change is made in
    QTest::addColumn<int>("style");
    QTest::newRow("C/C++ keyword") << "C/C++" << "Keyword" << "C/C++" << 5;
    QTest::newRow("R Reserved_2") << "R" << "Reserved_2" << "R" << 4;
    QTest::newRow("JavaScript keyword inside HTMLComplex") << "HTMLComplex" << "Keyword" << "JavaScript" << 47;
    QTest::newRow("HTML tag edited through PHPcomplex") << "HTML" << "Tag" << "PHPcomplex" << 1;
    QTest::newRow("PHP variable inside PHPcomplex") << "PHPcomplex" << "PHP variable" << "PHP" << 123;
    QTest::newRow("JavaScript marker") << "HTMLComplex" << "JavaScript marker" << "HTMLComplex" << 40;
    // Style 47 is the JavaScript keyword in HTMLComplex, but here it takes its colour from "HTML
    // default".
    QTest::newRow("plain HTML shows scripts as HTML text") << "HTML" << "HTML default" << "HTML" << 47;
    QTest::newRow("VBScript string") << "MS VBScript" << "String" << "MS VBScript" << 4;
}

void TestDmSyn::elementChangeReachesEveryView()
{
    QFETCH(QString, highlighter);
    QFETCH(QString, element);
    QFETCH(QString, editedThrough);
    QFETCH(int, style);
    TdmSyn syn;
    QsciScintilla a;
    QsciScintilla b;
    syn.applyByName(&a, nullptr, highlighter);
    // Both views have their lexers before the change is made, so the new colour has to be pushed
    // to views already in use.
    syn.applyByName(&b, nullptr, highlighter);

    TSynHighlighter* h = syn.highlighter(syn.indexOf(editedThrough));
    const int index = elementIndex(h, element);
    QVERIFY(index >= 0);
    // Attributes are set as a whole, so they are copied first and only the foreground is replaced.
    SynAttributes attributes = h->elementAttributes(index);
    attributes.foreground = 0x123456;
    h->setElementAttributes(index, attributes);
    // The value comes back unswapped: an attribute colour has the same byte order as Scintilla's,
    // with red lowest.
    QCOMPARE(styleFore(a, style), 0x123456L);
    QCOMPARE(styleFore(b, style), 0x123456L);
}

void TestDmSyn::viewLook()
{
    TdmSyn syn;
    QsciScintilla view;
    QFont font(QStringLiteral("Monospace"), 13);
    // QColor takes red, green and blue, so 0x11, 0x22, 0x33 is read back from Scintilla as
    // 0x332211.
    syn.applyTo(&view, syn.indexOf("C/C++"), SynLook{font, QColor(0x11, 0x22, 0x33), Qt::white});
    // "Identifier" has no colour of its own: the view's text colour shows; "Keyword" is bold.
    QCOMPARE(styleFore(view, 11), 0x332211L);
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 5UL), 13L);
    QVERIFY(view.lexer()->font(5).bold());

    font.setPointSize(7);
    // Changes the look without choosing a highlighter again; size and text colour must both reach
    // the lexer already in place.
    syn.setViewLook(&view, SynLook{font, Qt::black, Qt::white});
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 5UL), 7L);
    QCOMPARE(styleFore(view, 11), 0L);
    // A new highlighter keeps the look given last.
    syn.applyTo(&view, syn.indexOf("R"));
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 4UL), 7L);
}

void TestDmSyn::colorFileRoundTrip()
{
    QFETCH(int, index);
    QList<SynAttributes> saved;
    {
        // The inner scope destroys this TdmSyn before the next is built, so the values compared
        // below can only come from the file.
        TdmSyn syn;
        TSynHighlighter* h = syn.highlighter(index);
        for (int i = 0; i < h->elementCount(); ++i) {
            // Gives neighbouring elements different values and mixes set and missing backgrounds.
            // Element 3 gets foreground 0x030609, NoColor and style 3; element 4 gets 0x04080C, 28
            // and 4.
            const SynAttributes a{(i * 0x010203) & 0xFFFFFF, i % 2 ? NoColor : i * 7, i % 16};
            h->setElementAttributes(i, a);
            saved << a;
        }
        QVERIFY(syn.saveColorFile(index));
    }
    TdmSyn restarted;
    const TSynHighlighter* h = restarted.highlighter(index);
    for (int i = 0; i < h->elementCount(); ++i)
        QVERIFY2(h->elementAttributes(i) == saved[i], qPrintable(h->elementName(i)));
}

void TestDmSyn::colorFilesAtStart_data()
{
    QTest::addColumn<bool>("htmlFile");
    QTest::addColumn<int>("tag");
    QTest::newRow("HTML's own file wins over the shared file") << true << 1;
    QTest::newRow("shared file alone") << false << 2;
}

void TestDmSyn::colorFilesAtStart()
{
    QFETCH(bool, htmlFile);
    QFETCH(int, tag);
    // [Nothing] matches no element and must be passed over without disturbing [Keyword].
    writeFile("C++.ini", "[Keyword]\r\nForeground=255\r\nStyle=6\r\n[Nothing]\r\nStyle=1\r\n");
    writeFile("General Multi-Highlighter.ini",
              "[Tag]\r\nForeground=2\r\n[JavaScript marker]\r\nForeground=3\r\n");
    // With this file "Tag" is 1 from HTML's own file; without it the shared file's 2 remains.
    if (htmlFile)
        writeFile("HTML.ini", "[Tag]\r\nForeground=1\r\n");
    TdmSyn syn;

    const TSynHighlighter* cpp = syn.highlighter(syn.indexOf("C/C++"));
    const SynAttributes keyword = cpp->elementAttributes(elementIndex(cpp, "Keyword"));
    QCOMPARE(keyword.foreground, 255);
    QCOMPARE(keyword.style, 6);
    QCOMPARE(keyword.background, NoColor);   // the key is missing: unchanged

    const TSynHighlighter* html = syn.highlighter(syn.indexOf("HTML"));
    QCOMPARE(html->elementAttributes(elementIndex(html, "Tag")).foreground, tag);
    const TSynHighlighter* multi = syn.highlighter(syn.indexOf("HTMLComplex"));
    // Only the shared file has this section, so the value is 3 in both rows.
    QCOMPARE(multi->elementAttributes(elementIndex(multi, "JavaScript marker")).foreground, 3);
}

// Saving HTMLComplex also writes the files of the highlighters whose elements it shares, HTML and
// JavaScript, but not PHP's.
void TestDmSyn::multiSavesSharedFiles()
{
    TdmSyn syn;
    QVERIFY(syn.saveColorFile(syn.indexOf("HTMLComplex")));
    for (const char* name : {"General Multi-Highlighter.ini", "HTML.ini", "JavaScript.ini"})
        QVERIFY2(QFile::exists(dataFolder() + name), name);
    QVERIFY(!QFile::exists(dataFolder() + "PHP.ini"));
    QCOMPARE(colorFileNames(*syn.highlighter(syn.indexOf("PHPcomplex"))),
             QStringList({"General Multi-Highlighter.ini", "PHPcomplex.ini"}));
}

// The views are widgets, so this main creates a QApplication. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDmSyn)
#include "tst_dmsyn.moc"
