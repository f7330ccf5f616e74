// The "Syntax colors" dialog and the colour files it reads and writes.
#include "base/Folders.h"
#include "base/IniFile.h"
#include "rlang/ColorGrid.h"
#include "rlang/ufrmSynColor.h"
#include "rlang/uDMSyn.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kest;

namespace {

// Drives the colour dialog through its own widgets and looks at the outcome in three places: the
// live highlighters of a TdmSyn, the ini files on disk, and a second TdmSyn that reads those files
// as a new start would. Before each test init() points the configuration at an empty folder, so
// the first dialog has to write the default files. The TdmSyn is created before the Dialog that
// works on it and must outlive it. Opening the dialog or choosing a highlighter reloads colours
// from file, so a change that is to survive must be saved first.
struct Dialog {
    Dialog(TdmSyn* syn, const QString& current) : form(syn, current)
    {
        form.show();
        // The widgets are found by object name and type, and findChild() returns null when either
        // differs. Renaming one in the form therefore breaks the tests here without a compile
        // error.
        highlighters = form.findChild<QListWidget*>("lbHighlighters");
        elements = form.findChild<QListWidget*>("lbElements");
        grid = form.findChild<ColorGrid*>("cgColors");
        bold = form.findChild<QCheckBox*>("cbTextBold");
        italics = form.findChild<QCheckBox*>("cbTextItalics");
        sample = form.findChild<QsciScintilla*>("synSample");
        ok = form.findChild<QPushButton*>("BitBtn1");
        cancel = form.findChild<QPushButton*>("BitBtn2");
    }
    void selectHighlighter(const QString& name)
    {
        // value(0) gives a null item when the name is not found, where indexing an empty list
        // would be an error.
        highlighters->setCurrentItem(highlighters->findItems(name, Qt::MatchExactly).value(0));
    }
    void selectElement(const QString& name)
    {
        elements->setCurrentItem(elements->findItems(name, Qt::MatchExactly).value(0));
    }
    // Clicks the middle of a colour cell. The left button sets the foreground of the selected
    // element and the right button its background.
    void click(Qt::MouseButton button, int cell) { QTest::mouseClick(grid, button, {}, grid->cellRect(cell).center()); }

