// The RTF, HTML and TeX exporters on styled text built in memory: escapes of each format's
// special characters, non-ASCII text, bytes that are not UTF-8, colours and font bits, lines.
#include "print/HtmlExporter.h"
#include "print/PageLayout.h"
#include "print/RtfExporter.h"
#include "print/StyledText.h"
#include "print/TexExporter.h"

#include <QBuffer>
#include <QtTest>

using namespace kest;

namespace {

// Runs the three exporters over small texts with hand-made style numbers and looks for exact byte
// fragments in what they write. A data row gives the format, the text, its styles and the expected
// fragments; fixture makes a StyledText of them, exported writes it into memory, and the test
// checks fragments, encoding and the frame of the format. A failed export arrives as an empty
// array, so emptiness is checked before the content. The last test calls the page macro expansion
// directly, without an exporter.
enum Format { Rtf, Html, Tex };

// Style 0 plain, 1 a bold blue keyword, 2 a red string on yellow, 3 an italic green comment.
StyledText fixture(const QByteArray& bytes, const QByteArray& styles)
{
    StyledText text(bytes, styles);
    text.setLook(0, {Qt::black, Qt::white});
    text.setLook(1, {QColor(0, 0, 255), Qt::white, true});
    text.setLook(2, {QColor(255, 0, 0), QColor(255, 255, 0)});
    text.setLook(3, {QColor(0, 128, 0), Qt::white, false, true});
    // The same look as style 0. The "html styles" row relies on such text coming out bare: its
    // space follows </span> directly.
    text.setDefaultLook({Qt::black, Qt::white});
    return text;
}

QByteArray exported(Format format, const StyledSource& source)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const ExportSettings settings;
    const bool ok = format == Rtf    ? RtfExporter::write(source, settings, buffer)
                    : format == Html ? HtmlExporter::write(source, settings, buffer)
                                     : TexExporter::write(source, settings, buffer);
    // A failed write returns nothing, so a half-written document cannot pass the fragment checks.
    return ok ? bytes : QByteArray();
}

// Braces that open and close groups, the escaped ones not counted.
int braceBalance(const QByteArray& text)
{
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash takes the next byte with it, so \{ is skipped, while in \\{ the second
        // backslash is skipped and the brace counts.
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        // Stops at the first surplus closing brace; summed to the end, "}{" would give 0 and look
        // balanced.
        if (depth < 0)
            return depth;
    }
    return depth;
}

// Style numbers with zeros among them.
template <qsizetype N>
QByteArray styleBytes(const char (&s)[N])
{
    // The length is passed because a plain C string ends at its first zero: "\1\1\0\2\2\2" has N =
    // 7 and gives 6 styles, not 2.
    return QByteArray(s, N - 1);
}

} // namespace

class TestExporters : public QObject {
    Q_OBJECT
private slots:
    void writesEscapedStyledDocuments_data();
    void writesEscapedStyledDocuments();
    void printMacrosLeaveTheTitleAlone();
};

