// RLexer in real QScintilla editors: styles follow the tokenizer, and the shared attributes.
#include "rlang/RLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace kest;

namespace {

QByteArray goldenScripts()
{
    QByteArray text;
    const QDir dir(QStringLiteral(KEST_SOURCE_DIR "/tests/rlang/golden"));
    for (const QString& name : dir.entryList({QStringLiteral("*.R")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll() + '\n';
    }
    return text;
}

void setBytes(QsciScintilla& editor, const QByteArray& bytes)
{
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

QByteArray documentBytes(const QsciScintilla& editor)
{
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QByteArray bytes(length + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, 0L, length, bytes.data());
    bytes.chop(1);
    return bytes;
}

// The kind of every byte by the token protocol, line by line.
std::vector<int> expectedStyles(const QByteArray& text)
{
    std::vector<int> kinds;
    TSynRSyn scanner;
    for (qsizetype start = 0; start < text.size();) {
        const auto length = TSynRSyn::lineLength(text.constData() + start, std::size_t(text.size() - start));
        for (scanner.setLine(text.constData() + start, length); !scanner.atLineEnd(); scanner.next())
            kinds.insert(kinds.end(), scanner.tokenLength(), int(scanner.tokenKind()));
        start += qsizetype(length);
    }
    return kinds;
}

// Styles the document (all of it, or only from where an edit left it unstyled), then gives the
// first position whose style differs from the tokenizer's, or -1.
enum class Restyle { Whole, FromEdit };
long firstWrongStyle(QsciScintilla& editor, Restyle restyle = Restyle::Whole)
{
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (restyle == Restyle::Whole)
        colourFully(editor, 0, length);
    else
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(length), -1L);
    const std::vector<int> expected = expectedStyles(documentBytes(editor));
    for (std::size_t pos = 0; pos < expected.size(); ++pos) {
        if (editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)) != expected[pos])
            return long(pos);
    }
    return -1;
}

long styleValue(const QsciScintilla& editor, unsigned int message, RTokenKind kind)
{
    return editor.SendScintilla(message, static_cast<unsigned long>(kind));
}

// QScintilla hands Scintilla the Qt font weight, negated.
int weight(const QsciScintilla& editor, RTokenKind kind)
{
    return int(qAbs(styleValue(editor, QsciScintillaBase::SCI_STYLEGETWEIGHT, kind)));
}

bool pendingAt(const QsciScintilla& editor, long pos)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, RLexer::PendingIndicator, pos) != 0;
}

long lineStart(const QsciScintilla& editor, long line)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
}

// The first position of lines [first, last] whose style differs from the tokenizer's, or -1.
long firstWrongStyleInLines(const QsciScintilla& editor, long first, long last)
{
    const long from = lineStart(editor, first), to = lineStart(editor, last + 1);
    QByteArray bytes(to - from + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    const std::vector<int> expected = expectedStyles(bytes);
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(from + long(i))) != expected[i])
            return from + long(i);
    return -1;
}

// Whether the painted view shows the colour anywhere.
bool viewShows(QsciScintilla& editor, const QColor& colour)
{
    const QImage shot = editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Several megabytes of R lines, each with a comment.
QByteArray bigScript()
{
    QByteArray text;
    for (int i = 0; text.size() < 4 * 1024 * 1024; ++i)
        text += "x" + QByteArray::number(i) + " <- f(\"a\", 2) # note " + QByteArray::number(i) + "\n";
    return text;
}

} // namespace

class TestRLexer : public QObject {
    Q_OBJECT

private slots:
    void stylesFollowTokenizer();
    void editsRestyle();
    void longLineEditsRestyle_data();
    void longLineEditsRestyle();
    void attributeChangeReachesEveryEditor();
    void noneShowsEditorColoursAndFont();
    void attachingStylesTheViewFirst();
    void farJumpColoursWhatIsShown();
    void pendingTextIsColouredWhenRead();
};