    // The form owns the widgets that the pointers below refer to, so they are valid only as long
    // as this struct lives.
    TfrmSynColor form;
    QListWidget* highlighters;
    QListWidget* elements;
    ColorGrid* grid;
    QCheckBox* bold;
    QCheckBox* italics;
    QsciScintilla* sample;
    QPushButton* ok;
    QPushButton* cancel;
};

int elementIndex(const TSynHighlighter* h, const QString& name)
{
    for (int i = 0; i < h->elementCount(); ++i)
        if (h->elementName(i) == name)
            return i;
    return -1;
}

// Returns a copy, so a test must call it again after a change to see the new values. Both names
// must exist, since the indexes are passed on unchecked.
SynAttributes attributesOf(const TdmSyn& syn, const QString& highlighter, const QString& element)
{
    const TSynHighlighter* h = syn.highlighter(syn.indexOf(highlighter));
    return h->elementAttributes(elementIndex(h, element));
}

int fileValue(const QString& file, const QString& section, const QString& key)
{
    IniFile ini(dataFolder() + file);
    ini.load();
    // The default is a value that the tests do not expect anywhere, so a missing key or file
    // cannot pass for a stored colour or style.
    return ini.readInteger(section, key, -12345);
}

// The raw bytes show whether a file was rewritten differently, which comparing single values could
// miss. A file that cannot be opened gives an empty array.
QByteArray fileBytes(const QString& file)
{
    QFile f(dataFolder() + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSynColor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstOpenWritesDefaults();
    void unknownCurrentSelectsFirst();
    void boldAndOk();
    void reselectDropsChange();
    void cancelKeepsChangeLive();
    void cppColoursInCppIni();
    void clickingThroughChangesNothing();
    void gridMarks_data();
    void gridMarks();
    void styleBoxKeepsNoColour();
    void ownFileSurvivesSharedFile();
    void sampleText_data();
    void sampleText();

private:
    // Kept as a member so that the folder lasts for the whole test. The next init() replaces it,
    // which deletes the old folder with its ini files.
    std::unique_ptr<QTemporaryDir> m_config;
};

// QTest calls this before each test function and each data row. The variable must be set before a
// TdmSyn is created, because its colours come from the files in that folder.
void TestSynColor::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
}

void TestSynColor::firstOpenWritesDefaults()
{
    TdmSyn syn;
    Dialog d(&syn, "R");
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Syntax colors"));
    QCOMPARE(d.highlighters->count(), 18);
    QCOMPARE(d.highlighters->currentItem()->text(), QStringLiteral("R"));
    const QStringList expected = {"Comment", "Complex Number", "Float", "Identifier", "Note", "Number", "Operator",
                                  "Reserved_1", "Reserved_2", "Reserved_3", "Space", "String", "Symbol"};
    QStringList names;
    for (int i = 0; i < d.elements->count(); ++i)
        names << d.elements->item(i)->text();
    QCOMPARE(names, expected);
    QCOMPARE(d.elements->currentRow(), 0);
    // The first element, Comment, is selected on opening, and its default style is italic, so the
    // box must already be ticked.
    QVERIFY(d.italics->isChecked());

    QCOMPARE(fileValue("R.ini", "Comment", "Foreground"), 32768);
    QCOMPARE(fileValue("R.ini", "Comment", "Background"), 536870911);
    QCOMPARE(fileValue("R.ini", "Comment", "Style"), 2);
    // Colours are stored with red in the lowest byte: 0xFF0000 is blue and 0x0000FF is red.
    QCOMPARE(fileValue("R.ini", "Reserved_2", "Foreground"), 0xFF0000);
    QCOMPARE(fileValue("R.ini", "Reserved_2", "Background"), 0xFFFFFF);
    // Fixes the key order within a section and accepts either kind of line end.
    QVERIFY(fileBytes("R.ini").startsWith("[Comment]\r\nBackground=536870911\r\nForeground=32768\r\nStyle=2\r\n")
            || fileBytes("R.ini").startsWith("[Comment]\nBackground=536870911\nForeground=32768\nStyle=2\n"));
    QCOMPARE(syn.assignedIndex(d.sample), syn.indexOf("R"));
}

void TestSynColor::unknownCurrentSelectsFirst()
{
    TdmSyn syn;
    // An empty name matches no highlighter, so the dialog falls back to the first row, and the
    // file for that one is written as well.
    Dialog d(&syn, "");
    QCOMPARE(d.highlighters->currentRow(), 0);
    QCOMPARE(d.highlighters->currentItem()->text(), QStringLiteral("C#"));
    QVERIFY(QFile::exists(dataFolder() + "C#.ini"));
}

void TestSynColor::boldAndOk()
{
    {
        // The inner block destroys the dialog and its TdmSyn, so the bold style found below can
        // only have come from the file. Style 1 is bold and 2 is italic.
        TdmSyn syn;
        Dialog d(&syn, "R");
        d.selectElement("Reserved_2");
        QVERIFY(!d.bold->isChecked());
        d.bold->click();
        d.ok->click();
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
        QCOMPARE(fileValue("R.ini", "Reserved_2", "Style"), 1);
    }
    // The next start reads it back.
    TdmSyn restarted;
    QCOMPARE(attributesOf(restarted, "R", "Reserved_2").style, 1);
    QsciScintilla view;
    restarted.applyByName(&view, nullptr, "R");
    QVERIFY(view.lexer()->font(4).bold());   // style 4: the second keyword list
}

void TestSynColor::reselectDropsChange()
{
    TdmSyn syn;
    Dialog d(&syn, "R");
    d.selectElement("Reserved_2");
    d.bold->click();
    QCOMPARE(attributesOf(syn, "R", "Reserved_2").style, 1);
    d.selectHighlighter("Java");
    // Choosing another highlighter reloads the colours from file, and a change not yet confirmed
    // with OK is lost: the style goes from 1 back to 0.
    QCOMPARE(attributesOf(syn, "R", "Reserved_2").style, 0);
    d.selectHighlighter("R");
    d.selectElement("Reserved_2");
    QVERIFY(!d.bold->isChecked());
}

void TestSynColor::cancelKeepsChangeLive()
{
    TdmSyn syn;
    QsciScintilla editor;
    syn.applyByName(&editor, nullptr, "R");
    Dialog d(&syn, "R");
    // Taken after the dialog has opened, since opening writes the defaults, and before the change,
    // so that equal bytes at the end show that Cancel wrote nothing.
    const QByteArray written = fileBytes("R.ini");
    d.selectElement("Reserved_2");
    d.bold->click();
    d.cancel->click();
    QCOMPARE(d.form.result(), int(QDialog::Rejected));
    // The change reaches the open editor at once, and Cancel does not take it back. Only the file
    // keeps the old style.
    QVERIFY(editor.lexer()->font(4).bold());
    QCOMPARE(attributesOf(syn, "R", "Reserved_2").style, 1);
    QCOMPARE(fileBytes("R.ini"), written);
}

void TestSynColor::cppColoursInCppIni()
{
    {
        TdmSyn syn;
        Dialog d(&syn, "C/C++");
        d.selectElement("Keyword");
        d.click(Qt::LeftButton, 9);   // red
        d.ok->click();
    }
    // The name C/C++ contains a slash, which cannot be part of a file name, so the colours are
    // kept in C++.ini.
    QCOMPARE(fileValue("C++.ini", "Keyword", "Foreground"), 0x0000FF);
    TdmSyn restarted;
    QCOMPARE(attributesOf(restarted, "C/C++", "Keyword").foreground, 0x0000FF);
}

void TestSynColor::clickingThroughChangesNothing()
{
    for (const QString& name : {QStringLiteral("R"), QStringLiteral("PHPcomplex")}) {
        TdmSyn syn;
        Dialog d(&syn, name);
        const TSynHighlighter* h = syn.highlighter(syn.indexOf(name));
        QList<SynAttributes> before;
        for (int i = 0; i < h->elementCount(); ++i)
            before << h->elementAttributes(i);
        const QByteArray written = fileBytes(name == "R" ? "R.ini" : "General Multi-Highlighter.ini");
        // Goes from the last row to the first because row 0 is already selected: this way each
        // step is a real change of row, row 0 included. Selecting an element fills the boxes and
        // marks, and that must not write the displayed colours back into it.
        for (int i = d.elements->count() - 1; i >= 0; --i)
            d.elements->setCurrentRow(i);
        d.ok->click();
        for (int i = 0; i < h->elementCount(); ++i)
            QVERIFY2(h->elementAttributes(i) == before[i], qPrintable(h->elementName(i)));
        QCOMPARE(fileBytes(name == "R" ? "R.ini" : "General Multi-Highlighter.ini"), written);
    }
}

void TestSynColor::gridMarks_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("foreground");   // stored value put on the element first
    QTest::addColumn<int>("foregroundCell");
    QTest::addColumn<int>("backgroundCell");
    // An element without colours is displayed as black on white, cells 0 and 15, although neither
    // colour is stored. A colour outside the sixteen cells, as in the last row, has no mark, which
    // reads as -1.
    QTest::newRow("no colours: black and white") << "Identifier" << NoColor << 0 << 15;
    QTest::newRow("red on white") << "Reserved_1" << 0x0000FF << 9 << 15;
    QTest::newRow("maroon") << "String" << 0x000080 << 1 << 15;
    QTest::newRow("not one of the sixteen") << "Number" << 0x123456 << -1 << 15;
}