void TestExporters::writesEscapedStyledDocuments_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QByteArrayList>("expected");
    // True demands that no output byte is 0x80 or above; false demands nothing.
    QTest::addColumn<bool>("asciiOnly");

    const QByteArray z4(4, '\0');
    QTest::newRow("rtf specials") << int(Rtf) << QByteArray("a{b}\\c") << QByteArray() << QByteArrayList{"a\\{b\\}\\\\c"} << true;
    QTest::newRow("rtf non-ASCII as \\u") << int(Rtf) << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") << QByteArray()
                                          << QByteArrayList{"\\u233?\\u8364?\\u-10179?\\u-8704?"} << true;
    // The replacement character U+FFFD is 65533, hence -3.
    QTest::newRow("rtf invalid byte") << int(Rtf) << QByteArray("x\xffy") << QByteArray() << QByteArrayList{"x}{\\cf1 \\u-3?}{\\cf1 y"} << true;
    QTest::newRow("rtf colours and bits") << int(Rtf) << QByteArray("if \"s\"") << styleBytes("\1\1\0\2\2\2")
                                          << QByteArrayList{"\\red0\\green0\\blue255;", "\\b if}", "\\chcbpat"} << true;
    // CR LF counts as one line end, and the empty line after it gets its own \par.
    QTest::newRow("rtf lines") << int(Rtf) << QByteArray("a\r\n\nb\tc") << QByteArray()
                               << QByteArrayList{"a}\\par\n\\par\n{\\cf1 b\\tab c}"} << true;
    QTest::newRow("html specials") << int(Html) << QByteArray("<a & \"b\">") << QByteArray()
                                   << QByteArrayList{"\n&lt;a &amp; \"b\"&gt;</pre>"} << false;
    QTest::newRow("html non-ASCII") << int(Html) << QByteArray("\xc3\xa9\xf0\x9f\x98\x80") << QByteArray()
                                    << QByteArrayList{"\n\xc3\xa9\xf0\x9f\x98\x80</pre>"} << false;
    // A lead byte without its continuation and a lone continuation byte become one replacement
    // each; the bracket between them survives.
    QTest::newRow("html invalid bytes") << int(Html) << QByteArray("\xc3(\x80") << QByteArray()
                                        << QByteArrayList{"\n&#xFFFD;(&#xFFFD;</pre>"} << true;
    QTest::newRow("html styles") << int(Html) << QByteArray("if #c") << styleBytes("\1\1\0\3\3")
                                 << QByteArrayList{"<span style=\"color:#0000ff;font-weight:bold;\">if</span> ",
                                                   "<span style=\"color:#008000;font-style:italic;\">#c</span>"} << true;
    // Inside alltt only the backslash and braces keep their meaning, so the other specials stay as
    // they are. The {} ends the command name before the c.
    QTest::newRow("tex specials") << int(Tex) << QByteArray("a{b}\\c $&#_%^~") << QByteArray()
                                  << QByteArrayList{"\na\\{b\\}\\textbackslash{}c $&#_%^~\n\\end{alltt}"} << true;
    QTest::newRow("tex invalid byte") << int(Tex) << QByteArray("x\xfey") << QByteArray() << QByteArrayList{"\nx\\kestinvalid{}y\n"} << true;
    // Stops are 8 columns apart: a tab at column 0 gives 8 spaces, after "ab" it gives 6.
    QTest::newRow("tex tabs to stops") << int(Tex) << QByteArray("\tx\nab\ty") << QByteArray()
                                       << QByteArrayList{"\n        x\nab      y\n"} << true;
    QTest::newRow("tex colours and bits") << int(Tex) << QByteArray("if\"s\"") << QByteArray("\1\1\2\2\2")
                                          << QByteArrayList{"\\definecolor{kc2}{rgb}{0.000,0.000,1.000}\n", "\\textcolor{kc2}{\\textbf{if}}",
                                                            "\\colorbox{kc4}{\\strut \\textcolor{kc3}{\"s\"}}"}
                                          << true;
    QTest::newRow("tex non-ASCII") << int(Tex) << QByteArray("\xc3\xa9") << z4 << QByteArrayList{"\n\xc3\xa9\n"} << false;
}

void TestExporters::writesEscapedStyledDocuments()
{
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, styles);
    QFETCH(QByteArrayList, expected);
    QFETCH(bool, asciiOnly);

    const StyledText text = fixture(bytes, styles);
    const QByteArray out = exported(Format(format), text);
    QVERIFY(!out.isEmpty());
    for (const QByteArray& part : expected)
        QVERIFY2(out.contains(part), out.constData());
    QVERIFY(QUtf8StringView(out).isValidUtf8());
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as
    // ASCII.
    if (asciiOnly)
        QVERIFY2(std::all_of(out.begin(), out.end(), [](char c) { return uchar(c) < 0x80; }), out.constData());
    switch (Format(format)) {
    case Rtf:
        QVERIFY(out.startsWith("{\\rtf1\\ansi"));
        QCOMPARE(braceBalance(out), 0);
        break;
    case Html:
        QVERIFY(out.startsWith("<!DOCTYPE html>\n<html>"));
        QVERIFY(out.endsWith("</html>\n"));
        QVERIFY(out.contains("<title>Untitled</title>"));
        break;
    case Tex:
        QVERIFY(out.startsWith("\\documentclass"));
        QVERIFY(out.endsWith("\\end{document}\n"));
        QCOMPARE(braceBalance(out.mid(out.indexOf("\\begin{document}"))), 0);
        break;
    }
}

void TestExporters::printMacrosLeaveTheTitleAlone()
{
    // The title's own $PAGENUM$ must survive; expanding the title first and the numbers after it
    // would give "a 2 b 2/7".
    QCOMPARE(expandPrintMacros("$TITLE$ $PAGENUM$/$PAGECOUNT$", "a $PAGENUM$ b", 2, 7), QString("a $PAGENUM$ b 2/7"));
}

QTEST_GUILESS_MAIN(TestExporters)
#include "tst_exporters.moc"