// Real scripts, repeated past several styling chunks, plus a line longer than a chunk.
void TestRLexer::stylesFollowTokenizer()
{
    QsciScintilla editor;
    RLexer lexer(std::make_shared<RAttributeSet>());
    editor.setLexer(&lexer);

    const QByteArray scripts = goldenScripts();
    QVERIFY(!scripts.isEmpty());
    QByteArray text;
    while (text.size() < 300 * 1024)
        text += scripts;
    text += "x <- '" + QByteArray(100 * 1024, 'a') + "' # long line\r\n" + scripts;
    setBytes(editor, text);
    QCOMPARE(documentBytes(editor), text);
    QCOMPARE(firstWrongStyle(editor), -1L);
}

void TestRLexer::editsRestyle()
{
    QsciScintilla editor;
    RLexer lexer(std::make_shared<RAttributeSet>());
    editor.setLexer(&lexer);
    setBytes(editor, "x <- c(1, 2)\nif (TRUE) y <- 'a' # note\nz %in% w\n");
    QCOMPARE(firstWrongStyle(editor), -1L);

    // An opening quote on the middle line makes the rest of that line a string, not the next one.
    const long lineStart = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1UL);
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(lineStart), "\"");
    QCOMPARE(firstWrongStyle(editor, Restyle::FromEdit), -1L);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(lineStart + 5)),
             long(RTokenKind::String));
    const long nextLine = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2UL);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(nextLine)),
             long(RTokenKind::Identifier));

    // Joining two lines rescans the joined line as one.
    editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(nextLine - 1), 1L);
    QCOMPARE(firstWrongStyle(editor, Restyle::FromEdit), -1L);
}

void TestRLexer::longLineEditsRestyle_data()
{
    QTest::addColumn<double>("at"); // where on the line, as a share of its length
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("deleteAgain");
    QTest::newRow("a word near the end") << 0.999 << QByteArray("abc") << false;
    QTest::newRow("a quote in the middle makes the rest a string") << 0.5 << QByteArray("'") << false;
    QTest::newRow("that quote taken out again") << 0.5 << QByteArray("'") << true;
    QTest::newRow("a comment sign near the start") << 0.01 << QByteArray("#") << false;
    QTest::newRow("a digit glued to a number") << 0.75 << QByteArray("7") << false;
}

// A line of several megabytes (a dput() dump) with a string longer than a styling piece: styled
// in pieces and after edits from near the edit, it shows what the tokenizer gives the whole line.
void TestRLexer::longLineEditsRestyle()
{
    QFETCH(double, at);
    QFETCH(QByteArray, typed);
    QFETCH(bool, deleteAgain);
    QsciScintilla editor;
    RLexer lexer(std::make_shared<RAttributeSet>());
    editor.setLexer(&lexer);
    QByteArray line = "x <- c(";
    for (int round = 0; line.size() < 3 * 1024 * 1024; ++round) {
        line += "0.5, \"a(b) \\\" c\", NA, 1e+5, .5, f(y)[[1]], a %in% b, TRUE, 'q', ";
        if (round % 8000 == 4000)
            line += "'" + QByteArray(200 * 1024, 'z') + "', ";
    }
    line += "1) # end\nnext <- 1\n";
    setBytes(editor, line);
    QCOMPARE(firstWrongStyle(editor), -1L);

    const auto pos = static_cast<unsigned long>(at * double(line.size()));
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, pos, typed.constData());
    QCOMPARE(firstWrongStyle(editor, Restyle::FromEdit), -1L);
    if (deleteAgain) {
        editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, pos, long(typed.size()));
        QCOMPARE(firstWrongStyle(editor, Restyle::FromEdit), -1L);
    }
}