void TestSynColor::gridMarks()
{
    QFETCH(QString, element);
    QFETCH(int, foreground);
    QFETCH(int, foregroundCell);
    QFETCH(int, backgroundCell);
    TdmSyn syn;
    TSynHighlighter* r = syn.highlighter(syn.indexOf("R"));
    SynAttributes a = r->elementAttributes(elementIndex(r, element));
    a.foreground = foreground;
    r->setElementAttributes(elementIndex(r, element), a);
    syn.saveColorFile(syn.indexOf("R"));   // so the dialog's reload keeps it

    Dialog d(&syn, "R");
    d.selectElement(element);
    QCOMPARE(d.grid->foregroundIndex(), foregroundCell);
    QCOMPARE(d.grid->backgroundIndex(), backgroundCell);
    // An unmarked colour stays when another part changes.
    d.click(Qt::RightButton, 12);
    // The right click sets only the background. The foreground must still be the stored value,
    // even when the grid could show it only as black or not at all.
    QCOMPARE(attributesOf(syn, "R", element).foreground, foreground);
    QCOMPARE(attributesOf(syn, "R", element).background, 0xFF0000);
}

void TestSynColor::styleBoxKeepsNoColour()
{
    TdmSyn syn;
    Dialog d(&syn, "R");
    d.selectElement("Identifier");
    // The element has no colours of its own, while the grid marks black and white for it. Ticking
    // a box must store the style alone and not those two marked colours.
    d.bold->click();
    SynAttributes a = attributesOf(syn, "R", "Identifier");
    QCOMPARE(a.style, 1);
    QCOMPARE(a.foreground, NoColor);
    QCOMPARE(a.background, NoColor);
    // Choosing the stand-in colour itself does set it.
    d.click(Qt::LeftButton, 0);
    a = attributesOf(syn, "R", "Identifier");
    // A click on the cell that was already marked still counts: the foreground turns from no
    // colour into a real black, 0, while the background stays unset.
    QCOMPARE(a.foreground, 0);
    QCOMPARE(a.background, NoColor);
    QCOMPARE(a.style, 1);
}

void TestSynColor::ownFileSurvivesSharedFile()
{
    TdmSyn syn;
    {
        Dialog d(&syn, "HTMLComplex");   // writes the shared file and those of its parts
        d.cancel->click();
    }
    {
        Dialog d(&syn, "HTML");
        d.selectElement("Tag");
        d.click(Qt::LeftButton, 13);   // fuchsia
        d.ok->click();
    }
    // HTML was changed after the shared file had been written, so the shared file still holds the
    // old Tag colour when this reload reads both. HTML's own file must win.
    Dialog d(&syn, "R");   // reloads every file
    QCOMPARE(attributesOf(syn, "HTML", "Tag").foreground, 0xFF00FF);
    TdmSyn restarted;
    // The combined highlighter also shows the colour saved for HTML after a restart, not the older
    // one from the shared file.
    QCOMPARE(attributesOf(restarted, "HTMLComplex", "Tag").foreground, 0xFF00FF);
}

void TestSynColor::sampleText_data()
{
    // first is the highlighter the dialog opens with, and then is the one chosen afterwards, or
    // empty for none. sampleOf names the highlighter whose sample text the preview should show.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("sampleOf");
    // The same highlighter gives two results: chosen after R it leaves R's text in place, but when
    // the dialog opens with it there is no text to keep, and Object Pascal's sample appears.
    QTest::newRow("PHPcomplex keeps the text") << "R" << "PHPcomplex" << "R";
    QTest::newRow("PHPcomplex on an empty preview") << "PHPcomplex" << "" << "Object Pascal";
    QTest::newRow("HTMLComplex shows HTML's") << "R" << "HTMLComplex" << "HTML";
    QTest::newRow("General has none") << "R" << "General" << "Object Pascal";
    QTest::newRow("own sample") << "R" << "SQL" << "SQL";
}

void TestSynColor::sampleText()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(QString, sampleOf);
    TdmSyn syn;
    Dialog d(&syn, first);
    if (!then.isEmpty())
        d.selectHighlighter(then);
    const QString selected = then.isEmpty() ? first : then;
    QCOMPARE(d.sample->text(), syn.highlighter(syn.indexOf(sampleOf))->sampleText());
    // Text and colouring are separate: even when the sample comes from another highlighter, the
    // preview is coloured by the selected one.
    QCOMPARE(syn.assignedIndex(d.sample), syn.indexOf(selected));
}

// The dialog and editors are widgets and need an application object, which this macro creates.
QTEST_MAIN(TestSynColor)
#include "tst_syncolor.moc"