void TestRLexer::attributeChangeReachesEveryEditor()
{
    auto shared = std::make_shared<RAttributeSet>();
    QsciScintilla first, second, other;
    RLexer firstLexer(shared), secondLexer(shared), otherLexer(std::make_shared<RAttributeSet>());
    first.setLexer(&firstLexer);
    second.setLexer(&secondLexer);
    other.setLexer(&otherLexer);
    for (QsciScintilla* editor : {&first, &second, &other}) {
        QCOMPARE(styleValue(*editor, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Reserved2), 0xFF0000L);
        QCOMPARE(weight(*editor, RTokenKind::Reserved2), int(QFont::Normal));
    }

    QSignalSpy changed(shared.get(), &RAttributeSet::changed);
    shared->setValue(RAttribute::Reserved_2, {0x008000, 0x00FFFF, RBold});
    QCOMPARE(changed.count(), 1);
    for (QsciScintilla* editor : {&first, &second}) {
        QCOMPARE(styleValue(*editor, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Reserved2), 0x008000L);
        QCOMPARE(styleValue(*editor, QsciScintillaBase::SCI_STYLEGETBACK, RTokenKind::Reserved2), 0x00FFFFL);
        QCOMPARE(weight(*editor, RTokenKind::Reserved2), int(QFont::Bold));
    }
    QCOMPARE(styleValue(other, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Reserved2), 0xFF0000L);

    // Invalid tokens show the Identifier attribute.
    shared->setForeground(RAttribute::Identifier, 0x0000FF);
    QCOMPARE(styleValue(second, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Invalid), 0x0000FFL);

    // Setting the same values again is no change.
    shared->setValue(RAttribute::Reserved_2, {0x008000, 0x00FFFF, RBold});
    QCOMPARE(changed.count(), 2);
    shared->resetToDefaults();
    QCOMPARE(styleValue(first, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Reserved2), 0xFF0000L);
    QCOMPARE(changed.count(), 3);
}

void TestRLexer::noneShowsEditorColoursAndFont()
{
    auto shared = std::make_shared<RAttributeSet>();
    QsciScintilla editor;
    RLexer lexer(shared);
    editor.setLexer(&lexer);

    QFont font(QStringLiteral("Monospace"), 13);
    lexer.setFont(font);
    lexer.setColor(QColor(0x20, 0x30, 0x40));
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Comment), 0x008000L);
    lexer.setPaper(QColor(0xFF, 0xFF, 0xE0));
    const long text = 0x403020, paper = 0xE0FFFF; // the editor's colours as stored values

    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Identifier), text);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETBACK, RTokenKind::Identifier), paper);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETBACK, RTokenKind::Comment), paper);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Comment), 0x008000L);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETBACK, RTokenKind::Reserved1), 0xFFFFFFL);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETITALIC, RTokenKind::Comment), 1L);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETITALIC, RTokenKind::Identifier), 0L);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETSIZE, RTokenKind::Comment), 13L);

    // An own colour shows until it is "none" again.
    shared->setForeground(RAttribute::Identifier, 0x0000FF);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Identifier), 0x0000FFL);
    shared->setForeground(RAttribute::Identifier, RNoColor);
    QCOMPARE(styleValue(editor, QsciScintillaBase::SCI_STYLEGETFORE, RTokenKind::Identifier), text);

    QCOMPARE(lexer.description(int(RTokenKind::Complex)), QStringLiteral("Complex Number"));
    QCOMPARE(lexer.description(int(RTokenKind::Invalid)), QStringLiteral("Identifier"));
    QVERIFY(lexer.description(int(RTokenKind::EndOfLine)).isEmpty());
}

// Attaching colours what the view shows and a screenful more; the rest follows on demand.
void TestRLexer::attachingStylesTheViewFirst()
{
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += "x <- f(" + QByteArray::number(i) + ") # line\n";
    QsciScintilla editor;
    editor.resize(400, 300);
    setBytes(editor, text);
    RLexer lexer(std::make_shared<RAttributeSet>());
    lexer.styleNextRequestToViewOnly();
    editor.setLexer(&lexer);
    const long styled = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    QVERIFY2(styled > 0 && styled < text.size() / 10, qPrintable(QString::number(styled)));
    QCOMPARE(firstWrongStyle(editor), -1L);

    // Attached to an empty editor, the limit ends with the first change of the text.
    QsciScintilla empty;
    RLexer second(std::make_shared<RAttributeSet>());
    second.styleNextRequestToViewOnly();
    empty.setLexer(&second);
    setBytes(empty, text);
    QCOMPARE(firstWrongStyle(empty), -1L);
}

// Ctrl+End on a big text colours the lines it shows, not the megabytes it passed; those are
// coloured as soon as a view shows them.
void TestRLexer::farJumpColoursWhatIsShown()
{
    auto shared = std::make_shared<RAttributeSet>();
    shared->setForeground(RAttribute::Comment, 0x0000FF); // red, to be seen on the screen
    const QColor red(255, 0, 0);
    QsciScintilla editor;
    editor.resize(500, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QByteArray text = bigScript();
    setBytes(editor, text);
    RLexer lexer(shared);
    lexer.styleNextRequestToViewOnly();
    editor.setLexer(&lexer);
    editor.repaint();
    QVERIFY(viewShows(editor, red));

    const long lines = editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor.repaint();
    QVERIFY(viewShows(editor, red));
    const long shownFirst = editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    QCOMPARE(firstWrongStyleInLines(editor, shownFirst, lines - 1), -1L);
    const long middle = lines / 2, quarter = lines / 4;
    QVERIFY(pendingAt(editor, lineStart(editor, middle)));
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) == long(text.size()));

    // Scrolling to the middle paints it coloured; a quarter down is still waiting.
    editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, middle);
    editor.repaint();
    QVERIFY(viewShows(editor, red));
    QCOMPARE(firstWrongStyleInLines(editor, middle, middle + 10), -1L);
    QVERIFY(!pendingAt(editor, lineStart(editor, middle + 5)));
    QVERIFY(pendingAt(editor, lineStart(editor, quarter)));

    // A second view of the same text sees what is pending and colours it when it shows it.
    QsciScintilla second;
    second.resize(500, 300);
    second.setDocument(editor.document());
    RLexer secondLexer(shared);
    second.setLexer(&secondLexer);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    second.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, quarter);
    second.repaint();
    QVERIFY(viewShows(second, red));
    QCOMPARE(firstWrongStyleInLines(editor, quarter, quarter + 10), -1L);

    // An edit far above the shown lines: those lines get their styles, the edit's line too.
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(lineStart(editor, 3)), "'");
    editor.repaint();
    QCOMPARE(firstWrongStyleInLines(editor, middle, middle + 10), -1L);
    editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0L);
    editor.repaint();
    QCOMPARE(firstWrongStyleInLines(editor, 0, 10), -1L);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(lineStart(editor, 3) + 5)),
             long(RTokenKind::String));

    // Colouring all of it for an export leaves nothing pending.
    colourFully(editor, 0, editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QCOMPARE(firstWrongStyle(editor, Restyle::FromEdit), -1L);
    QVERIFY(!pendingAt(editor, lineStart(editor, quarter / 2)));
}

// Code reading styles (a bracket's partner) gets them right inside text a jump left pending.
void TestRLexer::pendingTextIsColouredWhenRead()
{
    QsciScintilla editor;
    editor.resize(500, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QByteArray text = bigScript();
    const long pendingFrom = text.size() - 512 * 1024;
    text.insert(pendingFrom, "g <- function() { \"}\" # }\n");
    setBytes(editor, text);
    RLexer lexer(std::make_shared<RAttributeSet>());
    lexer.styleNextRequestToViewOnly();
    editor.setLexer(&lexer);
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor.repaint();
    QVERIFY(pendingAt(editor, pendingFrom));

    lexer.prepareStyles(pendingFrom, pendingFrom + 40);
    QVERIFY(!pendingAt(editor, pendingFrom));
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pendingFrom + 19)),
             long(RTokenKind::String));
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pendingFrom + 24)),
             long(RTokenKind::Comment));
    const long line = editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pendingFrom);
    QCOMPARE(firstWrongStyleInLines(editor, line, line), -1L);
}

QTEST_MAIN(TestRLexer)
#include "tst_rlexer.moc"
